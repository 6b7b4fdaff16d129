#!/bin/sh
# Runs the promotion-list benchmark with the 1 MiB and the 10 MiB cases interleaved, ten times
# each, and prints for every shape the fastest run of each size and their ratio (at most 12).
# The fastest run is the one least disturbed by whatever else the machine runs.
# Usage: bench/promotion_list_bench.sh [build folder]   (default: build-release, a Release build)
set -eu
build=${1:-build-release}
"$build/bench/bench_promotion_list_bench" --benchmark_repetitions=10 \
  --benchmark_enable_random_interleaving=true --benchmark_format=json 2>/dev/null |
  python3 -c '
import json, re, sys
runs = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    m = re.search(r"shape:(\d+)/MiB:(\d+)", b["run_name"])
    key = (int(m.group(1)), int(m.group(2)))
    runs.setdefault(key, []).append((b["real_time"], b.get("label", ""), b.get("rows", 0)))
print("%-20s %10s %10s %8s %9s" % ("shape", "1 MiB ms", "10 MiB ms", "ratio", "rows@10"))
worst = 0.0
for shape in sorted({s for s, _ in runs}):
    small = min(runs[(shape, 1)])
    large = min(runs[(shape, 10)])
    ratio = large[0] / small[0]
    worst = max(worst, ratio)
    print("%-20s %10.2f %10.2f %8.1f %9d" % (small[1], small[0], large[0], ratio, large[2]))
sys.exit(0 if worst <= 12 else 1)
'
