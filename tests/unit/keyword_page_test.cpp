// Page assembly and writing on the headless toolkit, with a loopback marketplace and a real
// program folder. Compiled with GBK literals; the page bytes are also checked against a file
// made with iconv.
#include "pages/keyword_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/units.h"
#include "platform/settings.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/headless_fixture.h"
#include "tests/unit/text_test_bytes.h"

namespace kes {
namespace {

namespace fs = std::filesystem;
using testing_bytes::Bytes;
using testing_bytes::Hex;

// Host and port together stand for the maker's site. SetUp puts the same text into makerSiteHost,
// and the credit cases below show that letter case, blanks and a scheme all count in the
// comparison.
const std::string kMaker = "maker.example:8080";
const std::string kCreditLine = "<p>请到Tavendil工作室(" + kMaker + ")提出问题</p>";
// "添加失败，请按正确方法操作" CR LF
const std::string kFailureLine =
    Bytes("CCEDBCD3CAA7B0DC A3AC C7EBB0B4D5FDC8B7B7BDB7A8B2D9D7F7 0D0A");

// A listing whose fields all carry its tag: picture "p<tag>", address "u<tag>", price
// "<tag>.5", buyers "<tag>0".
test::MarketListing Listing(const std::string& nid, const std::string& tag) {
  // The title is the constant "t", which no expected page holds: a page's titles come from the
  // rows of the list, while picture, address, price and buyers come from the marketplace's answer.
  return {nid, "t", "p" + tag, "u" + tag, tag + ".5", tag + "0"};
}

class KeywordPageTest : public test::HeadlessWindowTest {
 protected:
  // Gives each test a page that works without further setup. With the count "2" and the keyword 围巾
  // it is "H围巾|<1:甲><2:乙>|F"; the third row stays out until a test raises the count.
  void SetUp() override {
    test::HeadlessWindowTest::SetUp();
    // Starts from the hosts the base fixture has set and changes only two of them, so this must
    // follow the base SetUp.
    HostSettings hosts = Hosts();
    hosts.itemSearchHost = market.host();
    hosts.makerSiteHost = kMaker;
    SetHostsForTesting(hosts);
    // Every query gets the same three listings, so the fields of row 2 have to be picked out of an
    // answer that also holds those of rows 1 and 3.
    market.SetDefaultPage(
        test::MarketResultPage({Listing("1001", "1"), Listing("1002", "2"), Listing("1003", "3")}));

    // Without the credit line in NoticePage the items would be left out of every page, and most
    // tests here would see only header and footer.
    NoticePage = "<html>Kestrova2.0 " + kCreditLine + "</html>";
    CurrentKeyword = "围巾";
    MakeFolder(u8"单页生成/模板/模板一");
    // These two files belong to the template itself. The refusal test relies on them being there,
    // with known bytes, to show that a page never replaces them.
    WriteFile(u8"单页生成/模板/模板一/模板文件.htm", "template file");
    WriteFile(u8"单页生成/模板/模板一/效果预览.htm", "preview");
    AddHiddenListRow("1001", "甲", "n1");
    AddHiddenListRow("1002", "乙", "n2");
    AddHiddenListRow("1003", "丙", "n3");
    SetBoxes("模板一", "H[#关键词#]|", "<[#商品排名#]:[#商品标题#]>", "|F", "2");
  }

  // GenerateKeywordPage takes no arguments. Its input is these five boxes together with
  // CurrentKeyword, NoticePage and the rows of the list.
  void SetBoxes(const Text& name, const Text& header, const Text& loop, const Text& footer,
                const Text& count) {
    Tk().SetContent(units::编辑框2, name);
    Tk().SetContent(units::编辑框3, header);
    Tk().SetContent(units::编辑框4, loop);
    Tk().SetContent(units::编辑框5, footer);
    Tk().SetContent(units::编辑框7, count);
  }

  // The page file of `keyword` in template folder `name` (both GBK).
  fs::path PagePath(const Text& keyword, const Text& name = "模板一") const {
    // Joins the parts just as typed, so an empty name leaves two backslashes in a row and an empty
    // keyword gives the file name ".htm".
    return GbkPath("单页生成\\模板\\" + name + "\\" + keyword + ".htm");
  }
  ByteSet Page(const Text& keyword, const Text& name = "模板一") const {
    return ReadFileAt(PagePath(keyword, name));
  }

  // Every entry below the program folder with its bytes (folders with a marker), to show that
  // a refused page touches nothing.
  std::map<fs::path, ByteSet> Snapshot() const {
    // The map is ordered by path, so two snapshots compare equal whatever order the directory is
    // walked in. The marker makes an added or removed empty folder count as a difference too.
    std::map<fs::path, ByteSet> entries;
    for (const auto& e : fs::recursive_directory_iterator(ProgramPath())) {
      entries[e.path()] = e.is_directory() ? ByteSet("<folder>") : ReadFileAt(e.path());
    }
    return entries;
  }

  // The log grows from one call to the next. A test that wants the lines of a single page empties
  // 编辑框8 first.
  Text Log() { return Tk().Content(units::编辑框8); }

  // A member, so it exists before SetUp asks for its host, and each test starts with no recorded
  // requests.
  test::FakeMarketplace market;
};

TEST_F(KeywordPageTest, WritesThePageBytesOfTheTemplateFilledWithTheItems) {
  // The default rows have to go first, or the two rows added here would stand at ranks 4 and 5 and
  // the count "2" would not reach them.
  Tk().ListViewClear(units::超级列表框1);
  AddHiddenListRow("1001", "羊毛围巾女冬", "暖暖小店");
  AddHiddenListRow("2002", "围巾男士", "shopB");
  market.SetDefaultPage(test::MarketResultPage(
      {{"1001", "x", "http://img.example/1001.jpg", "http://item.example/1001", "59.00", "120"},
       {"2002", "y", "http://img.example/2002.jpg", "http://item.example/2002", "88.00", "35"}}));
  CurrentKeyword = "羊毛围巾";
  SetBoxes("模板一",
           "<html><head><title>[#关键词#]</title></head>\r\n<body>\r\n<h1>[#关键词#]推荐</h1>\r\n",
           "<div class=\"item\"><a href=\"[#商品网址#]\"><img src=\"[#商品图片地址#]\" /></a>\r\n"
           "<p>第[#商品排名#]名 [#商品标题#] 价格￥[#商品价格#] 最近30天[#商品销售量#]人付款 "
           "掌柜：[#卖家昵称#] 关键词[#关键词#]</p></div>\r\n",
           "<p>[#关键词#]完</p>\r\n</body></html>", "2");
  // The file-suffix box is not the page's suffix.
  Tk().SetContent(units::编辑框9, ".html");

  EXPECT_TRUE(GenerateKeywordPage());

  // The expected bytes are found beside this source file, so the test needs the source tree at run
  // time and not just the built program.
  const fs::path expectedFile =
      fs::path(__FILE__).parent_path() / "data" / "keyword_page_expected.htm";
  const ByteSet expected = ReadFileAt(expectedFile);
  // An empty expectation would match an empty page, so the test stops here if the data file gave
  // no bytes.
  ASSERT_FALSE(expected.empty());
  // Compared as hex because raw GBK bytes would be unreadable in a failure message.
  EXPECT_EQ(Hex(Page("羊毛围巾")), Hex(expected));
  EXPECT_FALSE(fs::exists(GbkPath("单页生成\\模板\\模板一\\羊毛围巾.html")));
  EXPECT_EQ(Log(),
            "开始搜寻羊毛围巾女冬的信息\r\n搜寻羊毛围巾女冬完毕\r\n"
            "开始搜寻围巾男士的信息\r\n搜寻围巾男士完毕\r\n");
  // The lookups ask for the rows' titles in list order; the page's keyword 羊毛围巾 is never searched.
  EXPECT_EQ(market.Queries(), (std::vector<std::string>{"羊毛围巾女冬", "围巾男士"}));
}

struct MarkerCase {
  const char* name;
  Text keyword, header, loop, footer, count;
  Text firstTitle;  // row 1's title
  Text page;
};

// The cases pin the order of the replacement passes through values that themselves hold markers. A
// keyword marker inside a title stays, so the keyword pass comes before the title pass; a price
// marker inside a title becomes "1.5", so the price pass comes after it. Reordering the passes
// changes pages even though each marker is still replaced.
TEST_F(KeywordPageTest, MarkersAreReplacedInTheirOrder) {
  const Text all =
      "[#关键词#]|[#商品图片地址#]|[#商品网址#]|[#商品标题#]|[#商品销售量#]|[#卖家昵称#]|"
      "[#商品价格#]|[#商品排名#]";
  // In the rank case the loop code "[#关键词#];" first becomes "k[#商品排名#];" and the later rank pass
  // makes it "k1;" and "k2;". Header and footer get the keyword pass alone, so the marker stays
  // there.
  const std::vector<MarkerCase> cases = {
      {"every marker once", "围巾", "", all, "", "1", "甲", "围巾|p1|u1|甲|10|n1|1.5|1"},
      {"a keyword holding the rank marker shows the rank in the loop code only", "k[#商品排名#]",
       "[#关键词#]/", "[#关键词#];", "/[#关键词#]", "2", "甲",
       "k[#商品排名#]/k1;k2;/k[#商品排名#]"},
      {"a value holding an earlier marker keeps it", "围巾", "", "[#商品标题#]", "", "1",
       "[#关键词#]甲", "[#关键词#]甲"},
      {"a value holding a later marker is changed by that pass", "围巾", "", "[#商品标题#]", "",
       "1", "[#商品价格#]", "1.5"},
      {"a marker standing twice is replaced twice", "围巾", "", "[#商品排名#][#商品排名#].", "",
       "2", "甲", "11.22."},
      {"loop code without markers is repeated", "围巾", "", "x", "", "3", "甲", "xxx"},
      {"markers with a blank or full-width signs stay", "围巾", "",
       "[# 商品标题#]［#商品标题#］[#商品标题#］", "", "1", "甲",
       "[# 商品标题#]［#商品标题#］[#商品标题#］"},
      {"item and loop markers in header and footer stay as typed", "围巾",
       "[#商品标题#][#商品循环开始#][#关键词#]", "-", "[#商品排名#][#商品循环结束#]", "1", "甲",
       "[#商品标题#][#商品循环开始#]围巾-[#商品排名#][#商品循环结束#]"},
      {"an empty keyword names the page .htm", "", "[#关键词#]<", "[#关键词#]x", ">", "1", "甲",
       "<x>"},
  };
  for (const MarkerCase& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentKeyword = c.keyword;
    // Row 0 is the item of rank 1. Its title is set in every case because the one before may have
    // left a marker in it.
    Tk().ListViewSetCell(units::超级列表框1, 0, 1, c.firstTitle);
    SetBoxes("模板一", c.header, c.loop, c.footer, c.count);
    EXPECT_TRUE(GenerateKeywordPage());
    EXPECT_EQ(Page(c.keyword), c.page);
  }
}

// Each box has its own moment of reading: the count before the first lookup, the loop code after
// each lookup, and header, footer and template name after the last one. An edit during the run
// therefore reaches only what is still to be read.
TEST_F(KeywordPageTest, BoxesAreReadWhenThePageNeedsThem) {
  MakeFolder(u8"单页生成/模板/模板二");
  SetBoxes("模板一", "H", "A", "F", "3");
  const auto t0 = tk.Now();
  // Item j's lookup spans [400 (j - 1), 400 j]; its loop code is read right after it.
  tk.At(t0 + 450, [&] {
    tk.Type(units::编辑框4, "B");
    tk.Type(units::编辑框7, "9");
  });
  tk.At(t0 + 1100, [&] {
    tk.Type(units::编辑框3, "H2");
    tk.Type(units::编辑框5, "F2");
    tk.Type(units::编辑框2, "模板二");
  });

  EXPECT_TRUE(GenerateKeywordPage());

  // Item 1 read its loop code at 400 and got "A"; items 2 and 3 read theirs at 800 and 1200, after
  // the edit at 450, and got "B". The edits at 1100 still come before the end at 1200, so header,
  // footer and folder are the new ones.
  EXPECT_EQ(Page("围巾", "模板二"), "H2ABBF2");
  EXPECT_FALSE(fs::exists(PagePath("围巾", "模板一")));
  // The "9" typed at 450 comes too late to change the number of items.
  EXPECT_EQ(market.Requests().size(), 3u);
  EXPECT_EQ(tk.Now() - t0, 1200);
}

struct CountCase {
  Text count;
  std::vector<std::string> queries;
  Text page;
};

// Text that does not begin with a number counts as 0, and zero or less makes no lookup but still
// writes header and footer.
TEST_F(KeywordPageTest, ItemCountIsTheNumberAtTheBoxesBeginningTruncated) {
  SetBoxes("模板一", "H", "[#商品排名#][#商品价格#];", "F", "");
  // Each item gives its rank followed by its price, so "11.5;" is rank 1 and price 1.5. "3.9" is
  // cut to 3 items, not rounded to 4.
  const std::vector<CountCase> cases = {
      {"3.9", {"甲", "乙", "丙"}, "H11.5;22.5;33.5;F"},
      {"1", {"甲"}, "H11.5;F"},
      {"0", {}, "HF"},
      {"-2", {}, "HF"},
      {" ", {}, "HF"},
      {"abc", {}, "HF"},
      // Rows beyond the list are still searched, with the empty title, and take the first
      // listed item's fields.
      {"5", {"甲", "乙", "丙", "", ""}, "H11.5;22.5;33.5;41.5;51.5;F"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE("count \"" + c.count + "\"");
    market.ClearRequests();
    Tk().SetContent(units::编辑框7, c.count);
    EXPECT_TRUE(GenerateKeywordPage());
    EXPECT_EQ(market.Queries(), c.queries);
    EXPECT_EQ(Page("围巾"), c.page);
  }
  // Only a wholly empty box brings up the message tested next; a blank or a word passes silently
  // as 0.
  EXPECT_TRUE(tk.InfoBoxes().empty());
}

// The message does not end the page: the call goes on with no items, returns true and leaves the
// log empty.
TEST_F(KeywordPageTest, EmptyCountBoxShowsTheMessageThenWritesHeaderAndFooter) {
  // The box is closed with no delay, so the call can go on by itself.
  tk.CloseInfoBoxesAfter(0);
  Tk().SetContent(units::编辑框7, "");
  const auto t0 = tk.Now();
  EXPECT_TRUE(GenerateKeywordPage());
  // Asserted rather than expected, because the next lines index the first box.
  ASSERT_EQ(tk.InfoBoxes().size(), 1u);
  // "请添加商品生成数量"
  EXPECT_EQ(Hex(tk.InfoBoxes()[0].text), "C7 EB CC ED BC D3 C9 CC C6 B7 C9 FA B3 C9 CA FD C1 BF");
  EXPECT_EQ(tk.InfoBoxes()[0].time, t0);
  EXPECT_TRUE(market.Requests().empty());
  EXPECT_EQ(Page("围巾"), "H围巾||F");
  EXPECT_EQ(Log(), "");
}

struct CreditCase {
  const char* name;
  std::string notice;
  bool items;
};

// Ordinary literals here are GBK, so UTF-8 text has to come from a u8 literal. Its char8_t bytes
// are copied one by one, since they do not convert to std::string by themselves.
std::string Utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

// What decides is the text between "Tavendil工作室(" and ")提出问题" at its first place in the notice. It
// must equal the maker's host byte for byte; a right line after a wrong one does not help, and the
// words around it are free.
TEST_F(KeywordPageTest, ItemsGoIntoThePageOnlyWithTheMakersCredit) {
  const std::vector<CreditCase> cases = {
      {"the credit line", kCreditLine, true},
      {"the credit line alone", "Tavendil工作室(" + kMaker + ")提出问题", true},
      {"an empty notice page", "", false},
      {"no credit line", "<html>Kestrova2.0</html>", false},
      {"another host", "Tavendil工作室(other.example)提出问题", false},
      {"the host in other letter case", "Tavendil工作室(MAKER.example:8080)提出问题", false},
      {"blanks around the host", "Tavendil工作室( " + kMaker + " )提出问题", false},
      {"a scheme before the host", "Tavendil工作室(http://" + kMaker + ")提出问题", false},
      {"full-width parentheses", "Tavendil工作室（" + kMaker + "）提出问题", false},
      {"the first of two credit lines counts",
       "Tavendil工作室(other.example)提出问题 " + kCreditLine, false},
      {"a right first line wins", kCreditLine + "Tavendil工作室(other.example)提出问题", true},
      {"a notice page served in UTF-8",
       Utf8(u8"<p>请到Tavendil工作室(maker.example:8080)提出问题</p>"), false},
  };
  for (const CreditCase& c : cases) {
    SCOPED_TRACE(c.name);
    market.ClearRequests();
    NoticePage = c.notice;
    EXPECT_TRUE(GenerateKeywordPage());
    // Leaving the items out is no failure: the call returns true, and header "H围巾|" and footer
    // "|F" meet as "H围巾||F".
    EXPECT_EQ(Page("围巾"), c.items ? "H围巾|<1:甲><2:乙>|F" : "H围巾||F");
    // The lookups are made whatever the test then decides.
    EXPECT_EQ(market.Requests().size(), 2u);
  }
  // The log is not emptied between the cases, so this one look covers them all.
  EXPECT_EQ(Log().find(kFailureLine), Text::npos);
}

// A page of no bytes counts as written. The two lookups are made all the same, because the empty
// loop code is applied only after them.
TEST_F(KeywordPageTest, EmptyPageIsWrittenAsAnEmptyFile) {
  SetBoxes("模板一", "", "", "", "2");
  EXPECT_TRUE(GenerateKeywordPage());
  // file_size throws on a missing file, so the test must end here if there is none.
  ASSERT_TRUE(fs::exists(PagePath("围巾")));
  EXPECT_EQ(fs::file_size(PagePath("围巾")), 0u);
  EXPECT_EQ(Log().find(kFailureLine), Text::npos);
  EXPECT_EQ(market.Requests().size(), 2u);
}

struct NameCase {
  Text name, keyword;
};

// A page is judged by the place its path leads to, not by its spelling. "模板一" with "..\..\evil"
// would end in 单页生成, outside the store, and "sub\..\效果预览" leads back to the template's own preview
// file. Both slashes, doubled slashes and "." parts are covered.
TEST_F(KeywordPageTest, PagesThatWouldLeaveTheirFolderOrReplaceItsFilesAreRefused) {
  // The folder must exist, or the paths through "sub\.." could fail for want of it instead of
  // being refused.
  MakeFolder(u8"单页生成/模板/模板一/sub");
  const std::vector<NameCase> cases = {
      {"模板一", "..\\..\\evil"},
      {"模板一", "../evil"},
      {"模板一", "sub\\..\\..\\x"},
      {"模板一", "\\evil"},
      {"模板一", "/tmp/evil"},
      {"..", "evil"},
      {"..\\..", "evil"},
      {"模板一/../..", "evil"},
      {"/tmp", "evil"},
      {"\\模板一", "evil"},
      {"模板一", "模板文件"},
      {"模板一", "效果预览"},
      {"模板一", ".\\模板文件"},
      {"模板一", "sub\\..\\效果预览"},
      {"模板一\\.", "模板文件"},
      {"模板一", "sub\\\\..\\模板文件"},
      // With the name box empty the page stands in the store itself, beside the templates.
      {"", "模板一\\模板文件"},
      {".", "模板一/效果预览"},
      {"", "./模板一\\\\模板文件"},
  };
  // Taken once after the setup and compared once after all cases, so a change made by any of them
  // shows at the end.
  const auto before = Snapshot();
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\", keyword \"" + c.keyword + "\"");
    // Emptied for each case, so that the failure line found below belongs to this page.
    Tk().SetContent(units::编辑框8, "");
    Tk().SetContent(units::编辑框2, c.name);
    CurrentKeyword = c.keyword;
    const auto t0 = tk.Now();
    // A refused page still returns true; false is kept for a stop or a closed window.
    EXPECT_TRUE(GenerateKeywordPage());
    // Two lookups of 400 ms, then the wait before the failure line.
    EXPECT_EQ(tk.Now() - t0, 1000);
    const Text log = Log();
    // A shorter log would make the unsigned subtraction below wrap around and substr throw.
    ASSERT_GE(log.size(), kFailureLine.size());
    EXPECT_EQ(Hex(log.substr(log.size() - kFailureLine.size())), Hex(kFailureLine));
    // The first place of the line is also the end of the log, so it was written exactly once and
    // last.
    EXPECT_EQ(log.find(kFailureLine), log.size() - kFailureLine.size());
  }
  EXPECT_EQ(Snapshot(), before);
  // The snapshot covers only the program folder. Both the keyword "/tmp/evil" and the name "/tmp"
  // with keyword "evil" aim at this file outside it.
  EXPECT_FALSE(fs::exists("/tmp/evil.htm"));
}

// Dots and separators are not refused as such. The keyword ".." with ".htm" added is the plain
// file name "...htm", and a file in sub may bear the name 模板文件, since only the template folder's
// own file is kept.
TEST_F(KeywordPageTest, NamesThatStayInsideTheFolderAreWritten) {
  MakeFolder(u8"单页生成/模板/模板一/sub");
  struct Written {
    Text name, keyword;
    std::u8string file;
  };
  // 乗 is GBK 81 5C: its second byte is a backslash's byte but no separator.
  ASSERT_EQ(Hex("乗"), "81 5C");
  // If the second byte of 乗 were taken for a separator, the page would be looked for in a folder
  // named by the byte 81 alone.
  const std::vector<Written> cases = {
      {"模板一", ".", u8"单页生成/模板/模板一/..htm"},
      {"模板一", "..", u8"单页生成/模板/模板一/...htm"},
      {"模板一", "sub\\页", u8"单页生成/模板/模板一/sub/页.htm"},
      {"模板一", "sub/模板文件", u8"单页生成/模板/模板一/sub/模板文件.htm"},
      {"模板一", "乗..", u8"单页生成/模板/模板一/乗...htm"},
      {"模板一", "", u8"单页生成/模板/模板一/.htm"},
      // An empty template name leaves two separators in a row: the store folder itself.
      {"", "围巾", u8"单页生成/模板/围巾.htm"},
  };
  for (const Written& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\", keyword \"" + c.keyword + "\"");
    Tk().SetContent(units::编辑框2, c.name);
    CurrentKeyword = c.keyword;
    EXPECT_TRUE(GenerateKeywordPage());
    // A missing page is reported without ending the test, so the remaining cases still run.
    if (!Exists(c.file)) {
      ADD_FAILURE() << "page not written";
      continue;
    }
    EXPECT_EQ(ReadFile(c.file), "H" + c.keyword + "|<1:甲><2:乙>|F");
  }
  EXPECT_EQ(Log().find(kFailureLine), Text::npos);
}

struct FailureCase {
  const char* name;
  std::function<void()> prepare;
  Text templateName, keyword;
};

// Failures of the file system take the same way as refused names: the lookups are done, a wait
// follows, one failure line is logged and the call returns true.
TEST_F(KeywordPageTest, PageThatCannotBeWrittenGivesTheFailureLine) {
  const std::vector<FailureCase> cases = {
      {"a template folder that does not exist", [] {}, "无此模板", "围巾"},
      {"a keyword naming a folder that does not exist", [] {}, "模板一", "nosub\\围巾"},
      {"a read-only page file",
       [&] {
         WriteFile(u8"单页生成/模板/模板一/只读.htm", "old page");
         fs::permissions(PagePath("只读"),
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       "模板一", "只读"},
      {"a folder where the page would go", [&] { MakeFolder(u8"单页生成/模板/模板一/目录.htm"); },
       "模板一", "目录"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs before the snapshot, so the read-only file and the folder it makes count as the state
    // that must remain.
    c.prepare();
    const auto before = Snapshot();
    Tk().SetContent(units::编辑框8, "");
    Tk().SetContent(units::编辑框2, c.templateName);
    CurrentKeyword = c.keyword;
    // The failure line follows a 200 ms wait in which events run.
    Text logDuringWait = "-";
    const auto t0 = tk.Now();
    // The lookups end at 800 and the line comes at 1000, so 900 lies in the wait between them.
    tk.At(t0 + 900, [&] { logDuringWait = Log(); });
    EXPECT_TRUE(GenerateKeywordPage());
    EXPECT_EQ(tk.Now() - t0, 1000);
    EXPECT_EQ(logDuringWait.find(kFailureLine), Text::npos);
    EXPECT_EQ(Log(), "开始搜寻甲的信息\r\n搜寻甲完毕\r\n开始搜寻乙的信息\r\n搜寻乙完毕\r\n" +
                         kFailureLine);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(KeywordPageTest, ExistingPageIsReplacedWhole) {
  // The old page is far longer than the new one, so a write that did not cut the file would leave
  // a tail of "o" behind.
  WriteFile(u8"单页生成/模板/模板一/围巾.htm", std::string(5000, 'o'));
  EXPECT_TRUE(GenerateKeywordPage());
  EXPECT_EQ(Page("围巾"), "H围巾|<1:甲><2:乙>|F");
  // Nothing else is left in the folder (no temporary file of the write).
  std::set<fs::path> names;
  for (const auto& e : fs::directory_iterator(Path(u8"单页生成/模板/模板一"))) {
    names.insert(e.path().filename());
  }
  EXPECT_EQ(names, (std::set<fs::path>{fs::path(u8"围巾.htm"), fs::path(u8"模板文件.htm"),
                                       fs::path(u8"效果预览.htm")}));
  EXPECT_EQ(Log().find(kFailureLine), Text::npos);
}

// Each lookup has two waits of 200 ms, with its second log line between them. A stop lets the wait
// under way run out and then ends the call with false; neither a page nor a failure line is
// written.
TEST_F(KeywordPageTest, StopDuringTheLookupsEndsThePageUnwritten) {
  struct StopCase {
    const char* name;
    int at;  // ms after the start; item j's lookup spans [400 (j - 1), 400 j]
    std::size_t requests;
    std::int64_t ends;     // ms after the start
    bool lastItemLogDone;  // the last lookup's second line stands
  };
  const std::vector<StopCase> cases = {
      {"in the first wait of item 2", 500, 2, 600, false},
      {"in the second wait of item 2", 700, 2, 800, true},
      {"in the first wait of the last item", 900, 3, 1000, false},
      {"in the last wait of the last item", 1100, 3, 1200, true},
  };
  SetBoxes("模板一", "H", "[#商品排名#]", "F", "3");
  WriteFile(u8"单页生成/模板/模板一/围巾.htm", "earlier page");
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left the flag at 1, which would stop this one too.
    StopRequested = 0;
    market.ClearRequests();
    Tk().SetContent(units::编辑框8, "");
    const auto t0 = tk.Now();
    tk.At(t0 + c.at, [] { StopRequested = 1; });
    EXPECT_FALSE(GenerateKeywordPage());
    // The lookup under way ends after the wait the stop came in; no request follows.
    EXPECT_EQ(tk.Now() - t0, c.ends);
    EXPECT_EQ(market.Requests().size(), c.requests);
    const std::vector<Text> titles = {"甲", "乙", "丙"};
    Text expectedLog;
    // Rebuilds the log from the number of requests. For the stop at 500 that is both lines of 甲
    // but only the first of 乙, whose second line would have come after the wait ending at 600.
    for (std::size_t i = 0; i < c.requests; ++i) {
      expectedLog += "开始搜寻" + titles[i] + "的信息\r\n";
      if (i + 1 < c.requests || c.lastItemLogDone) expectedLog += "搜寻" + titles[i] + "完毕\r\n";
    }
    EXPECT_EQ(Log(), expectedLog);
    EXPECT_EQ(Page("围巾"), "earlier page");
  }
}

// Closing the window ends the page as a stop does. At 500 item 2's request has been made, so two
// are recorded and the third never follows.
TEST_F(KeywordPageTest, WindowClosedDuringTheLookupsEndsThePageUnwritten) {
  SetBoxes("模板一", "H", "[#商品排名#]", "F", "3");
  WriteFile(u8"单页生成/模板/模板一/围巾.htm", "earlier page");
  tk.At(tk.Now() + 500, [&] { tk.CloseWindow(); });
  EXPECT_FALSE(GenerateKeywordPage());
  EXPECT_EQ(market.Requests().size(), 2u);
  EXPECT_EQ(Page("围巾"), "earlier page");
}

}  // namespace
}  // namespace kes
