// The stop button during a run, and the runs after a stop. GBK literals.
#include "tests/unit/keyword_run_fixture.h"

namespace kes::test {
namespace {

using namespace units;

// Three keywords of two items each: keyword k starts its search at 500 + 2000 k.
const std::string& K0() {
  return gbk::kWool;
}
const std::string& K1() {
  return gbk::kCap;
}
const std::string& K2() {
  return gbk::kScarf;
}

struct StopCase {
  const char* name;
  std::int64_t at;  // moment of the click on 停止生成
  std::int64_t runEnds;
  std::size_t searches;
  std::size_t lookups;
  std::string log;
  int pagesWritten;  // the first so many keywords have their pages
};
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordRunStopTest : public KeywordRunTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KeywordRunStopTest, AStopEndsTheRunAtTheNextStopTest) {
  const StopCase& c = GetParam();
  TypeKeywords(K0() + kCrLf + K1() + kCrLf + K2());
  tk.At(c.at, [&] { tk.Click(按钮5); });
  const std::int64_t took = Run();

  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(took, c.runEnds);
  EXPECT_EQ(search.Requests().size(), c.searches) << "no request once the stop has taken effect";
  EXPECT_EQ(market.Requests().size(), c.lookups);
  const std::string* keywords[] = {&K0(), &K1(), &K2()};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(PageExists(*keywords[k]), k < c.pagesWritten) << "keyword " << k;
  }
  EXPECT_EQ(StopRequested, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, KeywordRunStopTest,
    ::testing::Values(
        // Counts from the start: the first keyword is searched, then the run ends.
        StopCase{"BeforeTheChecks", 250, 700, 1, 0, SearchingLine(gbk::kBySales), 0},
        StopCase{"InTheSearchWait", 2600, 2700, 2, 2,
                 FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales), 1},
        // The list's pause dispatches nothing: the click lands in the wait after it.
        StopCase{"InTheListPause", 2800, 3600, 2, 2,
                 FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales) + ListLines(), 1},
        StopCase{"InTheListWait", 3100, 3600, 2, 2,
                 FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales) + ListLines(), 1},
        StopCase{"InTheLookupLineWait", 3500, 3600, 2, 2,
                 FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales) + ListLines(), 1},
        // The lookup ends after the wait the click came in; the page is neither written nor
        // logged.
        StopCase{"InALookupsFirstWait", 3700, 3800, 2, 3,
                 FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales) + ListLines() +
                     gbk::kLookingUp + K1() + "-1" + gbk::kOfItem + kCrLf,
                 1},
        StopCase{
            "InALookupsSecondWait", 3900, 4000, 2, 3,
            FullKeyword(K0(), 2) + SearchingLine(gbk::kBySales) + ListLines() + ItemLines(K1(), 1),
            1},
        // After the page: its line stands, the next keyword is searched and the run ends.
        StopCase{"AfterThePage", 4450, 4700, 3, 4,
                 FullKeyword(K0(), 2) + FullKeyword(K1(), 2) + SearchingLine(gbk::kBySales), 2}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(KeywordRunTest, ARunAfterAStopWritesItsPages) {
  TypeKeywords(K0() + kCrLf + K1());
  tk.At(500 + 1100 + 100, [&] { tk.Click(按钮5); });
  Run();
  ASSERT_FALSE(PageExists(K0()));
  const std::string firstLog = Log();
  search.ClearRequests();

  const std::int64_t took = Run();
  EXPECT_EQ(Log(), firstLog + FullKeyword(K0(), 2) + FullKeyword(K1(), 2));
  EXPECT_EQ(took, kBeforeChecksMs + 2 * KeywordMs(2));
  EXPECT_EQ(PageBytes(K0()), ExpectedPage(K0(), 2));
  EXPECT_EQ(PageBytes(K1()), ExpectedPage(K1(), 2));
  EXPECT_EQ(search.Requests().size(), 2u);
}

TEST_F(KeywordRunTest, AStopClickedBetweenRunsDoesNotReachTheNextRun) {
  TypeKeywords(K0());
  tk.Click(按钮5);
  ASSERT_EQ(StopRequested, 1);
  Run();
  EXPECT_EQ(Log(), FullKeyword(K0(), 2));
  EXPECT_EQ(StopRequested, 0);
}

TEST_F(KeywordRunTest, AnIgnoredStartClickDoesNotTakeBackAStop) {
  TypeKeywords(K0() + kCrLf + K1());
  tk.At(600, [&] { tk.Click(按钮5); });
  tk.At(650, [&] { tk.Click(按钮1); });
  Run();
  EXPECT_EQ(Log(), SearchingLine(gbk::kBySales));
  EXPECT_EQ(search.Requests().size(), 1u);
}

}  // namespace
}  // namespace kes::test
