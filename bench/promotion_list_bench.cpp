// The promotion list on result pages of 1 MiB and 10 MiB, in the shapes that once made every
// entry search on to the end of the page, on the in-memory toolkit with the rows included (the
// list holds them when the clock stops). Linear means the 10 MiB case costs about ten times the
// 1 MiB one; it must stay within twelve.
//
//   bench_promotion_list_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "bench/promotion_pages.h"
#include "collect/promotion_list.h"
#include "core/units.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/toolkit.h"

namespace {

using namespace kes::bench;

kes::headless::HeadlessToolkit& Toolkit() {
  static kes::headless::HeadlessToolkit* tk = [] {
    auto* t = new kes::headless::HeadlessToolkit();
    kes::SetToolkit(t);
    t->LoadStartWindow(kes::MainWindowDescription(), {});
    return t;
  }();
  return *tk;
}

void Fail(const char* what) {
  std::fprintf(stderr, "promotion_list_bench: %s\n", what);
  std::exit(1);
}

void CollectPromotionList(benchmark::State& state) {
  kes::headless::HeadlessToolkit& tk = Toolkit();
  const int shape = static_cast<int>(state.range(0));
  const std::string& page = CachedPage(shape, static_cast<std::size_t>(state.range(1)) << 20);
  // Titles that run to the end always pass the rows bound; bare markers pass it from about
  // 1.1 MiB on (a row every 9 bytes, each at its fixed cost).
  const bool listable = shape != kTitlesToTheEnd &&
                        !(shape == kBackToBack &&
                          page.size() / 9 * kes::kPromotionRowCost > kes::kPromotionRowsLimit);
  for (auto _ : state) {
    if (kes::CollectPromotionList(page) != listable) Fail("unexpected outcome");
    // Off the clock: otherwise the next call would pay for emptying the list of these rows.
    state.PauseTiming();
    tk.ListViewClear(kes::units::超级列表框1);
    state.ResumeTiming();
  }
  kes::CollectPromotionList(page);
  const int rows = tk.ListViewRowCount(kes::units::超级列表框1);
  if (listable && rows < 1000) Fail("too few rows");
  std::int64_t rowBytes = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 3; ++c)
      rowBytes +=
          static_cast<std::int64_t>(tk.ListViewGetCell(kes::units::超级列表框1, r, c).size());
  }
  state.SetLabel(ShapeName(shape));
  state.counters["rows"] = rows;
  state.counters["row_MB"] = static_cast<double>(rowBytes) / 1e6;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  kes::CollectPromotionList("");  // the rows of this case do not weigh on the next one
}

// The 1 MiB and the 10 MiB page of a shape side by side.
BENCHMARK(CollectPromotionList)
    ->ArgsProduct({{kOrdinary, kNoBlockStart, kSharedBlock, kBlocksToTheEnd, kTitlesToTheEnd,
                    kBackToBack},
                   {1, 10}})
    ->ArgNames({"shape", "MiB"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
