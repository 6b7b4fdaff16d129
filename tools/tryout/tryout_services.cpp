// The services of the try-out, kept running for a person to try the tool against, on fixed
// loopback ports: the member centre of the end-to-end tests (login form and session cookie),
// a promotion search and a marketplace of the try-out's own shop data, and the maker's site
// with the site's own notice page.
//
//   kes_tryout_services FIRST_PORT
//
// listens on FIRST_PORT (member centre), +1 (promotion search), +2 (marketplace, also serving
// the item pictures), +3 (maker site). Every keyword finds the same ten items, ordered as the
// sort choice asks; the marketplace knows their prices and buyers and draws their pictures.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/gbk.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/fake_promotion_search.h"
#include "tests/support/loopback_server.h"
#include "tests/support/notice_page.h"
#include "tests/support/promotion_page.h"

namespace {

using kes::test::FakePromotionSearch;

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
  stopRequested = 1;
}

// One item of the shop: what the promotion search sorts by and what the marketplace lists.
struct ShopItem {
  int id;
  const char* style;   // UTF-8; the title is the keyword followed by it
  const char* seller;  // UTF-8
  int priceCents;
  int sales30d;
  double commissionRate;  // per cent
  // The commission paid in the last 30 days.
  double CommissionPaid() const { return priceCents / 100.0 * sales30d * commissionRate / 100; }
};

// Chosen so that the three sort orders differ from each other and from the id order.
const std::vector<ShopItem> kShop = {
    {1001, "新款", "暖暖小铺", 3900, 860, 5.0},
    {1002, "加厚保暖", "优品生活馆", 12800, 120, 20.0},
    {1003, "简约百搭", "小鹿家居", 1990, 2300, 3.0},
    {1004, "韩版", "橙子服饰", 5900, 540, 12.0},
    {1005, "精品礼盒装", "礼遇旗舰店", 8900, 75, 30.0},
    {1006, "纯色基础款", "素色工坊", 2500, 1500, 8.0},
    {1007, "手工定制", "匠心小作坊", 16800, 40, 25.0},
    {1008, "热卖爆款", "星星百货", 4500, 980, 6.5},
    {1009, "正品包邮", "天天好货", 7500, 310, 15.0},
    {1010, "学生款", "校园小店", 990, 4100, 2.0},
};

std::string Gbk(const std::string& utf8) {
  return kes::Utf8ToGbk(utf8);
}

std::string Price(int cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
  return text;
}

// The shop in the order of the promotion search's sort key; an unknown key keeps the id order.
std::vector<ShopItem> SortedBy(const std::string& sortKey) {
  std::vector<ShopItem> items = kShop;
  auto by = [&](auto value) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const ShopItem& a, const ShopItem& b) { return value(a) > value(b); });
  };
  if (sortKey == "_totalnum") by([](const ShopItem& i) { return double(i.sales30d); });
  if (sortKey == "_commrate") by([](const ShopItem& i) { return i.commissionRate; });
  if (sortKey == "_totalfee") by([](const ShopItem& i) { return i.CommissionPaid(); });
  return items;
}

std::string PromotionAnswer(const kes::test::RecordedRequest& request) {
  const std::string keyword = FakePromotionSearch::Keyword(request);
  std::vector<kes::test::PromotionPageEntry> entries;
  for (const ShopItem& item : SortedBy(FakePromotionSearch::SortKey(request))) {
    entries.push_back({std::to_string(item.id), keyword + " " + Gbk(item.style), Gbk(item.seller)});
  }
  return kes::test::PromotionPage(entries);
}

// A square picture in the item's own colour with its id on it.
std::string PictureSvg(int id) {
  const std::string hue = std::to_string((id - 1001) * 36);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"218\" height=\"218\" "
         "viewBox=\"0 0 218 218\">"
         "<rect width=\"218\" height=\"218\" fill=\"hsl(" +
         hue +
         ",55%,45%)\"/>"
         "<circle cx=\"109\" cy=\"95\" r=\"52\" fill=\"#fff\" fill-opacity=\"0.85\"/>"
         "<text x=\"109\" y=\"186\" font-family=\"sans-serif\" font-size=\"26\" fill=\"#fff\" "
         "text-anchor=\"middle\">" +
         std::to_string(id) + "</text></svg>";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FIRST_PORT\n", argv[0]);
    return 2;
  }
  const int firstPort = std::atoi(argv[1]);
  kes::test::LoopbackServer::UseFixedPorts(firstPort);

  kes::test::FakeMemberCentre memberCentre;
  const std::string session = memberCentre.SessionCookie();

  kes::test::LoopbackServer promotionSearch;
  promotionSearch.server().Post(
      kes::test::kPromotionSearchPath, [&](const httplib::Request& req, httplib::Response& res) {
        kes::test::RecordedRequest request;
        request.target = req.target;
        request.headers = req.headers;
        const std::string page = FakePromotionSearch::CarriesCookie(request, session)
                                     ? PromotionAnswer(request)
                                     : FakePromotionSearch::LoginPage();
        res.set_content(page, "text/html; charset=gbk");
      });

  kes::test::LoopbackServer marketplace;
  const std::string marketHost = "127.0.0.1:" + std::to_string(firstPort + 2);
  // Every search lists the whole shop; each lookup finds its own entry by its id.
  std::vector<kes::test::MarketListing> listings;
  for (const ShopItem& item : kShop) {
    const std::string id = std::to_string(item.id);
    listings.push_back({id, Gbk(item.style), "http://" + marketHost + "/img/" + id + ".svg",
                        "http://" + marketHost + "/item.htm?id=" + id, Price(item.priceCents),
                        std::to_string(item.sales30d)});
  }
  const std::string resultPage = kes::test::MarketResultPage(listings);
  auto search = [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(resultPage, "text/html; charset=gbk");
  };
  marketplace.server().Get("/search", search);
  marketplace.server().Post("/search", search);
  marketplace.server().Get(
      R"(/img/(\d+)\.svg)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(PictureSvg(std::stoi(req.matches[1])), "image/svg+xml");
      });

  kes::test::LoopbackServer makerSite;
  const std::string notice = kes::test::NoticePageFor("127.0.0.1:" + std::to_string(firstPort + 3));
  auto noticePage = [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(notice, "text/html");
  };
  makerSite.server().Get("/shuoming.html", noticePage);
  // The site's root, which the window's links open: the same page, as the built site has it.
  makerSite.server().Get("/", noticePage);

  // Started in the order of their ports.
  memberCentre.Start();
  promotionSearch.Start();
  marketplace.Start();
  makerSite.Start();

  std::printf("member centre    http://%s/membersvc/index.htm\n", memberCentre.host().c_str());
  std::printf("promotion search %s\n", promotionSearch.host().c_str());
  std::printf("marketplace      %s\n", marketplace.host().c_str());
  std::printf("maker site       http://%s/shuoming.html\n", makerSite.host().c_str());
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
