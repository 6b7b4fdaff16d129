// One item looked up on a loopback marketplace. Compiled with GBK literals.
#include "collect/item_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/units.h"
#include "platform/settings.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/unit/text_test_bytes.h"

namespace kes {
namespace {

using testing_bytes::Bytes;
using testing_bytes::Hex;

// What a lookup takes from the result page, as opposed to the id, title and seller, which come
// from the list row. The defaulted comparison lets one EXPECT_EQ check all four.
struct Fields {
  std::string picture, url, price, sales;
  bool operator==(const Fields&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Hex keeps GBK bytes
// legible whatever the encoding of the terminal.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{" << Hex(f.picture) << " | " << Hex(f.url) << " | " << Hex(f.price) << " | "
      << Hex(f.sales) << "}";
}

Fields Of(const ItemRecord& r) {
  return {r.PictureUrl, r.ItemUrl, r.Price, r.Sales30d};
}

// Derives every value from the tag, so a wrong field shows which listing it came from: tag "7"
// gives price "7.50" and sales "700".
test::MarketListing Listing(const std::string& nid, const std::string& tag) {
  return {nid,
          "title " + tag,
          "http://img.example/" + tag + ".jpg",
          "http://item.example/" + tag,
          tag + ".50",
          tag + "00"};
}

// Must stay in step with Listing(): these are the values a lookup should bring back for the same
// tag.
Fields FieldsOf(const std::string& tag) {
  return {"http://img.example/" + tag + ".jpg", "http://item.example/" + tag, tag + ".50",
          tag + "00"};
}

class ItemLookupTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    test::HeadlessWindowTest::SetUp();
    // Starts from the current settings so that only the search host changes.
    HostSettings hosts = Hosts();
    hosts.itemSearchHost = market.host();
    SetHostsForTesting(hosts);
  }

  test::FakeMarketplace market;
};

TEST_F(ItemLookupTest, TakesTheFourFieldsOfTheItemsEntry) {
  AddHiddenListRow("1001", "羊毛围巾", "shopA");
  // The wanted item stands second, so taking whatever entry comes first would fail the test.
  market.SetDefaultPage(test::MarketResultPage({Listing("999", "9"), Listing("1001", "1")}));

  const auto before = tk.Now();
  const ItemRecord r = LookUpItem(1);

  EXPECT_EQ(r.ItemId, "1001");
  // The title is the row's own; the page calls this item "title 1".
  EXPECT_EQ(r.Title, "羊毛围巾");
  EXPECT_EQ(r.SellerNick, "shopA");
  EXPECT_EQ(Of(r), FieldsOf("1"));
  EXPECT_EQ(r.Rank, 1);
  // Two waits of 200 ms; the request itself takes no virtual time.
  EXPECT_EQ(tk.Now() - before, 400);

  const auto requests = market.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "");
  // The title's GBK bytes are the query, unencoded by the tool.
  EXPECT_EQ(Hex(market.Queries()[0]), "D1 F2 C3 AB CE A7 BD ED");

  // "开始搜寻" title "的信息" CR LF, then "搜寻" title "完毕" CR LF.
  EXPECT_EQ(Hex(Tk().Content(units::编辑框8)),
            Hex(Bytes("BFAACABCCBD1D1B0 D1F2C3ABCEA7BDED B5C4D0C5CFA2 0D0A"
                      "CBD1D1B0 D1F2C3ABCEA7BDED CDEAB1CF 0D0A")));
}

// The first event falls in the wait from 0 to 200 ms, the second in the one from 200 to 400 ms.
// Both see only the opening line, so the closing line is written after the second wait.
TEST_F(ItemLookupTest, LogLinesFrameTheRequestAndTheWaitsLetEventsRun) {
  AddHiddenListRow("1", "t", "n");
  const std::string start = "开始搜寻t的信息\r\n";
  std::vector<std::string> logSeen;
  // Events run in both waits; the log shows how far the lookup has come.
  tk.After(100, [&] { logSeen.push_back(Tk().Content(units::编辑框8)); });
  tk.After(300, [&] { logSeen.push_back(Tk().Content(units::编辑框8)); });
  LookUpItem(1);
  EXPECT_EQ(logSeen, (std::vector<std::string>{start, start}));
  EXPECT_EQ(Tk().Content(units::编辑框8), start + "搜寻t完毕\r\n");
}

// Equal titles give equal queries and the same page, so only the row's id can tell the two items
// apart. Two recorded queries show that the first answer is not reused.
TEST_F(ItemLookupTest, RankIsTheItemNumberAndEachLookupRequestsAgain) {
  AddHiddenListRow("1", "same", "a");
  AddHiddenListRow("2", "same", "b");
  market.SetDefaultPage(test::MarketResultPage({Listing("1", "1"), Listing("2", "2")}));
  const ItemRecord first = LookUpItem(1);
  const ItemRecord second = LookUpItem(2);
  EXPECT_EQ(first.Rank, 1);
  EXPECT_EQ(second.Rank, 2);
  EXPECT_EQ(Of(second), FieldsOf("2"));
  EXPECT_EQ(market.Queries(), (std::vector<std::string>{"same", "same"}));
}

TEST_F(ItemLookupTest, QueryCarriesTheTitleAsTyped) {
  AddHiddenListRow("1", "围巾 red&size=L", "n");
  LookUpItem(1);
  ASSERT_EQ(market.Requests().size(), 1u);
  // Nothing of the title is escaped: "&" starts another parameter as it stands.
  EXPECT_EQ(market.Queries()[0], "围巾 red&size=L");
}

struct EntryCase {
  const char* name;
  std::string id;
  std::string page;
  Fields fields;
};

// Wraps the inner text between the id and the closing 如实描述, the stretch in which the fields are
// looked for.
std::string Entry(const std::string& nid, const std::string& inner) {
  return "<div nid=\"" + nid + "\">" + inner + "如实描述</div>";
}

// Holds the markers of all four fields. The picture ends before "_210x210", the price lies between
// "￥" and "<em>", and the sales count between "最近30天 " and "人付款", which gives "P.jpg", "U", "9.9"
// and "7".
const std::string kFull =
    "<img data-ks-lazyload=\"P.jpg_210x210.jpg\"><a traceNum=\"2\" href=\"U\" class=\"t\">"
    "<b class=\"price\">￥9.9<em></em></b> 最近30天 7人付款 ";

// Pins down how literally the markers are matched. The blank after 最近30天 belongs to its marker:
// with two blanks the second lands in the value as " 12", and with none, or a full-width one, the
// field stays empty. Each field is found on its own, so one missing marker does not disturb the
// others, but without the closing 如实描述 all four are empty.
TEST_F(ItemLookupTest, EntryAndFieldEdges) {
  const std::vector<EntryCase> cases = {
      {"full entry", "123", Entry("123", kFull), {"P.jpg", "U", "9.9", "7"}},
      {"an earlier id that begins with the wanted id supplies the fields", "123",
       test::MarketResultPage({Listing("1234", "4"), Listing("123", "3")}), FieldsOf("4")},
      {"an item listed twice: the first listing counts", "123",
       test::MarketResultPage({Listing("123", "1"), Listing("123", "2")}), FieldsOf("1")},
      {"no _210x210 after the picture marker",
       "5",
       Entry("5",
             "<img data-ks-lazyload=\"P.jpg\"><a traceNum=\"2\" href=\"U\" class=\"t\">"
             "price\">￥1<em> 最近30天 2人付款"),
       {"", "U", "1", "2"}},
      {"最近30天 followed by two blanks keeps the second",
       "5",
       Entry("5", "最近30天  12人付款"),
       {"", "", "", " 12"}},
      {"最近30天 followed directly by the count",
       "5",
       Entry("5", "最近30天12人付款"),
       {"", "", "", ""}},
      {"最近30天 followed by a full-width blank",
       "5",
       Entry("5", "最近30天　12人付款"),
       {"", "", "", ""}},
      {"fields after 如实描述 are not taken",
       "5",
       "<div nid=\"5\">如实描述" + kFull + "</div>",
       {"", "", "", ""}},
      {"price with an ASCII yen sign is not taken",
       "5",
       Entry("5",
             "price\">\xA5"
             "1<em>"),
       {"", "", "", ""}},
      {"a right marker missing leaves only its field empty",
       "5",
       Entry("5", "price\">￥1 最近30天 3人付款"),
       {"", "", "", "3"}},
      {"no 如实描述 after the id", "5", "<div nid=\"5\">" + kFull + "</div>", {"", "", "", ""}},
      {"an id the page does not hold", "6", Entry("5", kFull), {"", "", "", ""}},
  };
  // One row serves all the cases. Its title stays empty, since the outcome depends on the id and
  // the page alone.
  AddHiddenListRow("", "", "");
  int row = 0;
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Items are numbered from 1 and list rows from 0, so this sets the id that LookUpItem(1)
    // reads.
    Tk().ListViewSetCell(units::超级列表框1, row, 0, c.id);
    market.SetDefaultPage(c.page);
    EXPECT_EQ(Of(LookUpItem(1)), c.fields);
  }
}

TEST_F(ItemLookupTest, FailedRequestGivesEmptyFieldsAndBothLines) {
  HostSettings hosts = Hosts();
  // Replaces the host chosen in SetUp with a port that refuses connections, so the request fails
  // without waiting for a timeout.
  hosts.itemSearchHost = "127.0.0.1:" + std::to_string(test::RefusedPort());
  SetHostsForTesting(hosts);
  AddHiddenListRow("1001", "围巾", "shopA");

  const auto before = tk.Now();
  const ItemRecord r = LookUpItem(1);
  EXPECT_EQ(Of(r), (Fields{}));
  EXPECT_EQ(r.Title, "围巾");
  EXPECT_EQ(r.Rank, 1);
  // A failed request shortens nothing: both 200 ms waits still run, and the closing line is still
  // logged.
  EXPECT_EQ(tk.Now() - before, 400);
  EXPECT_EQ(Tk().Content(units::编辑框8), "开始搜寻围巾的信息\r\n搜寻围巾完毕\r\n");
}

// The list has one row and item 2 is asked for, so id, title and seller read as empty texts. The
// lookup goes on regardless: it sends a request with an empty query and keeps the number it was
// given as the rank.
TEST_F(ItemLookupTest, RowBeyondTheListSearchesEmptyAndTakesTheFirstListedItem) {
  AddHiddenListRow("1001", "围巾", "shopA");
  market.SetDefaultPage(test::MarketResultPage({Listing("777", "7"), Listing("1001", "1")}));

  const ItemRecord r = LookUpItem(2);
  EXPECT_EQ(r.ItemId, "");
  EXPECT_EQ(r.Title, "");
  EXPECT_EQ(r.SellerNick, "");
  EXPECT_EQ(r.Rank, 2);
  // An empty id matches at the first entry on the page, here 777, so the fields are those of tag
  // "7", with price "7.50", and not those of the row's own item 1001.
  EXPECT_EQ(Of(r), FieldsOf("7"));
  const auto requests = market.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/search?q=");
  EXPECT_EQ(Tk().Content(units::编辑框8), "开始搜寻的信息\r\n搜寻完毕\r\n");
}

}  // namespace
}  // namespace kes
