#!/bin/sh
# Runs the keyword-run benchmark once on a virtual display, with loopback traffic kept away from
# any proxy. Usage: bench/keyword_run_bench.sh [build folder]   (default: build)
# It takes about 30 s: a real run of 5 keywords x 10 items with all of its fixed waits.
set -eu
build=${1:-build}
exec env -u http_proxy -u HTTP_PROXY -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY \
  no_proxy='*' NO_PROXY='*' \
  xvfb-run -a "$build/bench/bench_keyword_run_bench" --benchmark_counters_tabular=true
