// The promotion-search result page into the hidden item list. Compiled with GBK literals.
#include "collect/promotion_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/units.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/promotion_page.h"
#include "tests/unit/keyword_run_fixture.h"
#include "tests/unit/listed_rows.h"
#include "tests/unit/text_test_bytes.h"
#include "text/text.h"

namespace kes {
namespace {

using testing_bytes::Hex;

using test::Row;

class PromotionListTest : public test::HeadlessWindowTest {
 protected:
  std::vector<Row> Rows() { return test::ListedRows(); }
};

// What follows an entry marker up to the end of its block, as the service lays it out.
std::string Body(const std::string& id, const std::string& title, const std::string& nick) {
  // The text starts inside the class attribute, so a caller must put the marker directly before
  // it. The order carries the meaning: onerror, then the id up to its double quote, the title
  // between _blank"> and </a>, the nickname between the full-width colon and <span, and J_WangWang
  // as the end of the block.
  return " x\"><img onerror=\"e(this)\"><a href=\"/item.htm?id=" + id + "\" target=\"_blank\">" +
         title + "</a> 掌柜：" + nick + "<span class=\"J_WangWang\"></span>";
}

// Dots cannot form part of a marker, so padding moves positions without changing what is found.
std::string Padding(std::size_t n) {
  return std::string(n, '.');
}

// Places two markers at known byte positions. The opening text is 27 bytes long, so 11 dots bring
// it to 38 and the first marker starts at byte 39.
TEST_F(PromotionListTest, WorkedExample) {
  std::string page = "<html><body><ul><li class=\"";
  page += Padding(38 - page.size());
  page += "list-info";
  page += " x\">" + Padding(20) + "onerror" + Padding(10) + "id=1001\"" + Padding(10) +
          "_blank\">羊毛<span>围巾</span></a>" + Padding(10) + "掌柜：shopA<span" + Padding(5) +
          "J_WangWang";
  // The first entry ends at byte 180, so 49 dots are added here. The subtraction is unsigned: an
  // entry growing past byte 229 would wrap to a huge count.
  page += Padding(229 - page.size());
  page += "list-info";
  page += " x\">onerror id=2002\" _blank\">棉帽</a> 掌柜：shopB<span J_WangWang</li></ul>";
  // Positions count from 1. The second search starts at 40, one byte past the first hit, and so
  // finds the next marker.
  ASSERT_EQ(LocateText(page, "list-info"), 39);
  ASSERT_EQ(LocateText(page, "list-info", 40), 230);

  CollectPromotionList(page);

  EXPECT_EQ(Rows(), (std::vector<Row>{{"1001", "羊毛围巾", "shopA"}, {"2002", "棉帽", "shopB"}}));
  // Pins the actual GBK bytes, two per character, which a comparison between literals of this same
  // file cannot do.
  EXPECT_EQ(Hex(Tk().ListViewGetCell(units::超级列表框1, 0, 1)), "D1 F2 C3 AB CE A7 BD ED");
}

// An empty rows list means no marker was collected, while a row of three empty strings means a
// marker was collected but none of its fields could be read.
struct ListCase {
  const char* name;
  std::string page;
  std::vector<Row> rows;
};

TEST_F(PromotionListTest, EdgeCases) {
  const std::string head = "<html><ul>";  // 10 bytes: a marker after it starts at byte 11
  const std::string a = Body("1001", "A", "na");
  const std::string b = Body("2002", "B", "nb");
  const std::vector<ListCase> cases = {
      {"empty page", "", {}},
      {"shorter than ten bytes", "list-info", {}},
      {"marker at byte 1 is not collected", "list-info" + a, {}},
      {"marker at byte 10 is collected", "123456789list-info" + a, {{"1001", "A", "na"}}},
      // Byte 10 is the second byte of 中; the step taken there swallows the "l" at byte 11.
      {"scan steps begin at byte 10 even inside a character", "abcdefgh中list-info" + a, {}},
      // Steps from byte 10 pair bytes 10-11 and 12-13 of a page of two-byte characters: the
      // pairs run out of step with the characters and swallow the marker's first byte...
      {"page of two-byte characters, steps out of line", "中文中文中文list-info" + a, {}},
      // ...until an ASCII byte brings them back in line.
      {"page of two-byte characters, steps back in line",
       "中文中文中文 list-info" + a,
       {{"1001", "A", "na"}}},
      {"two entries",
       head + "list-info" + a + "list-info" + b,
       {{"1001", "A", "na"}, {"2002", "B", "nb"}}},
      {"back-to-back markers share the next block",
       head + "list-infolist-info" + a,
       {{"1001", "A", "na"}, {"1001", "A", "na"}}},
      {"marker inside a longer word and in a comment count",
       head + "xlist-infoy" + a + "<!-- list-info -->" + b,
       {{"1001", "A", "na"}, {"2002", "B", "nb"}}},
      {"marker in other letter case does not count", head + "LIST-INFO" + a, {}},
      {"entry without onerror takes the next entry's block",
       head + "list-info <a href=\"?id=9\" target=\"_blank\">Z</a>" + "list-info" + b,
       {{"2002", "B", "nb"}, {"2002", "B", "nb"}}},
      {"entry without J_WangWang keeps its own fields",
       head + "list-info onerror id=1001\" _blank\">A</a> 掌柜：na<span>" + "list-info" + b,
       {{"1001", "A", "na"}, {"2002", "B", "nb"}}},
      {"no J_WangWang after onerror anywhere",
       head + "list-info onerror id=1\" _blank\">A</a>",
       {{"", "", ""}}},
      {"no double quote after id=", head + "list-info onerror id=1001 J_WangWang", {{"", "", ""}}},
      {"no </a> after the title marker",
       head + "list-info onerror id=1\" _blank\">A 掌柜：n<span J_WangWang",
       {{"1", "", "n"}}},
      {"no <span after the nickname",
       head + "list-info onerror id=1\" _blank\">A</a> 掌柜：n J_WangWang",
       {{"1", "A", ""}}},
      {"nickname after an ASCII colon is not found",
       head + "list-info onerror id=1\" _blank\">A</a> 掌柜:n<span J_WangWang",
       {{"1", "A", ""}}},
      {"pid= counts as the id",
       head + "list-info onerror src=\"?pid=77\" id=1\" J_WangWang",
       {{"77", "", ""}}},
      {"parameters after the id belong to it",
       head + "list-info onerror ?id=1001&x=2\" J_WangWang",
       {{"1001&x=2", "", ""}}},
      {"only bare <span> tags are removed from titles",
       head + "list-info onerror _blank\"><span class=\"H\">羊毛</span>围<SPAN>巾</a>J_WangWang",
       {{"", "<span class=\"H\">羊毛围<SPAN>巾", ""}}},
      {"a <span> formed by a removal stays",
       head + "list-info onerror _blank\"><</span>span></a>J_WangWang",
       {{"", "<span>", ""}}},
      {"two-byte titles and nicknames byte for byte",
       head + "list-info" + Body("3003", "中文<span>标题</span>", "小明的店"),
       {{"3003", "中文标题", "小明的店"}}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list control, so each result also depends on the call clearing the rows
    // of the case before.
    CollectPromotionList(c.page);
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(PromotionListTest, BuiltPageGivesOneRowPerEntryInOrder) {
  std::vector<test::PromotionPageEntry> entries;
  std::vector<Row> expected;
  for (int i = 1; i <= 40; ++i) {
    const std::string n = std::to_string(i);
    // The bare tags must vanish from the title: entry 7 goes in as 宝贝<span>7</span>号 and is
    // expected as 宝贝7号.
    entries.push_back({n, "宝贝<span>" + n + "</span>号", "店" + n});
    expected.push_back({n, "宝贝" + n + "号", "店" + n});
  }
  CollectPromotionList(test::PromotionPage(entries));
  EXPECT_EQ(Rows(), expected);
}

TEST_F(PromotionListTest, EveryCallEmptiesTheListAndEndsWithAPlainPause) {
  // Fills the list first, so that the empty page below has two rows to remove.
  CollectPromotionList(test::PromotionPage({{"1", "a", "x"}, {"2", "b", "y"}}));
  ASSERT_EQ(Rows().size(), 2u);

  // The pause dispatches nothing: an action due during it stays queued.
  bool ran = false;
  // Due 100 ms from now, halfway through the 200 ms pause, so a pause that dispatched events would
  // set the flag.
  tk.After(100, [&] { ran = true; });
  const auto before = tk.Now();
  CollectPromotionList("");
  // The full pause is spent even when the page is empty and there is nothing to collect.
  EXPECT_EQ(tk.Now() - before, 200);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Rows().empty());

  CollectPromotionList(test::PromotionPage({{"7", "c", "z"}}));
  EXPECT_EQ(Rows(), (std::vector<Row>{{"7", "c", "z"}}));
}

// Entries that all take one block: `entries` markers, then the block, whose title alone is
// `titleBytes` long. Every row is the block's fields, so the rows come to entries x titleBytes.
std::string SharedTitlePage(int entries, std::size_t titleBytes) {
  std::string page = "<html><ul>";
  for (int i = 0; i < entries; ++i) page += "list-info";
  return page + "onerror _blank\">" + std::string(titleBytes, 't') + "</a>J_WangWang";
}

TEST_F(PromotionListTest, RowsUpToTheLimitAreListedAndAPageBeyondItCountsAsFailed) {
  // 1,024 rows of 64 KiB each, their texts and their cost, make the limit exactly.
  constexpr int kEntries = 1024;
  constexpr std::size_t kTitle = kPromotionRowsLimit / kEntries - kPromotionRowCost;
  static_assert((kTitle + kPromotionRowCost) * kEntries == kPromotionRowsLimit);

  EXPECT_TRUE(CollectPromotionList(SharedTitlePage(kEntries, kTitle)));
  ASSERT_EQ(Tk().ListViewRowCount(units::超级列表框1), kEntries);
  EXPECT_EQ(Tk().ListViewGetCell(units::超级列表框1, kEntries - 1, 1).size(), kTitle);

  // One byte more per row, and the list that the page before left is emptied all the same.
  const auto before = tk.Now();
  EXPECT_FALSE(CollectPromotionList(SharedTitlePage(kEntries, kTitle + 1)));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(tk.Now() - before, 200) << "the pause is taken as for any page";

  // Ids and nicknames count as well as titles.
  std::string page = SharedTitlePage(kEntries, kTitle);
  page.insert(page.find("onerror") + 7, "id=1\"");
  EXPECT_FALSE(CollectPromotionList(page));

  // Rows cost even when empty: a page of bare markers makes a row every 9 bytes.
  constexpr std::size_t kEmptyRows = kPromotionRowsLimit / kPromotionRowCost;
  std::string markers = "<html><ul>";
  for (std::size_t i = 0; i < kEmptyRows; ++i) markers += "list-info";
  EXPECT_TRUE(CollectPromotionList(markers));
  EXPECT_EQ(Tk().ListViewRowCount(units::超级列表框1), static_cast<int>(kEmptyRows));
  EXPECT_FALSE(CollectPromotionList(markers + "list-info"));
  EXPECT_TRUE(Rows().empty());
}

using test::KeywordRunTest;
namespace gbk = test::gbk;

// The keyword run learns of a page beyond the limit as of a failed search.
TEST_F(KeywordRunTest, AResultPageWhoseRowsPassTheLimitIsAFailedSearch) {
  tk.Type(units::编辑框7, "1");
  TypeKeywords(gbk::kWool);
  Run();
  ASSERT_EQ(PageBytes(gbk::kWool), test::ExpectedPage(gbk::kWool, 1));
  const std::string firstLog = Log();
  market.ClearRequests();

  // Each entry marker inside the first title takes the second entry's block, and with it a
  // title of 70,000 bytes: 1,000 such rows pass the limit on a page of under 100 KB.
  std::string markers;
  for (int i = 0; i < 1000; ++i) markers += "list-info";
  search.SetEntries(gbk::kWool, {{"1", markers, "a"}, {"2", std::string(70000, 't'), "b"}});
  Run();

  EXPECT_EQ(Log(), firstLog + test::SearchingLine(gbk::kBySales) + test::ListLines() +
                       gbk::kFailed + test::kCrLf);
  EXPECT_EQ(PageBytes(gbk::kWool), test::ExpectedPage(gbk::kWool, 1)) << "the good page stays";
  EXPECT_TRUE(market.Requests().empty());
  EXPECT_EQ(tk.ListViewRowCount(units::超级列表框1), 0);
}

}  // namespace
}  // namespace kes
