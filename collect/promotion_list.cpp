#include "collect/promotion_list.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/units.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The next occurrence of one marker in the page, carried from entry to entry.
//
// Every search of the page starts on a character step of one and the same scan: the entry
// markers are found by steps from byte 10 on, and each marker is ASCII or whole two-byte
// characters, so the byte after any marker found there begins a step of that scan too. Along
// one scan, the occurrence found from a start is the first one from every later start up to
// it, so the page is searched again only once an entry starts past the occurrence found last.
// The starts only grow from entry to entry, so no byte is searched twice for one marker.
class MarkerScan {
 public:
  MarkerScan(std::string_view page, std::string_view marker) : page_(page), marker_(marker) {}

  // The 0-based position of the first occurrence at or after `from` that ends by `end`.
  std::size_t Find(std::size_t from, std::size_t end) {
    if (!searched_ || from < from_ || (hit_ != kNone && from > hit_)) {
      const std::int64_t at = LocateText(page_, marker_, static_cast<std::int64_t>(from) + 1);
      from_ = from;
      hit_ = at == -1 ? kNone : static_cast<std::size_t>(at - 1);
      searched_ = true;
    }
    return hit_ != kNone && hit_ + marker_.size() <= end ? hit_ : kNone;
  }

  std::size_t size() const { return marker_.size(); }

 private:
  std::string_view page_;
  std::string_view marker_;
  bool searched_ = false;
  std::size_t from_ = 0;
  std::size_t hit_ = kNone;
};

// A part [begin, end) of the page.
struct Span {
  std::size_t begin = 0, end = 0;
};

// TextBetween on the part of the page that `within` marks, read in place. The part begins on a
// step of the page's scan, so its own steps are the page's, and a marker counts only when it
// lies wholly inside the part.
Span Between(MarkerScan& left, MarkerScan& right, Span within) {
  const std::size_t l = left.Find(within.begin, within.end);
  if (l == kNone) return {};
  const std::size_t after = l + left.size();
  const std::size_t r = right.Find(after, within.end);
  if (r == kNone) return {};
  return {after, r};
}

struct EntryFields {
  std::string_view id, rawTitle, nickname;
};

class EntryReader {
 public:
  explicit EntryReader(std::string_view page) : page_(page) {}

  // `marker` is the 0-based position of the entry's "list-info".
  EntryFields Read(std::size_t marker) {
    const Span block = Between(blockStart_, blockEnd_, {marker, page_.size()});
    // An empty block has no fields; skipping its searches keeps the starts growing.
    if (block.begin == block.end) return {};
    return {View(Between(idStart_, idEnd_, block)), View(Between(titleStart_, titleEnd_, block)),
            View(Between(nickStart_, nickEnd_, block))};
  }

 private:
  std::string_view View(Span s) const { return page_.substr(s.begin, s.end - s.begin); }

  std::string_view page_;
  MarkerScan blockStart_{page_, "onerror"}, blockEnd_{page_, "J_WangWang"};
  MarkerScan idStart_{page_, "id="}, idEnd_{page_, "\""};
  MarkerScan titleStart_{page_, "_blank\">"}, titleEnd_{page_, "</a>"};
  MarkerScan nickStart_{page_, "掌柜："}, nickEnd_{page_, "<span"};
};

// Entries in a row that read the same fields: commonly every entry that shares one block.
struct EntryRun {
  EntryFields fields;
  std::size_t count = 0;
};

bool SameView(std::string_view a, std::string_view b) {
  return a.data() == b.data() && a.size() == b.size();
}

bool SameFields(const EntryFields& a, const EntryFields& b) {
  return SameView(a.id, b.id) && SameView(a.rawTitle, b.rawTitle) &&
         SameView(a.nickname, b.nickname);
}

// Every entry's fields, in page order; false once their bytes pass the limit.
bool ReadEntries(std::string_view page, std::vector<EntryRun>& runs) {
  const std::string_view entryMarker = "list-info";
  const std::int64_t markerLength = TextLength(entryMarker);
  EntryReader reader(page);
  std::size_t bytes = 0;
  // The result page's own head never holds an entry, so the scan starts one marker length in.
  for (std::int64_t p = LocateText(page, entryMarker, 1 + markerLength); p != -1;
       p = LocateText(page, entryMarker, p + markerLength)) {
    const EntryFields fields = reader.Read(static_cast<std::size_t>(p - 1));
    bytes += kPromotionRowCost + fields.id.size() + fields.rawTitle.size() + fields.nickname.size();
    if (bytes > kPromotionRowsLimit) return false;
    if (runs.empty() || !SameFields(runs.back().fields, fields)) runs.push_back({fields, 0});
    ++runs.back().count;
  }
  return true;
}

}  // namespace

bool CollectPromotionList(const Text& page) {
  // Read whole before the list is touched, so that a page beyond the limit adds no row at all.
  std::vector<EntryRun> runs;
  const bool fits = ReadEntries(page, runs);
  if (!fits) runs.clear();

  Tk().ListViewClear(units::超级列表框1);
  for (const EntryRun& run : runs) {
    const EntryFields& e = run.fields;
    const Text id(e.id);
    // The service marks the keyword inside titles; the marks must not reach the pages.
    const Text title = ReplaceText(ReplaceText(e.rawTitle, "<span>"), "</span>");
    const Text nickname(e.nickname);
    for (std::size_t i = 0; i < run.count; ++i) {
      const int row = Tk().ListViewInsertRow(units::超级列表框1);
      Tk().ListViewSetCell(units::超级列表框1, row, 0, id);
      Tk().ListViewSetCell(units::超级列表框1, row, 1, title);
      Tk().ListViewSetCell(units::超级列表框1, row, 2, nickname);
    }
  }

  Tk().SleepMs(200);
  return fits;
}

}  // namespace kes
