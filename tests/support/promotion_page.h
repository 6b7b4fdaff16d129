#pragma once
// Result pages of the affiliate service's promotion search, in the service's list format.
#include <string>
#include <vector>

namespace kes::test {

// One result entry; every text is GBK bytes, put into the page as it stands (a title may hold
// the service's "<span>" highlighting).
struct PromotionPageEntry {
  std::string id, title, sellerNick;
};

// One entry: "list-info", the picture with its "onerror", the item link holding "id=" + id,
// the title after target="_blank">, "掌柜：" + nickname, and the "J_WangWang" that ends it.
std::string PromotionPageEntryHtml(const PromotionPageEntry& entry);
// A whole result page (GBK): a head longer than the entry marker, the entries in order, a tail.
std::string PromotionPage(const std::vector<PromotionPageEntry>& entries);

}  // namespace kes::test
