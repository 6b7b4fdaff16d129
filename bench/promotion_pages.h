#pragma once
// Result pages of the promotion search for the benchmarks: an ordinary page, and the shapes
// that once made every entry search on to the end of the page. GBK bytes written as escapes.
#include <map>
#include <string>
#include <utility>

namespace kes::bench {

inline const std::string kShopkeeper = "\xD5\xC6\xB9\xF1\xA3\xBA";  // with its full-width colon

enum Shape : int {
  kOrdinary,        // entry after entry, each with its own block
  kNoBlockStart,    // no "onerror" anywhere: every block search finds nothing
  kSharedBlock,     // every entry takes the one block that fills the second half of the page
  kBlocksToTheEnd,  // no "</a>" and one "J_WangWang" at the very end: every block runs to it
  kTitlesToTheEnd,  // as before with a "</a>" at the end: every title runs to it, so the rows
                    // pass the limit and the page is refused at every size
  kBackToBack,      // nothing but entry markers: the most rows a page can make
};

inline const char* ShapeName(int shape) {
  switch (shape) {
    case kOrdinary:
      return "ordinary";
    case kNoBlockStart:
      return "no_onerror";
    case kSharedBlock:
      return "shared_block";
    case kBlocksToTheEnd:
      return "blocks_to_the_end";
    case kTitlesToTheEnd:
      return "titles_to_the_end";
    default:
      return "back_to_back";
  }
}

// Two-byte characters of the first level of GB 2312, in a fixed order.
inline std::string Chinese(int count, int seed) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out.push_back(static_cast<char>(0xB0 + (seed + 7 * i) % 0x28));
    out.push_back(static_cast<char>(0xA1 + (seed + 13 * i) % 0x5E));
  }
  return out;
}

inline std::string Entry(int shape, int n) {
  const std::string id = std::to_string(500000000 + n);
  std::string e = "<li class=\"list-info\">";
  if (shape == kSharedBlock) return e + Chinese(20, n) + "</li>\r\n";
  if (shape != kNoBlockStart) e += "<img src=\"/p/" + id + ".jpg\" onerror=\"e(this)\">";
  e += "<a href=\"/item.htm?id=" + id + "\" target=\"_blank\">" + Chinese(12, n) + "<span>" +
       Chinese(2, n + 1) + "</span>";
  if (shape == kOrdinary || shape == kNoBlockStart) e += "</a>";
  e += "</p><p>" + kShopkeeper + Chinese(3, n) + "<span class=\"";
  if (shape == kOrdinary || shape == kNoBlockStart) e += "J_WangWang";
  return e + "\"></span></p></li>\r\n";
}

// A page of about `size` bytes.
inline std::string Page(int shape, std::size_t size) {
  if (shape == kBackToBack) {
    std::string page = "<html><ul>";
    while (page.size() + 9 <= size) page += "list-info";
    return page;
  }
  std::string page = "<html><head><title>" + Chinese(4, 0) + "</title></head><body><ul>\r\n";
  const std::size_t entriesEnd = shape == kSharedBlock ? size / 2 : size - 64;
  for (int n = 0; page.size() < entriesEnd; ++n) page += Entry(shape, n);
  if (shape == kSharedBlock) {
    page += "<img onerror=\"e(this)\"><a href=\"/item.htm?id=1\" target=\"_blank\">" +
            Chinese(12, 1) + "</a>" + kShopkeeper + Chinese(3, 1) + "<span>";
    for (int n = 0; page.size() + 200 < size; ++n) page += "<p>" + Chinese(40, n) + "</p>\r\n";
  }
  if (shape == kTitlesToTheEnd) page += "</a>";
  if (shape != kOrdinary && shape != kNoBlockStart) page += "<span class=\"J_WangWang\"></span>";
  page += "</ul></body></html>\r\n";
  return page;
}

inline const std::string& CachedPage(int shape, std::size_t size) {
  static std::map<std::pair<int, std::size_t>, std::string> pages;
  std::string& page = pages[{shape, size}];
  if (page.empty()) page = Page(shape, size);
  return page;
}

}  // namespace kes::bench
