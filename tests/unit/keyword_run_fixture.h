#pragma once
// The keyword run on the in-memory toolkit against the loopback member centre, promotion search
// and marketplace. A user who has logged in, chosen the first sort item, typed an item count and
// selected the template "测试" in the program's own folder. Compiled with GBK literals; the
// tool's fixed texts are stated below as bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/units.h"
#include "platform/cookie_jar.h"
#include "platform/settings.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/fake_promotion_search.h"
#include "tests/support/headless_fixture.h"

namespace kes::test {

// The run's texts, GBK.
namespace gbk {
inline const std::string kNoKeywords =
    "\xc7\xeb\xca\xe4\xc8\xeb\xb2\xe9\xd1\xaf\xb9\xd8\xbc\xfc\xb4\xca";  // 请输入查询关键词
inline const std::string kNotLoggedIn =
    "\xc7\xeb\xb5\xc7\xc2\xbd\xb0\xa2\xc0\xef\xc2\xe8\xc2\xe8";  // 请登陆阿里妈妈
inline const std::string kNoCount =
    "\xc7\xeb\xca\xe4\xc8\xeb\xc9\xfa\xb3\xc9\xb1\xa6\xb1\xb4\xb5\xc4\xca\xfd\xc1\xbf";  // 请输入生成宝贝的数量
inline const std::string kUpgrade =
    "\xc8\xed\xbc\xfe\xd2\xd1\xc9\xfd\xbc\xb6\xa3\xac\xc7\xeb\xcf\xc2\xd4\xd8\xd7\xee\xd0\xc2\xb0"
    "\xe6"
    "\xb1\xbe\xa1\xa3";                              // 软件已升级，请下载最新版本。
inline const std::string kNow = "\xd5\xfd\xd4\xda";  // 正在
inline const std::string kSearching = "\xcb\xd1\xd1\xb0\xa1\xa3\xa1\xa3\xa1\xa3";  // 搜寻。。。
inline const std::string kSearched = "\xcb\xd1\xd1\xb0\xcd\xea\xb1\xcf";           // 搜寻完毕
inline const std::string kLookups =
    "\xbf\xaa\xca\xbc\xcb\xd1\xd1\xb0\xb5\xa5\xb8\xf6\xb1\xa6\xb1\xb4\xd0\xc5\xcf\xa2\xa1\xa3\xa1"
    "\xa3"
    "\xa1\xa3\xa1\xa3";  // 开始搜寻单个宝贝信息。。。。
inline const std::string kMadeKeyword = "\xc9\xfa\xb3\xc9\xb9\xd8\xbc\xfc\xb4\xca";  // 生成关键词
inline const std::string kDone = "\xcd\xea\xb1\xcf";                                 // 完毕
inline const std::string kFailed =
    "\xcc\xed\xbc\xd3\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xb0\xb4\xd5\xfd\xc8\xb7\xb7\xbd\xb7\xa8\xb2"
    "\xd9"
    "\xd7\xf7";  // 添加失败，请按正确方法操作
// The items of 组合框1.
inline const std::string kBySales = "\xb0\xb4\xcf\xfa\xc1\xbf\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7";
inline const std::string kByRate =
    "\xb0\xb4\xd3\xb6\xbd\xf0\xb1\xc8\xc2\xca\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7";
inline const std::string kByFee =
    "\x33\x30\xcc\xec\xd6\xa7\xb3\xf6\xd3\xb6\xbd\xf0\xd3\xc9\xb8\xdf\xb5\xbd\xb5\xd7";
// The item lookup's lines: 开始搜寻 title 的信息, 搜寻 title 完毕.
inline const std::string kLookingUp = "\xbf\xaa\xca\xbc\xcb\xd1\xd1\xb0";
inline const std::string kOfItem = "\xb5\xc4\xd0\xc5\xcf\xa2";
inline const std::string kSearch = "\xcb\xd1\xd1\xb0";
// Keywords.
inline const std::string kWool = "\xd1\xf2\xc3\xab";   // 羊毛
inline const std::string kCap = "\xc3\xde\xc3\xb1";    // 棉帽
inline const std::string kScarf = "\xce\xa7\xbd\xed";  // 围巾
}  // namespace gbk

inline constexpr const char* kCrLf = "\r\n";

// The waits of one keyword that is not skipped, in virtual milliseconds: 200 after the request,
// the list's plain 200 ms pause, 500, 200, then 400 per item and 100 after the page.
inline std::int64_t KeywordMs(int items) {
  return 200 + 200 + 500 + 200 + 400 * items + 100;
}
inline constexpr std::int64_t kBeforeChecksMs = 500;

// The expected log pieces of one keyword (the default entries: titles keyword-1, ...).
inline std::string SearchingLine(const std::string& sortItem) {
  return gbk::kNow + sortItem + gbk::kSearching + kCrLf;
}
inline std::string ListLines() {
  return gbk::kSearched + kCrLf + gbk::kLookups + kCrLf;
}
inline std::string ItemLines(const std::string& keyword, int item) {
  const std::string title = keyword + "-" + std::to_string(item);
  return gbk::kLookingUp + title + gbk::kOfItem + kCrLf + gbk::kSearch + title + gbk::kDone + kCrLf;
}
inline std::string PageLine(const std::string& keyword) {
  return gbk::kMadeKeyword + "\"" + keyword + ".htm\"" + gbk::kDone;
}
inline std::string FullKeyword(const std::string& keyword, int items,
                               const std::string& sortItem = gbk::kBySales) {
  std::string log = SearchingLine(sortItem) + ListLines();
  for (int i = 1; i <= items; ++i) log += ItemLines(keyword, i);
  return log + PageLine(keyword);
}
// The page the template gives for a keyword with the default entries.
inline std::string ExpectedPage(const std::string& keyword, int items) {
  std::string page = "<h1>" + keyword + "</h1>";
  for (int i = 1; i <= items; ++i) {
    const std::string n = std::to_string(i);
    page +=
        "<li>" + n + " " + keyword + "-" + n + " " + n + ".50 " + std::to_string(10 * i) + "</li>";
  }
  return page + "<p>end</p>";
}

class KeywordRunTest : public HeadlessWindowTest {
 protected:
  static constexpr const char* kMakerHost = "maker.example";

  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(name);
    HeadlessWindowTest::SetUp();
    centre.Start();
    HostSettings hosts;
    hosts.memberCentreHost = centre.host();
    hosts.promotionSearchHost = search.host();
    hosts.itemSearchHost = market.host();
    hosts.makerSiteHost = kMakerHost;
    SetHostsForTesting(hosts);
    NoticePage = "<p>Tavendil工作室(" + std::string(kMakerHost) + ")提出问题</p>";

    // Every default entry of the promotion search (ids 1001, 1002, ...) is listed.
    std::vector<MarketListing> listings;
    for (int i = 1; i <= 9; ++i) {
      const std::string n = std::to_string(i);
      listings.push_back({std::to_string(1000 + i), "t" + n, "http://img.example/" + n + ".jpg",
                          "http://item.example/" + n, n + ".50", std::to_string(10 * i)});
    }
    market.SetDefaultPage(MarketResultPage(listings));

    WriteFile(u8"单页生成/模板/测试/模板文件.htm",
              "<h1>[#关键词#]</h1>[#商品循环开始#]<li>[#商品排名#] [#商品标题#] [#商品价格#] "
              "[#商品销售量#]</li>[#商品循环结束#]<p>end</p>");
    tk.ListBoxAddItem(units::列表框1, "测试");
    tk.ListBoxSelect(units::列表框1, 0);

    LogIn();
    tk.UserChooseComboItem(units::组合框1, 0);
    tk.Type(units::编辑框7, "2");
    tk.CloseInfoBoxesAfter(0);
  }

  // What the login browser holds once the user has logged in there.
  void LogIn() {
    centre.StoreSessionCookie();
    tk.SetViewerAddress(units::超文本浏览框1, centre.PageUrl());
  }

  void TypeKeywords(const std::string& list) { tk.SetContent(units::编辑框1, list); }

  // Clicks 开始生成 and gives the virtual time the run took.
  std::int64_t Run() {
    const std::int64_t start = tk.Now();
    tk.Click(units::按钮1);
    return tk.Now() - start;
  }
  std::int64_t RunStart() const { return tk.Now(); }

  std::string Log() const { return tk.StoredContent(units::编辑框8); }

  std::filesystem::path PagePath(const std::string& keyword) const {
    return GbkPath("单页生成\\模板\\测试\\" + keyword + ".htm");
  }
  bool PageExists(const std::string& keyword) const {
    return std::filesystem::exists(PagePath(keyword));
  }
  std::string PageBytes(const std::string& keyword) const { return ReadFileAt(PagePath(keyword)); }

  // The keywords of the promotion searches made so far, in order.
  std::vector<std::string> SearchedKeywords() const {
    std::vector<std::string> keywords;
    for (const RecordedRequest& r : search.Requests()) {
      keywords.push_back(FakePromotionSearch::Keyword(r));
    }
    return keywords;
  }
  std::vector<std::string> SortKeys() const {
    std::vector<std::string> keys;
    for (const RecordedRequest& r : search.Requests())
      keys.push_back(FakePromotionSearch::SortKey(r));
    return keys;
  }

  FakeMemberCentre centre;
  FakePromotionSearch search{centre.SessionCookie()};
  FakeMarketplace market;

 private:
};

}  // namespace kes::test
