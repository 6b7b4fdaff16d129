// The rows of large result pages going into the real hidden list 超级列表框1: the Qt toolkit's
// window built from the program's description, CollectPromotionList timed as the keyword run
// calls it, less its plain 200 ms pause; the clear of those rows is timed apart. Needs a display:
//
//   xvfb-run -a build/bench/bench_qt_list_view_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "bench/promotion_pages.h"
#include "collect/promotion_list.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/toolkit.h"

namespace {

using namespace kes::bench;

// 超级列表框1 in GBK: Qt's headers do not build with GBK as the execution character set.
constexpr kes::UnitName kHiddenList =
    "\xB3\xAC\xBC\xB6\xC1\xD0\xB1\xED\xBF\xF2"
    "1";

int argc = 1;
char name[] = "bench_qt_list_view_bench";
char* argv[] = {name, nullptr};

kes::qt::QtToolkit& Toolkit() {
  static kes::qt::QtToolkit* tk = [] {
    auto* t = new kes::qt::QtToolkit(argc, argv);
    kes::SetToolkit(t);
    t->StartToolkit();
    t->LoadStartWindow(kes::MainWindowDescription(), {});
    return t;
  }();
  return *tk;
}

void FillQtListView(benchmark::State& state) {
  kes::qt::QtToolkit& tk = Toolkit();
  const int shape = static_cast<int>(state.range(0));
  const std::string& page = CachedPage(shape, static_cast<std::size_t>(state.range(1)) << 20);
  using Clock = std::chrono::steady_clock;
  double clearMs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    kes::CollectPromotionList(page);
    const auto filled = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(filled - start).count() - 0.2);
    state.counters["rows"] = tk.ListViewRowCount(kHiddenList);
    // Emptied here so that the next page's call does not pay for this one's rows.
    tk.ListViewClear(kHiddenList);
    clearMs += std::chrono::duration<double, std::milli>(Clock::now() - filled).count();
  }
  state.SetLabel(ShapeName(shape));
  state.counters["clear_ms"] = clearMs / static_cast<double>(state.iterations());
}

BENCHMARK(FillQtListView)
    ->ArgsProduct({{kOrdinary, kSharedBlock, kBackToBack}, {1, 10}})
    ->ArgNames({"shape", "MiB"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
