// A keyword run on the real Qt toolkit against the loopback services: 5 keywords of 10 items,
// logged in through the embedded browser, timed from the click on 开始生成 to the end of the run.
// The run's fixed waits come to 500 + 5 x (200 + 200 + 500 + 200 + 10 x 400 + 100) = 26,500 ms;
// what the tool adds on top of them is its own overhead, which should stay under 2 %.
//
// One program life per process (the browser engine starts once), so the benchmark runs exactly
// once; run it through bench/keyword_run_bench.sh, which gives it a display.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "tests/e2e/e2e_services.h"
#include "tests/e2e/qt_driver.h"

namespace kes::e2e {
namespace {

constexpr int kKeywords = 5;
constexpr int kItems = 10;

double MandatedWaitsMs(int keywords, int items) {
  return 500.0 + keywords * (200.0 + 200.0 + 500.0 + 200.0 + items * 400.0 + 100.0);
}

struct Measured {
  double runMs = -1;
  std::string failure;
};
Measured measured;

void Drive() {
  QWidget* window = QtTk().MainWindowWidget();
  if (window == nullptr || !window->isVisible()) {
    QTimer::singleShot(50, Drive);
    return;
  }
  QString keywords;
  for (int k = 1; k <= kKeywords; ++k) {
    if (k > 1) keywords += u'\n';
    keywords += QStringLiteral("关键词%1").arg(k);
  }
  if (LogInThroughBrowser(measured.failure) &&
      FillRunInputs(QStringLiteral("高贵大气"), 0, keywords, QString::number(kItems),
                    measured.failure)) {
    QElapsedTimer clock;
    clock.start();
    ClickButton("按钮1");
    measured.runMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  window->close();
}

int Entry() {
  QTimer::singleShot(0, Drive);
  return ProgramEntry();
}

void BM_KeywordRunOnQt(benchmark::State& state) {
  Services services;
  services.search.SetDefaultCount(kItems);
  std::vector<test::MarketListing> listings;
  for (int i = 1; i <= kItems; ++i) {
    const std::string n = std::to_string(i);
    listings.push_back({std::to_string(1000 + i), "t" + n, "http://img.example/" + n,
                        "http://item.example/" + n, n + ".00", n});
  }
  services.market.SetDefaultPage(test::MarketResultPage(listings));
  const std::filesystem::path program = MakeProgramFolder();
  SetHostsForTesting(services.Hosts());
  SetProgramDirectoryForTesting(Utf8ToGbk(program.string()));

  static int argc = 1;
  static char name[] = "bench_keyword_run_bench";
  static char* argv[] = {name, nullptr};
  for (auto _ : state) {
    qt::QtToolkit::PrepareProcess();
    QApplication app(argc, argv);
    qt::RunProgram(argc, argv, Entry);
    state.SetIterationTime(measured.runMs / 1000.0);
  }

  std::error_code ignored;
  std::filesystem::remove_all(program, ignored);
  if (measured.runMs < 0) {
    state.SkipWithError(("the run did not take place: " + measured.failure).c_str());
    return;
  }
  const double waits = MandatedWaitsMs(kKeywords, kItems);
  state.counters["waits_ms"] = waits;
  state.counters["wall_ms"] = measured.runMs;
  state.counters["overhead_ms"] = measured.runMs - waits;
  state.counters["overhead_pct"] = 100.0 * (measured.runMs - waits) / waits;
  state.counters["requests"] =
      static_cast<double>(services.search.Requests().size() + services.market.Requests().size());
}

BENCHMARK(BM_KeywordRunOnQt)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kes::e2e
