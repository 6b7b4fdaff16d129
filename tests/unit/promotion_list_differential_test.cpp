// The promotion list against the parse written the plain way: one block search per entry from
// that entry's marker, each field cut from a copy of the block. The list must come out the
// same on every page, hostile shapes included. Compiled with GBK literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "collect/promotion_list.h"
#include "core/units.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/promotion_page.h"
#include "tests/unit/listed_rows.h"
#include "tests/unit/text_test_bytes.h"
#include "text/text.h"

namespace kes {
namespace {

using testing_bytes::Hex;

using test::Row;

// The rows as the parse reads when every entry searches the page afresh.
std::vector<Row> ReferenceRows(const std::string& page) {
  const Text entryMarker = "list-info";
  const std::int64_t markerLength = TextLength(entryMarker);
  std::vector<std::int64_t> positions;
  for (std::int64_t p = LocateText(page, entryMarker, 1 + markerLength); p != -1;
       p = LocateText(page, entryMarker, p + markerLength)) {
    positions.push_back(p);
  }
  std::vector<Row> rows;
  for (std::int64_t p : positions) {
    const Text block = TextBetween(page, "onerror", "J_WangWang", p);
    const Text id = TextBetween(block, "id=", "\"", 0);
    const Text rawTitle = TextBetween(block, "_blank\">", "</a>", 0);
    const Text nickname = TextBetween(block, "掌柜：", "<span", 0);
    rows.push_back({id, ReplaceText(ReplaceText(rawTitle, "<span>"), "</span>"), nickname});
  }
  return rows;
}

const std::vector<std::string> kMarkers = {
    "list-info", "onerror", "J_WangWang", "id=",    "\"",      "_blank\">",
    "</a>",      "掌柜：",  "<span",      "<span>", "</span>",
};

// Pieces that stand next to markers: two-byte characters, lone bytes of 0x80 and above (each
// shifts the character steps by one), half characters, plain ASCII.
const std::vector<std::string> kFillers = {
    "a", " ", "x1", "中", "文形", "\x80", "\xFF", "\xB0", "\xA3", "\xA3\xBA", "\xD5\xC6", "<", ">",
};

class PageMaker {
 public:
  explicit PageMaker(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  const std::string& Pick(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Below(static_cast<int>(from.size())))];
  }
  std::string Filler(int pieces) {
    std::string out;
    for (int i = 0; i < pieces; ++i) out += Pick(kFillers);
    return out;
  }
  // A marker, now and then with a byte of 0x80 or above just before it or cut short.
  std::string Marker() {
    std::string m = Pick(kMarkers);
    switch (Below(6)) {
      case 0:
        return "\xB0" + m;
      case 1:
        return m.substr(0, static_cast<std::size_t>(Below(static_cast<int>(m.size()))));
      default:
        return m;
    }
  }
  // Markers and fillers in any order.
  std::string Soup(int pieces) {
    std::string page;
    for (int i = 0; i < pieces; ++i) page += Below(2) == 0 ? Marker() : Filler(1 + Below(3));
    return page;
  }
  // An entry's pieces in the service's order, some dropped, doubled, swapped, or with a stray
  // marker or a filler put before them.
  std::string Entry(int n) {
    std::vector<std::string> pieces = {"list-info", "onerror", "id=",    std::to_string(n), "\"",
                                       "_blank\">", "题",      "<span>", "</span>",         "</a>",
                                       "掌柜：",    "店",      "<span",  "J_WangWang"};
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
      if (Below(10) == 0) std::swap(pieces[i], pieces[i + 1]);
    }
    std::string e;
    for (const std::string& piece : pieces) {
      switch (Below(10)) {
        case 0:
          continue;  // dropped
        case 1:
          e += piece;  // doubled
          break;
        case 2:
          e += Pick(kMarkers);
          break;
        case 3:
        case 4:
          e += Filler(1 + Below(2));
          break;
        default:
          break;
      }
      e += piece;
    }
    return e;
  }

 private:
  std::mt19937 random_;
};

class PromotionListDifferentialTest : public test::HeadlessWindowTest {
 protected:
  std::vector<Row> Rows() { return test::ListedRows(); }

  void ExpectSameRows(const std::string& page) {
    const std::vector<Row> expected = ReferenceRows(page);
    ASSERT_TRUE(CollectPromotionList(page)) << Hex(page);
    ASSERT_EQ(Rows(), expected) << Hex(page);
  }
};

TEST_F(PromotionListDifferentialTest, RandomPagesOfMarkersAndTwoByteCharacters) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE(seed);
    PageMaker make(seed);
    ExpectSameRows(make.Soup(make.Below(80)));
    if (HasFatalFailure()) return;
  }
}

TEST_F(PromotionListDifferentialTest, PagesOfDisturbedEntries) {
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    SCOPED_TRACE(seed);
    PageMaker make(seed);
    std::string page = make.Filler(make.Below(12));
    const int entries = make.Below(30);
    for (int n = 0; n < entries; ++n) page += make.Entry(n);
    page += make.Soup(make.Below(4));
    ExpectSameRows(page);
    if (HasFatalFailure()) return;
  }
}

// Every length of a small page ends it somewhere: inside a marker, inside a character, inside
// an entry.
TEST_F(PromotionListDifferentialTest, APageCutAtEveryLength) {
  const std::string page = "中文" + test::PromotionPage({{"1", "甲<span>乙</span>", "店一"},
                                                         {"22", "丙", "店二"},
                                                         {"333", "丁", "店三"}});
  for (std::size_t length = 0; length <= page.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectSameRows(page.substr(0, length));
    if (HasFatalFailure()) return;
  }
}

struct ShapeCase {
  const char* name;
  std::string page;
};

// The shapes that made every entry search to the end of the page, each with two-byte
// characters and lone high bytes around its markers.
std::vector<ShapeCase> HostileShapes() {
  PageMaker make(99);
  std::vector<ShapeCase> shapes;

  std::string noBlockStart = "<html><ul>";
  for (int n = 0; n < 300; ++n) {
    noBlockStart += make.Filler(make.Below(3)) + "list-info id=" + std::to_string(n) +
                    "\" _blank\">题</a>掌柜：店<span J_WangWang" + make.Filler(make.Below(3));
  }
  shapes.push_back({"no onerror anywhere", noBlockStart});

  std::string shared = "<html><ul>";
  for (int n = 0; n < 300; ++n) shared += "list-info" + make.Filler(make.Below(4));
  shared += "onerror id=7\" _blank\">共<span>享</span>" + make.Filler(200) + "</a>掌柜：" +
            make.Filler(20) + "<span" + make.Filler(300) + "J_WangWang";
  shapes.push_back({"one block shared by every entry", shared});

  std::string toTheEnd = "<html><ul>";
  for (int n = 0; n < 300; ++n) {
    toTheEnd += "list-info" + make.Filler(make.Below(3)) + "onerror id=" + std::to_string(n) +
                "\" _blank\">" + make.Filler(1 + make.Below(4)) + "掌柜：" + make.Filler(2);
  }
  toTheEnd += "</a><span J_WangWang";
  shapes.push_back({"titles that run to the end of the page", toTheEnd});

  std::string noTitleEnd = "<html><ul>";
  for (int n = 0; n < 300; ++n) {
    noTitleEnd += "list-info onerror id=" + std::to_string(n) + "\" _blank\">" +
                  make.Filler(1 + make.Below(4)) + "掌柜：x" + make.Filler(make.Below(3));
  }
  noTitleEnd += "J_WangWang";
  shapes.push_back({"titles and nicknames that find no end", noTitleEnd});

  // A high byte before a marker makes the scan step over the marker's first byte, and the same
  // bytes found again after the next ASCII byte count.
  std::string shifted = "<html><ul>";
  for (int n = 0; n < 200; ++n) {
    shifted += make.Pick({"\xB0", "中", "", " "}) + "list-info" + make.Pick({"\xB0", "中", ""}) +
               "onerror" + make.Pick({"\xB0", "中", ""}) + "id=" + std::to_string(n) + "\"" +
               make.Pick({"\xB0", ""}) + "_blank\">题" + make.Pick({"\xB0", "中", ""}) + "</a>" +
               make.Pick({"\xB0", "\xD5", ""}) + "掌柜：店" + make.Pick({"\xB0", ""}) + "<span" +
               make.Pick({"\xB0", "中", ""}) + "J_WangWang";
  }
  shapes.push_back({"two-byte characters and lone high bytes next to every marker", shifted});

  std::string cut = test::PromotionPage({{"1", "a", "x"}, {"2", "b", "y"}});
  cut += "list-info onerror id=3\" _blank\">c</a>掌柜";
  shapes.push_back({"a marker cut at the end", cut});
  shapes.push_back({"a block end cut at the end", cut + "：z<span J_Wang"});
  return shapes;
}

TEST_F(PromotionListDifferentialTest, HostileShapes) {
  for (const ShapeCase& c : HostileShapes()) {
    SCOPED_TRACE(c.name);
    ExpectSameRows(c.page);
  }
}

}  // namespace
}  // namespace kes
