// The start button's checks before a run, on the in-memory toolkit. GBK literals.
#include "tests/unit/keyword_run_fixture.h"

namespace kes::test {
namespace {

using namespace units;

struct CheckCase {
  const char* name;
  bool keywords;
  bool loggedIn;
  bool count;
  bool upgradeNotice;
  std::string message;  // the info box; empty: none
  std::string log;      // the run log afterwards
  std::size_t loginRequests;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordRunChecksTest : public KeywordRunTest,
                             public ::testing::WithParamInterface<CheckCase> {};

TEST_P(KeywordRunChecksTest, RefusesInOrderAfterShowingTheLogAndWaiting) {
  const CheckCase& c = GetParam();
  CookieJar::Session().Clear();
  if (c.loggedIn) LogIn();
  TypeKeywords(c.keywords ? gbk::kWool : "");
  if (!c.count) tk.Type(编辑框7, "");
  if (c.upgradeNotice) tk.SetVisible(标签7, true);
  tk.SetCurrentPage(选择夹2, 4);
  centre.ClearRequests();

  int pageDuringWait = -1;
  tk.At(1, [&] { pageDuringWait = tk.CurrentPage(选择夹2); });
  const std::int64_t took = Run();

  EXPECT_EQ(pageDuringWait, 2) << "the run log is shown before the first wait";
  EXPECT_EQ(tk.CurrentPage(选择夹2), 2);
  EXPECT_EQ(took, kBeforeChecksMs);
  if (c.message.empty()) {
    EXPECT_TRUE(tk.InfoBoxes().empty());
  } else {
    ASSERT_EQ(tk.InfoBoxes().size(), 1u);
    EXPECT_EQ(tk.InfoBoxes()[0].text, c.message);
    EXPECT_EQ(tk.InfoBoxes()[0].time, kBeforeChecksMs);
  }
  EXPECT_EQ(Log(), c.log);
  EXPECT_EQ(centre.Requests().size(), c.loginRequests);
  EXPECT_TRUE(search.Requests().empty());
  EXPECT_TRUE(market.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, KeywordRunChecksTest,
    ::testing::Values(
        // The keyword test comes first, so an empty list makes no request at all.
        CheckCase{"NoKeywords", false, false, false, true, gbk::kNoKeywords, "", 0},
        CheckCase{"NoKeywordsLoggedIn", false, true, true, false, gbk::kNoKeywords, "", 0},
        // The login test asks the member centre once.
        CheckCase{"NotLoggedIn", true, false, false, true, gbk::kNotLoggedIn, "", 1},
        CheckCase{"NoCount", true, true, false, true, gbk::kNoCount, "", 1},
        // The upgrade refusal is a log line without a line break, and no box.
        CheckCase{"UpgradeNotice", true, true, true, true, "", gbk::kUpgrade, 1}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(KeywordRunTest, TheUpgradeLineOfASecondStartContinuesTheSameLogLine) {
  TypeKeywords(gbk::kWool);
  tk.SetVisible(标签7, true);
  Run();
  Run();
  EXPECT_EQ(Log(), gbk::kUpgrade + gbk::kUpgrade);
  EXPECT_TRUE(search.Requests().empty());
}

TEST_F(KeywordRunTest, TheChecksLookAtWhatTheBoxesHoldAfterTheFirstWait) {
  // Typed during the 500 ms before the checks: the run starts with them.
  tk.Type(编辑框7, "");
  tk.At(200, [&] { tk.Type(编辑框1, gbk::kWool); });
  tk.At(300, [&] { tk.Type(编辑框7, "1"); });
  Run();
  EXPECT_TRUE(tk.InfoBoxes().empty());
  EXPECT_EQ(SearchedKeywords(), std::vector<std::string>{gbk::kWool});
  EXPECT_EQ(Log(), FullKeyword(gbk::kWool, 1));
}

TEST_F(KeywordRunTest, TheLoginTestAsksWithTheBrowsersSession) {
  TypeKeywords(gbk::kWool);
  tk.Type(编辑框7, "1");
  centre.ClearRequests();
  Run();
  const auto requests = centre.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(centre.CarriesSession(requests[0]));
  EXPECT_EQ(search.Requests().size(), 1u);
}

}  // namespace
}  // namespace kes::test
