/*
 * Builds search result pages as GBK byte strings, wrapping a fixed head and tail around one
 * fragment per entry.
 */
#include "tests/support/promotion_page.h"

namespace kes::test {
namespace {
const std::string kShopkeeper = "\xD5\xC6\xB9\xF1\xA3\xBA";  // 掌柜： (full-width colon), GBK
}  // namespace

// Nothing is escaped, so markup in a title stays markup. An id of 12 gives "id=12" followed
// directly by the closing quote of the href.
std::string PromotionPageEntryHtml(const PromotionPageEntry& e) {
  return "<li class=\"list-info\">\r\n"
         "<div class=\"pic\"><img src=\"http://img.example/pic.jpg\" onerror=\"imgError(this)\" />"
         "</div>\r\n"
         "<p class=\"title\"><a href=\"http://item.taobao.com/item.htm?id=" +
         e.id + "\" target=\"_blank\">" + e.title +
         "</a></p>\r\n"
         "<p class=\"seller\">" +
         kShopkeeper + e.sellerNick +
         "<span class=\"J_WangWang\" data-nick=\"\"></span></p>\r\n"
         "</li>\r\n";
}

std::string PromotionPage(const std::vector<PromotionPageEntry>& entries) {
  std::string page =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\" /><title>promotion</title></head>\r\n"
      "<body><ul class=\"result-list\">\r\n";
  // With no entries the page still has its head, an empty list and its tail.
  for (const PromotionPageEntry& e : entries) page += PromotionPageEntryHtml(e);
  page += "</ul></body></html>\r\n";
  return page;
}

}  // namespace kes::test
