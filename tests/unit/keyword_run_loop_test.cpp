// The keyword loop: requests, log lines, waits, pages; sort choices; keyword lists; failed
// searches; one run at a time; the window closed during a run. GBK literals.
#include <mutex>

#include "tests/unit/keyword_run_fixture.h"

namespace kes::test {
namespace {

using namespace units;

// Ends right where the sort key goes, and the tail below starts right after the keyword; Target
// puts the two values between them.
const std::string kSearchTarget =
    "/union/spread/selfservice/merchandisePromotion.htm?cat=&discountId=&pidvid=&_fmu.a._0.t=1"
    "&_fmu.a._0.pe=40&_fmu.a._0.l=&_fmu.a._0.so=";
const std::string kSearchTail =
    "&_fmu.a._0.u=&_fmu.a._0.s=&_fmu.a._0.sta=&_fmu.a._0.end=&_fmu.a._0.st=&_fmu.a._0.en="
    "&_fmu.a._0.star=0&loc=";

// Gives the address with the keyword unescaped, so a target with blanks or GBK bytes is
// percent-decoded before it is compared with this.
std::string Target(const std::string& sortKey, const std::string& keyword) {
  return kSearchTarget + sortKey + "&c=&rewrite=&cat=&mid=&searchType=0&q=" + keyword + kSearchTail;
}

// Follows three keywords through the whole run and checks that each finishes its search, lookups
// and page before the next begins. The order shows in the log, in the search times and in the
// marketplace's queries.
TEST_F(KeywordRunTest, SeveralKeywordsGiveTheirRequestsLogLinesAndPagesInOrder) {
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap + kCrLf + gbk::kScarf);
  // The virtual moment of each promotion search.
  std::mutex mutex;
  std::vector<std::int64_t> searchedAt;
  search.OnSearch([&](const std::string&) {
    std::lock_guard<std::mutex> lock(mutex);
    searchedAt.push_back(tk.Now());
  });

  const std::int64_t took = Run();

  EXPECT_EQ(Log(),
            FullKeyword(gbk::kWool, 2) + FullKeyword(gbk::kCap, 2) + FullKeyword(gbk::kScarf, 2))
      << "each page line runs on into the next keyword's searching line";
  // KeywordMs(2) is 200 + 200 + 500 + 200 + 800 + 100 = 2000, so the run takes 500 + 3 * 2000 =
  // 6500.
  EXPECT_EQ(took, kBeforeChecksMs + 3 * KeywordMs(2)) << "the run takes its waits and no more";
  // The searches fall at 500, 2500 and 4500: each is made at the very start of its keyword, before
  // that keyword's first wait.
  EXPECT_EQ(searchedAt,
            (std::vector<std::int64_t>{500, 500 + KeywordMs(2), 500 + 2 * KeywordMs(2)}));

  const auto requests = search.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const RecordedRequest& r : requests) {
    EXPECT_EQ(r.method, "POST");
    // Though the method is POST, all parameters travel in the address.
    EXPECT_TRUE(r.body.empty());
    EXPECT_TRUE(centre.CarriesSession(r));
  }
  EXPECT_EQ(SearchedKeywords(), (std::vector<std::string>{gbk::kWool, gbk::kCap, gbk::kScarf}));
  // The fixture has chosen sort item 0, which gives "_totalnum".
  EXPECT_EQ(PercentDecode(requests[1].target), Target("_totalnum", gbk::kCap));

  // Two lookups per keyword, by the titles of the keyword's own list.
  EXPECT_EQ(market.Queries(),
            (std::vector<std::string>{gbk::kWool + "-1", gbk::kWool + "-2", gbk::kCap + "-1",
                                      gbk::kCap + "-2", gbk::kScarf + "-1", gbk::kScarf + "-2"}));
  for (const std::string& keyword : {gbk::kWool, gbk::kCap, gbk::kScarf}) {
    EXPECT_EQ(PageBytes(keyword), ExpectedPage(keyword, 2));
  }
  // The global keeps the last keyword after the run; nothing resets it.
  EXPECT_EQ(CurrentKeyword, gbk::kScarf);
  EXPECT_EQ(tk.CurrentPage(选择夹2), 2);
}

struct SortCase {
  int selection;
  const char* sortKey;
  std::string itemText;
};
// GoogleTest finds this by the argument's type and prints the key in place of the struct's raw
// bytes.
void PrintTo(const SortCase& c, std::ostream* os) {
  *os << c.sortKey;
}

class KeywordRunSortTest : public KeywordRunTest, public ::testing::WithParamInterface<SortCase> {};

// The same keyword text goes into the address, the log and the file name, so blanks and "&" must
// come through unchanged in all three.
TEST_P(KeywordRunSortTest, TheAddressCarriesTheSortKeyAndTheKeywordAsTyped) {
  const SortCase& c = GetParam();
  tk.UserChooseComboItem(组合框1, c.selection);
  tk.Type(编辑框7, "1");
  // Blanks, "&" and GBK stay as typed: nothing is trimmed or escaped by the run.
  const std::string keyword = " wool&x=1 " + gbk::kWool;
  TypeKeywords(keyword);
  Run();
  const auto requests = search.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(PercentDecode(requests[0].target), Target(c.sortKey, keyword));
  EXPECT_EQ(Log(), FullKeyword(keyword, 1, c.itemText));
  EXPECT_EQ(PageBytes(keyword), ExpectedPage(keyword, 1));
}

// Ties each position in the sort box to the key sent and to the item's text shown in the log.
INSTANTIATE_TEST_SUITE_P(Sorts, KeywordRunSortTest,
                         ::testing::Values(SortCase{0, "_totalnum", gbk::kBySales},
                                           SortCase{1, "_commrate", gbk::kByRate},
                                           SortCase{2, "_totalfee", gbk::kByFee}));

// Compares the target without decoding it, which the cases with blanks or GBK bytes do not do.
TEST_F(KeywordRunTest, APlainAsciiKeywordGivesTheAddressByteForByte) {
  TypeKeywords("wool");
  tk.Type(编辑框7, "1");
  Run();
  const auto requests = search.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, Target("_totalnum", "wool"));
}

// The sort box is read twice per keyword: for the request, and again for the log line after the
// 200 ms wait. The change at 600 falls between the two, so the first keyword is searched by
// "_totalnum" but logged with the second item's text.
TEST_F(KeywordRunTest, ASortChangeDuringTheWaitIsLoggedButTheRequestUsedTheOldOne) {
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  tk.Type(编辑框7, "1");
  tk.At(500 + 100, [&] { tk.UserChooseComboItem(组合框1, 1); });
  Run();
  EXPECT_EQ(SortKeys(), (std::vector<std::string>{"_totalnum", "_commrate"}));
  EXPECT_EQ(Log(),
            FullKeyword(gbk::kWool, 1, gbk::kByRate) + FullKeyword(gbk::kCap, 1, gbk::kByRate));
}

// With nothing selected there is no sort key, so no request is made, yet each keyword still writes
// its usual lines and then the failure line.
TEST_F(KeywordRunTest, WithNoSortItemNoKeywordIsSearchedAndNoPageWritten) {
  tk.SetCurrentSelection(组合框1, -1);
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  const std::int64_t took = Run();

  // The item's text is empty here, so its place in the searching line simply closes up.
  const std::string keyword = SearchingLine("") + ListLines() + gbk::kFailed + kCrLf;
  EXPECT_EQ(Log(), keyword + keyword);
  EXPECT_TRUE(search.Requests().empty());
  EXPECT_TRUE(market.Requests().empty());
  EXPECT_FALSE(PageExists(gbk::kWool));
  EXPECT_FALSE(PageExists(gbk::kCap));
  // No wait is shortened for a keyword without a search.
  EXPECT_EQ(took, kBeforeChecksMs + 2 * KeywordMs(0));
}

TEST_F(KeywordRunTest, AKeywordWithoutASearchTakesNothingFromTheKeywordBefore) {
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  tk.Type(编辑框7, "1");
  // During the first keyword's lookup the user picks the empty fourth item.
  tk.At(500 + 1100 + 100, [&] { tk.UserChooseComboItem(组合框1, 3); });
  // The first lookup starts at 1600 and the second keyword at 2100, so the choice made at 1700
  // leaves the first keyword alone and takes the search from the second.
  Run();

  EXPECT_EQ(SearchedKeywords(), std::vector<std::string>{gbk::kWool});
  EXPECT_EQ(market.Queries(), std::vector<std::string>{gbk::kWool + "-1"});
  EXPECT_EQ(Log(),
            FullKeyword(gbk::kWool, 1) + SearchingLine("") + ListLines() + gbk::kFailed + kCrLf);
  EXPECT_EQ(PageBytes(gbk::kWool), ExpectedPage(gbk::kWool, 1));
  EXPECT_FALSE(PageExists(gbk::kCap));
  // The list has to be emptied even when no search is made; rows left over would give this keyword
  // the items of the one before.
  EXPECT_EQ(tk.ListViewRowCount(超级列表框1), 0) << "the item list is not the first keyword's";
  EXPECT_EQ(CurrentKeyword, gbk::kCap);
}

struct ListCase {
  const char* name;
  std::string list;
  std::vector<std::string> keywords;
};
void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordRunListTest : public KeywordRunTest, public ::testing::WithParamInterface<ListCase> {};

// A closing CR LF ends the last keyword and does not start another, so "x\r\n\r\ny\r\n" gives "x",
// an empty keyword and "y". A lone LF stays inside its keyword, and blanks are kept, down to the
// page's file name.
TEST_P(KeywordRunListTest, TheListIsSplitAtCrLfOnly) {
  const ListCase& c = GetParam();
  tk.Type(编辑框7, "1");
  TypeKeywords(c.list);
  Run();
  EXPECT_EQ(SearchedKeywords(), c.keywords);
  std::string log;
  for (const std::string& keyword : c.keywords) log += FullKeyword(keyword, 1);
  EXPECT_EQ(Log(), log);
  for (const std::string& keyword : c.keywords) {
    EXPECT_EQ(PageBytes(keyword), ExpectedPage(keyword, 1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, KeywordRunListTest,
    ::testing::Values(
        // One empty keyword: searched with nothing after "q=", its page is ".htm".
        ListCase{"CrLfOnly", "\r\n", {""}},
        ListCase{"EmptyKeywordBetween", "x\r\n\r\ny\r\n", {"x", "", "y"}},
        ListCase{"BlanksStay", " x \r\n", {" x "}}, ListCase{"LfAloneIsNoBreak", "x\ny", {"x\ny"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The box is overwritten at 600, during the first keyword, and the second still comes from the old
// text. The run works on its own copy of the list.
TEST_F(KeywordRunTest, TheListIsReadOnceAtTheStart) {
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  tk.Type(编辑框7, "1");
  tk.At(500 + 100, [&] { tk.Type(编辑框1, "other"); });
  Run();
  EXPECT_EQ(SearchedKeywords(), (std::vector<std::string>{gbk::kWool, gbk::kCap}));
}

struct FailureCase {
  const char* name;
  bool refused;  // nothing listens on the promotion host; otherwise an empty body
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordRunFailureTest : public KeywordRunTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// The first run makes a good page for the second, failing one to leave alone. Both kinds of
// failure must end alike: the failure line, no lookups and the old page untouched.
TEST_P(KeywordRunFailureTest, AFailedSearchKeepsTheOldPageAndSaysSo) {
  tk.Type(编辑框7, "1");
  TypeKeywords(gbk::kWool);
  Run();
  // Without this page the later check that it stays would show nothing, so the test ends here if
  // it is wrong.
  ASSERT_EQ(PageBytes(gbk::kWool), ExpectedPage(gbk::kWool, 1));
  const std::string firstLog = Log();
  // From here on both fakes count the second run only.
  market.ClearRequests();
  search.ClearRequests();

  if (GetParam().refused) {
    // Only the promotion host changes; the login check before the run still needs the member
    // centre.
    HostSettings hosts = Hosts();
    hosts.promotionSearchHost = "127.0.0.1:" + std::to_string(RefusedPort());
    SetHostsForTesting(hosts);
  } else {
    search.AnswerEmpty(gbk::kWool);
  }
  const std::int64_t took = Run();

  // The first log ends in a page line without a line break, so the second run's first line
  // continues it.
  EXPECT_EQ(Log(), firstLog + SearchingLine(gbk::kBySales) + ListLines() + gbk::kFailed + kCrLf);
  EXPECT_EQ(PageBytes(gbk::kWool), ExpectedPage(gbk::kWool, 1)) << "the good page stays";
  EXPECT_TRUE(market.Requests().empty()) << "no lookups for a failed search";
  // A refused connection never reaches the fake, while the empty answer is a request it has
  // recorded.
  EXPECT_EQ(search.Requests().size(), GetParam().refused ? 0u : 1u);
  // A failed search costs the same waits as one without items: 500 + 1100 = 1600.
  EXPECT_EQ(took, kBeforeChecksMs + KeywordMs(0));
}

INSTANTIATE_TEST_SUITE_P(Failures, KeywordRunFailureTest,
                         ::testing::Values(FailureCase{"Refused", true},
                                           FailureCase{"EmptyBody", false}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeywordRunTest, AFailedSearchInTheMiddleLetsTheOtherKeywordsThrough) {
  tk.Type(编辑框7, "1");
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap + kCrLf + gbk::kScarf);
  search.AnswerEmpty(gbk::kCap);
  Run();
  // The failure line ends with a line break and a page line does not, so 围巾's first line stands on
  // its own while 棉帽's runs on from the page line of 羊毛.
  EXPECT_EQ(Log(), FullKeyword(gbk::kWool, 1) + SearchingLine(gbk::kBySales) + ListLines() +
                       gbk::kFailed + kCrLf + FullKeyword(gbk::kScarf, 1));
  EXPECT_TRUE(PageExists(gbk::kWool));
  EXPECT_FALSE(PageExists(gbk::kCap));
  EXPECT_EQ(PageBytes(gbk::kScarf), ExpectedPage(gbk::kScarf, 1));
}

// The template file is loaded into the boxes once per keyword, after the search wait and before
// the lookups. So the edit at 600 is overwritten, and the file saved at 1700, during the first
// lookup, leaves the first page as it was.
TEST_F(KeywordRunTest, TheTemplateIsReadAgainForEveryKeyword) {
  tk.Type(编辑框7, "1");
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  // An unsaved edit is replaced; a saved change reaches the next keyword's page.
  tk.At(500 + 100, [&] { tk.SetContent(编辑框3, "edited"); });
  tk.At(500 + 1100 + 100, [&] {
    WriteFile(u8"单页生成/模板/测试/模板文件.htm",
              "<h2>[#关键词#]</h2>[#商品循环开始#][#商品标题#];[#商品循环结束#]");
  });
  Run();
  EXPECT_EQ(PageBytes(gbk::kWool), ExpectedPage(gbk::kWool, 1));
  // The new file has nothing after the loop's end marker, so the footer is empty and the page ends
  // with the item.
  EXPECT_EQ(PageBytes(gbk::kCap), "<h2>" + gbk::kCap + "</h2>" + gbk::kCap + "-1;");
}

// The waits let events run, so a click can arrive in the middle of a run. It must neither start a
// second run inside the first nor be kept for later.
TEST_F(KeywordRunTest, AStartClickDuringARunIsIgnored) {
  tk.Type(编辑框7, "1");
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  // One click in a wait of each kind: the search wait, the list wait, a lookup, after a page.
  for (std::int64_t at :
       std::vector<std::int64_t>{600, 1000, 1700, 2050, 500 + KeywordMs(1) + 300}) {
    // With one item the lookup lasts from 1600 to 2000 and the second keyword starts at 2100. So
    // 1700 lies in the lookup, 2050 in the wait after the page, and the last click, at 2400, in
    // the second keyword's list wait.
    tk.At(at, [&] { tk.Click(按钮1); });
  }
  const std::int64_t took = Run();
  EXPECT_EQ(took, kBeforeChecksMs + 2 * KeywordMs(1));
  EXPECT_EQ(SearchedKeywords(), (std::vector<std::string>{gbk::kWool, gbk::kCap}));
  EXPECT_EQ(Log(), FullKeyword(gbk::kWool, 1) + FullKeyword(gbk::kCap, 1));
  EXPECT_EQ(centre.Requests().size(), 1u) << "no second start check";
  // No click handler is left open, neither the run's own nor one of the ignored clicks'.
  EXPECT_EQ(tk.HandlerDepth(), 0);

  // Once the run is over the button starts the next one.
  Run();
  // Two searches of the first run and two of this one: the mark of a running run has been taken
  // back.
  EXPECT_EQ(SearchedKeywords().size(), 4u);
}

// Starting a run does not empty the log, and since a page line has no line break, the second run's
// text follows directly.
TEST_F(KeywordRunTest, TwoRunsLeaveBothLogsOneAfterTheOther) {
  tk.Type(编辑框7, "1");
  TypeKeywords(gbk::kWool);
  Run();
  TypeKeywords(gbk::kCap);
  Run();
  EXPECT_EQ(Log(), FullKeyword(gbk::kWool, 1) + FullKeyword(gbk::kCap, 1));
}

struct CloseCase {
  const char* name;
  std::int64_t at;            // moment of the close (2 keywords, 2 items each)
  std::size_t loginRequests;  // made before the close
  std::size_t searches;       // promotion searches made in all
  std::size_t lookups;        // marketplace searches made in all
  std::string log;            // the log as the run left it
  bool firstPageWritten;
};
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class KeywordRunCloseTest : public KeywordRunTest,
                            public ::testing::WithParamInterface<CloseCase> {};

// A close is noticed at the wait under way, which returns at once instead of running out. After it
// the run makes no request, writes no page and logs nothing.
TEST_P(KeywordRunCloseTest, ClosingTheWindowEndsTheRunAtItsNextWait) {
  const CloseCase& c = GetParam();
  TypeKeywords(gbk::kWool + kCrLf + gbk::kCap);
  centre.ClearRequests();
  std::string logAtClose;
  tk.At(c.at, [&] {
    // Copied just before the close, so that a line written afterwards shows as a difference from
    // the final log.
    logAtClose = tk.StoredContent(编辑框8);
    tk.CloseWindow();
  });
  const std::int64_t took = Run();

  // The clock starts at 0 in each test, so the moment of the close is also the length of the run.
  EXPECT_EQ(took, c.at) << "the wait under way returns at the close";
  EXPECT_EQ(tk.HandlerDepth(), 0);
  EXPECT_EQ(logAtClose, c.log);
  EXPECT_EQ(Log(), c.log) << "nothing is written into the closed window";
  EXPECT_EQ(centre.Requests().size(), c.loginRequests);
  EXPECT_EQ(search.Requests().size(), c.searches);
  EXPECT_EQ(market.Requests().size(), c.lookups);
  EXPECT_EQ(PageExists(gbk::kWool), c.firstPageWritten);
  EXPECT_FALSE(PageExists(gbk::kCap));
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

// Each case closes in another wait and so pins what has been done by then. At 600 the first search
// is made but its line is not yet logged, as that comes after the wait ending at 700. At 2450 the
// page written at 2400 exists without its line. At 2600 the second search has been made, again
// with no line of its own.
INSTANTIATE_TEST_SUITE_P(
    Closes, KeywordRunCloseTest,
    ::testing::Values(
        CloseCase{"BeforeTheChecks", 250, 0, 0, 0, "", false},
        CloseCase{"InTheSearchWait", 600, 1, 1, 0, "", false},
        CloseCase{"InTheListWait", 1100, 1, 1, 0, SearchingLine(gbk::kBySales), false},
        CloseCase{"InALookup", 1700, 1, 1, 1,
                  SearchingLine(gbk::kBySales) + ListLines() + gbk::kLookingUp + gbk::kWool + "-1" +
                      gbk::kOfItem + kCrLf,
                  false},
        // The page is written before the wait that follows it; its line is not logged.
        CloseCase{"AfterThePage", 500 + 1100 + 800 + 50, 1, 1, 2,
                  SearchingLine(gbk::kBySales) + ListLines() + ItemLines(gbk::kWool, 1) +
                      ItemLines(gbk::kWool, 2),
                  true},
        CloseCase{"InTheSecondKeyword", 500 + KeywordMs(2) + 100, 1, 2, 2,
                  FullKeyword(gbk::kWool, 2), true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kes::test
