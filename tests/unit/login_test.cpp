// The login test and the login button, on the in-memory toolkit against a loopback member
// centre. Compiled with GBK literals.
#include "collect/login.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "collect/http_request.h"
#include "core/units.h"
#include "platform/cookie_jar.h"
#include "platform/settings.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/headless_fixture.h"

namespace kes {
namespace {

class LoginTest : public test::HeadlessWindowTest {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    HeadlessWindowTest::SetUp();
    // "退出" only inside a comment of the page source.
    centre.server().server().Get(
        "/comment.htm", [](const httplib::Request&, httplib::Response& res) {
          res.set_content("<html><!-- \xCD\xCB\xB3\xF6 --></html>", "text/html");
        });
    centre.server().server().Post(
        "/comment.htm", [](const httplib::Request&, httplib::Response& res) {
          res.set_content("<html><!-- \xCD\xCB\xB3\xF6 --></html>", "text/html");
        });
    centre.Start();
    HostSettings hosts = Hosts();
    hosts.memberCentreHost = centre.host();
    SetHostsForTesting(hosts);
  }

  // What the browser keeps once the user has logged in there.
  void BrowserLogsIn() { centre.StoreSessionCookie(); }

  test::FakeMemberCentre centre;
};

TEST_F(LoginTest, BeforeTheFirstLoginClickTheBrowserShowsNothingAndNobodyIsLoggedIn) {
  ASSERT_EQ(tk.ViewerAddress(units::超文本浏览框1), "");
  BrowserLogsIn();  // even a session cookie does not help: there is no page to ask again
  EXPECT_FALSE(IsLoggedIn());
  EXPECT_TRUE(centre.Requests().empty());
}

TEST_F(LoginTest, TheShownPageIsAskedForAgainWithPostInTheBrowsersSession) {
  tk.SetViewerAddress(units::超文本浏览框1, centre.PageUrl());
  EXPECT_FALSE(IsLoggedIn());  // the login form: no "退出" in it

  BrowserLogsIn();
  centre.ClearRequests();
  EXPECT_TRUE(IsLoggedIn());
  const auto requests = centre.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, test::kMemberCentrePath);
  EXPECT_TRUE(centre.CarriesSession(requests[0]));
}

TEST_F(LoginTest, AnyPageWhoseSourceHoldsTheLogoutWordCounts) {
  tk.SetViewerAddress(units::超文本浏览框1, centre.Url("/comment.htm"));
  EXPECT_TRUE(IsLoggedIn());
}

TEST_F(LoginTest, ALogoutEndsTheLogin) {
  BrowserLogsIn();
  tk.SetViewerAddress(units::超文本浏览框1, centre.PageUrl());
  ASSERT_TRUE(IsLoggedIn());
  HttpRequest(centre.Url(test::kMemberLogoutPath), "POST");
  EXPECT_TRUE(CookieJar::Session().All().empty());
  EXPECT_FALSE(IsLoggedIn());
}

TEST_F(LoginTest, AnUnreachablePageIsNotALogin) {
  tk.SetViewerAddress(units::超文本浏览框1,
                      "http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/");
  EXPECT_FALSE(IsLoggedIn());
}

TEST_F(LoginTest, TheLoginButtonShowsTheLoginPageAndOpensTheMemberCentre) {
  tk.SetCurrentPage(units::选择夹2, 3);
  tk.SetViewerAddress(units::超文本浏览框1, centre.Url("/comment.htm"));
  tk.Click(units::按钮2);
  EXPECT_EQ(tk.CurrentPage(units::选择夹2), 0);
  const auto navigations = tk.Navigations(units::超文本浏览框1);
  ASSERT_EQ(navigations.size(), 1u);
  EXPECT_EQ(navigations[0], "http://" + centre.host() + "/membersvc/index.htm");
  EXPECT_TRUE(centre.Requests().empty());  // nothing waits for the page
}

}  // namespace
}  // namespace kes
