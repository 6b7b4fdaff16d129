// One web session shared by the real embedded browser (Qt WebEngine under Xvfb) and the tool's
// own requests: the login made in the login browser, cookies both ways, hosts kept apart.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "app/main_window.h"
#include "collect/http_request.h"
#include "collect/login.h"
#include "platform/cookie_jar.h"
#include "platform/qt/qt_toolkit.h"
#include "platform/settings.h"
#include "tests/support/fake_member_centre.h"

namespace kes {
namespace {

// Unit names as the window description holds them (GBK).
constexpr const char* kLoginButton =
    "\xB0\xB4\xC5\xA5"
    "2";  // 按钮2
constexpr const char* kLoginViewer =
    "\xB3\xAC\xCE\xC4\xB1\xBE\xE4\xAF\xC0\xC0\xBF\xF2"
    "1";  // 超文本浏览框1
constexpr const char* kPages =
    "\xD1\xA1\xD4\xF1\xBC\xD0"
    "2";  // 选择夹2

// Runs the event loop until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

std::string Key(const std::string& name, const std::string& domain) {
  return name + "@" + domain;
}

class WebSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CookieJar::Session().Clear();
    savedHosts = Hosts();
    httplib::Server& s = centre.server().server();
    s.Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Set-Cookie", req.get_param_value("c"));
      res.set_content("set", "text/html");
    });
    s.Post("/cookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Set-Cookie", req.get_param_value("c"));
      res.set_content("set", "text/html");
    });
    s.Post("/hop", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("Set-Cookie", req.get_param_value("c"));
      res.set_redirect("/cookie");
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("[" + req.get_header_value("Cookie") + "]", "text/plain");
    };
    s.Get("/cookies", echo);
    s.Post("/cookies", echo);
    centre.Start();
    HostSettings hosts = savedHosts;
    hosts.memberCentreHost = centre.host();
    SetHostsForTesting(hosts);
    OpenWindow();
  }

  void TearDown() override {
    CloseWindow();
    SetHostsForTesting(savedHosts);
    CookieJar::Session().Clear();
  }

  // The main window on the real toolkit, without its creation handler (no notice page).
  void OpenWindow() {
    static int argc = 1;
    static char name[] = "kes_gui_tests";
    static char* argv[] = {name, nullptr};
    tk = std::make_unique<qt::QtToolkit>(argc, argv);
    SetToolkit(tk.get());
    tk->StartToolkit();
    std::vector<EventBinding> events;
    for (const EventBinding& b : MainWindowEvents()) {
      if (b.event != UnitEvent::Created) events.push_back(b);
    }
    tk->LoadStartWindow(MainWindowDescription(), events);
    store = tk->Profile()->cookieStore();
    browserCookies.clear();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store,
                     [this](const QNetworkCookie& c) {
                       browserCookies[Key(c.name().toStdString(), c.domain().toStdString())] = c;
                     });
    QObject::connect(
        store, &QWebEngineCookieStore::cookieRemoved, store, [this](const QNetworkCookie& c) {
          auto it = browserCookies.find(Key(c.name().toStdString(), c.domain().toStdString()));
          if (it != browserCookies.end() && it->second.value() == c.value()) {
            browserCookies.erase(it);
          }
        });
  }

  void CloseWindow() {
    SetToolkit(nullptr);
    tk.reset();
    store = nullptr;
  }

  QWebEngineView* LoginView() const {
    return qobject_cast<QWebEngineView*>(tk->UnitWidget(kLoginViewer));
  }

  // Starts `action` and waits until the login view has finished loading a page.
  bool LoadsPage(const std::function<void()>& action) {
    bool finished = false;
    auto connection = QObject::connect(LoginView(), &QWebEngineView::loadFinished,
                                       [&finished](bool) { finished = true; });
    action();
    const bool ok = WaitFor([&] { return finished; });
    QObject::disconnect(connection);
    return ok;
  }
  bool Show(const std::string& url) {
    return LoadsPage([&] { LoginView()->setUrl(QUrl(QString::fromStdString(url))); });
  }

  // The text of the page the login view shows.
  std::string PageText() {
    std::string text;
    bool done = false;
    LoginView()->page()->runJavaScript(
        QStringLiteral("document.body ? document.body.innerText : ''"), [&](const QVariant& v) {
          text = v.toString().toStdString();
          done = true;
        });
    WaitFor([&] { return done; });
    return text;
  }

  static bool JarHolds(const std::string& name, const std::string& value) {
    for (const Cookie& c : CookieJar::Session().All()) {
      if (c.name == name && c.value == value) return true;
    }
    return false;
  }
  static bool JarHoldsName(const std::string& name) {
    for (const Cookie& c : CookieJar::Session().All()) {
      if (c.name == name) return true;
    }
    return false;
  }
  bool BrowserHolds(const std::string& name, const std::string& domain, const std::string& value) {
    auto it = browserCookies.find(Key(name, domain));
    return it != browserCookies.end() && it->second.value().toStdString() == value;
  }
  bool BrowserHoldsName(const std::string& name) const {
    for (const auto& entry : browserCookies) {
      if (entry.second.name().toStdString() == name) return true;
    }
    return false;
  }

  std::string LocalhostUrl(const std::string& path) const {
    return "http://localhost:" + std::to_string(centre.port()) + path;
  }

  void LogInInTheBrowser() {
    ASSERT_TRUE(Show(centre.PageUrl()));
    ASSERT_TRUE(LoadsPage([&] {
      LoginView()->page()->runJavaScript(
          QStringLiteral("document.getElementById('login').submit()"));
    }));
    ASSERT_TRUE(WaitFor([&] { return JarHoldsName(centre.cookieName()); }));
  }

  test::FakeMemberCentre centre;
  HostSettings savedHosts;
  std::unique_ptr<qt::QtToolkit> tk;
  QWebEngineCookieStore* store = nullptr;
  std::map<std::string, QNetworkCookie> browserCookies;
};

TEST_F(WebSessionTest, TheLoginMadeInTheLoginBrowserIsTheToolsLogin) {
  // Before the first click of the login button the browser shows nothing.
  EXPECT_TRUE(LoginView()->url().isEmpty());
  EXPECT_FALSE(IsLoggedIn());

  auto* button = qobject_cast<QAbstractButton*>(tk->UnitWidget(kLoginButton));
  ASSERT_NE(button, nullptr);
  tk->SetCurrentPage(kPages, 3);
  ASSERT_TRUE(LoadsPage([&] { button->click(); }));
  EXPECT_EQ(tk->CurrentPage(kPages), 0);
  EXPECT_EQ(tk->ViewerAddress(kLoginViewer), centre.PageUrl());
  EXPECT_FALSE(IsLoggedIn());  // the login form

  // The form posts, and the cookie comes on the redirect back to the member page.
  ASSERT_TRUE(LoadsPage([&] {
    LoginView()->page()->runJavaScript(QStringLiteral("document.getElementById('login').submit()"));
  }));
  ASSERT_TRUE(WaitFor([&] { return JarHoldsName(centre.cookieName()); }));
  const std::vector<Cookie> jar = CookieJar::Session().All();
  ASSERT_EQ(jar.size(), 1u);
  EXPECT_EQ(jar[0].domain, "127.0.0.1");
  EXPECT_TRUE(jar[0].hostOnly);
  EXPECT_TRUE(jar[0].httpOnly);
  EXPECT_EQ(jar[0].expires, 0);

  EXPECT_EQ(tk->ViewerAddress(kLoginViewer), centre.PageUrl());
  // The page declares no character set and is shown as GBK.
  EXPECT_NE(PageText().find("退出"), std::string::npos) << PageText();
  centre.ClearRequests();
  EXPECT_TRUE(IsLoggedIn());
  const auto requests = centre.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_TRUE(centre.CarriesSession(requests[0]));

  // Logging out in the browser ends the tool's login too.
  ASSERT_TRUE(Show(centre.Url(test::kMemberLogoutPath)));
  ASSERT_TRUE(WaitFor([&] { return !JarHoldsName(centre.cookieName()); }));
  EXPECT_FALSE(IsLoggedIn());
}

TEST_F(WebSessionTest, AFreshSessionIsNotLoggedIn) {
  LogInInTheBrowser();
  ASSERT_TRUE(IsLoggedIn());

  // A new process: nothing of the old session was kept anywhere.
  CloseWindow();
  CookieJar::Session().Clear();
  OpenWindow();
  ASSERT_TRUE(Show(centre.PageUrl()));
  EXPECT_TRUE(browserCookies.empty());
  EXPECT_FALSE(IsLoggedIn());
  ASSERT_TRUE(Show(centre.Url("/cookies")));
  EXPECT_EQ(PageText(), "[]");
}

TEST_F(WebSessionTest, CookiesThatTheToolsRequestsChangeReachTheBrowser) {
  EXPECT_EQ(HttpRequest(centre.Url("/cookie?c=tool%3Dt1%3B%20Path%3D%2F"), "POST"), "set");
  ASSERT_TRUE(WaitFor([&] { return BrowserHolds("tool", "127.0.0.1", "t1"); }));
  ASSERT_TRUE(Show(centre.Url("/cookies")));
  EXPECT_EQ(PageText(), "[tool=t1]");

  // Replaced.
  EXPECT_EQ(HttpRequest(centre.Url("/cookie?c=tool%3Dt2%3B%20Path%3D%2F"), "POST"), "set");
  ASSERT_TRUE(WaitFor([&] { return BrowserHolds("tool", "127.0.0.1", "t2"); }));
  ASSERT_TRUE(Show(centre.Url("/cookies")));
  EXPECT_EQ(PageText(), "[tool=t2]");
  EXPECT_TRUE(JarHolds("tool", "t2"));  // the browser's report of the old value took nothing

  // Removed (a logout answered to the tool's request).
  EXPECT_EQ(HttpRequest(centre.Url("/cookie?c=tool%3D%3B%20Path%3D%2F%3B%20Max-Age%3D0"), "POST"),
            "set");
  ASSERT_TRUE(WaitFor([&] { return !BrowserHoldsName("tool"); }));
  ASSERT_TRUE(Show(centre.Url("/cookies")));
  EXPECT_EQ(PageText(), "[]");

  // Set on a redirect hop, Secure and HttpOnly, lasting.
  EXPECT_EQ(HttpRequest(centre.Url("/hop?c=hop%3D1%3B%20Path%3D%2F%3B%20Secure%3B%20HttpOnly%3B%"
                                   "20Max-Age%3D3600"),
                        "POST"),
            "set");
  ASSERT_TRUE(WaitFor([&] { return BrowserHolds("hop", "127.0.0.1", "1"); }));
  const QNetworkCookie hop = browserCookies[Key("hop", "127.0.0.1")];
  EXPECT_TRUE(hop.isSecure());
  EXPECT_TRUE(hop.isHttpOnly());
  EXPECT_FALSE(hop.isSessionCookie());
}

TEST_F(WebSessionTest, ACookieOfOneHostIsNeverSentToAnother) {
  LogInInTheBrowser();
  ASSERT_TRUE(Show(LocalhostUrl("/cookie?c=other%3D2")));
  ASSERT_TRUE(WaitFor([&] { return JarHolds("other", "2"); }));

  const std::string session = centre.SessionCookie();
  EXPECT_EQ(HttpRequest(centre.Url("/cookies"), "POST"), "[" + session + "]");
  EXPECT_EQ(HttpRequest(LocalhostUrl("/cookies"), "POST"), "[other=2]");
  ASSERT_TRUE(Show(LocalhostUrl("/cookies")));
  EXPECT_EQ(PageText(), "[other=2]");

  // The member page on the other host name knows nobody.
  ASSERT_TRUE(Show(LocalhostUrl(test::kMemberCentrePath)));
  EXPECT_FALSE(IsLoggedIn());
}

TEST_F(WebSessionTest, DomainCookiesKeepTheirReachBothWays) {
  // From the browser: a domain cookie of example.test.
  QNetworkCookie fromPage("dom", "1");
  fromPage.setDomain(QStringLiteral(".example.test"));
  fromPage.setPath(QStringLiteral("/"));
  store->setCookie(fromPage, QUrl(QStringLiteral("http://www.example.test/")));
  ASSERT_TRUE(WaitFor([&] { return JarHolds("dom", "1"); }));
  for (const Cookie& c : CookieJar::Session().All()) {
    if (c.name != "dom") continue;
    EXPECT_EQ(c.domain, "example.test");
    EXPECT_FALSE(c.hostOnly);
  }

  // From a request of the tool: one domain cookie and one host-only cookie of the same name.
  Cookie domain{"pair", "d", "example.test", false, "/", false, false, 0};
  Cookie host{"pair", "h", "www.example.test", true, "/", false, false, 0};
  CookieJar::Session().ApplyTransfer({}, {domain, host});
  ASSERT_TRUE(WaitFor([&] {
    return BrowserHolds("pair", ".example.test", "d") &&
           BrowserHolds("pair", "www.example.test", "h");
  }));
  EXPECT_EQ(CookieJar::Session().All().size(), 3u);
}

}  // namespace
}  // namespace kes
