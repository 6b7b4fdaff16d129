// The maker's site as the build writes it: its pages are the source in docs/ with the
// configured maker host in place of the placeholder, byte for byte, and its notice page lets
// the program run and its pages carry their items when that host serves it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/window_creation.h"
#include "core/globals.h"
#include "core/units.h"
#include "pages/keyword_page.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "site/site_page.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/notice_page.h"
#include "tests/unit/text_test_bytes.h"

#ifndef KES_SITE_DIR
#error "KES_SITE_DIR (the site folder the build writes) is needed"
#endif

namespace kes {
namespace {

using testing_bytes::Bytes;

const std::string kConfiguredHost = KES_MAKER_SITE_HOST;
const std::string kPlaceholder = "KESTROVA_MAKER_SITE_HOST";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string BuiltNoticePage() {
  return ReadAll(std::string(KES_SITE_DIR) + "/shuoming.html");
}

// "Tavendil工作室(" + host + ")提出问题", GBK.
std::string CreditLine(const std::string& host) {
  return Bytes("54 61 76 65 6E 64 69 6C B9A4 D7F7 CAD2 28") + host +
         Bytes("29 CCE1 B3F6 CECA CCE2");
}

TEST(SitePages, AreTheSourceWithTheConfiguredMakerHostInItsOnePlace) {
  std::string expected = ReadAll(KES_NOTICE_PAGE_SOURCE);
  const std::size_t at = expected.find(kPlaceholder);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(expected.find(kPlaceholder, at + 1), std::string::npos);
  expected.replace(at, kPlaceholder.size(), kConfiguredHost);

  EXPECT_EQ(BuiltNoticePage(), expected);
  EXPECT_EQ(ReadAll(std::string(KES_SITE_DIR) + "/index.html"), expected);
  EXPECT_NE(expected.find("Kestrova2.0"), std::string::npos);
  EXPECT_NE(expected.find(CreditLine(kConfiguredHost)), std::string::npos);
  // The loopback maker sites of the tests serve the same page.
  EXPECT_EQ(test::NoticePageFor(kConfiguredHost), expected);
  // And the program asks for it at the host it was built with.
  EXPECT_EQ(Hosts().makerSiteHost, kConfiguredHost);
}

TEST(SitePages, TheHostGoesInAsBytesAndEveryByteAroundItStays) {
  struct Case {
    const char* name;
    std::string source, host, page;
  };
  // GBK characters whose trail bytes are "@", "\", "{" and "}".
  const std::string around = "\x81@\x81\\\x81{\x81}";
  const Case cases[] = {
      {"trail bytes beside it", around + kPlaceholder + around, "127.0.0.1:18480",
       around + "127.0.0.1:18480" + around},
      {"every placeholder", kPlaceholder + "|" + kPlaceholder, "h:1", "h:1|h:1"},
      {"a host taken as it stands", "(" + kPlaceholder + ")", "${host}@x", "(${host}@x)"},
      {"no placeholder inside a double-byte character", "\xB0" + kPlaceholder, "h",
       "\xB0" + kPlaceholder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(site::PageForHost(c.source, c.host), c.page) << c.name;
  }
}

class BuiltNoticePageTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    test::HeadlessWindowTest::SetUp();
    NoticePage = BuiltNoticePage();
  }
};

TEST_F(BuiltNoticePageTest, PassesTheVersionGate) {
  CheckVersion();
  EXPECT_FALSE(tk.Visible(units::标签7));
}

TEST_F(BuiltNoticePageTest, PassesTheCreditTestForTheConfiguredHost) {
  test::FakeMarketplace market;
  market.SetDefaultPage(test::MarketResultPage({{"1001", "t", "p1", "u1", "9.5", "90"}}));
  HostSettings hosts = Hosts();
  hosts.itemSearchHost = market.host();
  SetHostsForTesting(hosts);
  ASSERT_EQ(Hosts().makerSiteHost, kConfiguredHost);

  MakeFolder(u8"单页生成/模板/模板一");
  AddHiddenListRow("1001", "甲", "n1");
  CurrentKeyword = "围巾";
  Tk().SetContent(units::编辑框2, "模板一");
  Tk().SetContent(units::编辑框3, "H");
  Tk().SetContent(units::编辑框4, "<[#商品标题#] [#商品价格#]>");
  Tk().SetContent(units::编辑框5, "F");
  Tk().SetContent(units::编辑框7, "1");
  ASSERT_TRUE(GenerateKeywordPage());
  EXPECT_EQ(ReadFile(u8"单页生成/模板/模板一/围巾.htm"), "H<甲 9.5>F");
}

}  // namespace
}  // namespace kes
