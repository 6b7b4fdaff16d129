// One web session for every request of the tool: cookies that responses set travel with the
// next requests to their host and to no other, without any browser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "platform/cookie_jar.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "tests/support/web_test_server.h"

namespace kes {
namespace {

// Checks the session's cookie jar together with WebSend against a local server, then the jar and
// curl's cookie lines by themselves. The server's /cookie sets a cookie, and /cookies answers with
// the Cookie header it received, so a response body tells what was sent. The jar is shared by the
// whole process, so the fixture clears it around each test and records the changes reported to its
// listener.
struct Change {
  Cookie cookie;
  bool removed;
};

class WebCookieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With one of these set, requests to the loopback server could go to a proxy instead.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    // Cleared before subscribing, so that leftovers of an earlier test do not show up in
    // `changes`.
    CookieJar::Session().Clear();
    listener = CookieJar::Session().Subscribe([this](const Cookie& c, bool removed) {
      changes.push_back({c, removed});
    });
    server.Start();
  }
  void TearDown() override {
    // The listener writes into this fixture, so it must be gone before the fixture is, and before
    // Clear.
    CookieJar::Session().Unsubscribe(listener);
    CookieJar::Session().Clear();
  }

  // The Cookie header that a request to `url` carries ("" for none).
  static std::string SentTo(const std::string& url) {
    // A failed request must not look like one that carried no cookie, which gives "".
    auto body = WebSend("GET", url, "");
    return body ? *body : std::string("(failed)");
  }
  std::string Sent() const { return SentTo(server.Url("/cookies")); }
  void Set(const std::string& setCookieEncoded) {
    // The argument is percent-encoded because it travels in a query: "sid%3D1%3B%20Path%3D%2F"
    // arrives as "sid=1; Path=/".
    ASSERT_EQ(WebSend("POST", server.Url("/cookie?c=" + setCookieEncoded), ""), ByteSet("set"));
  }
  std::string LocalhostUrl(const std::string& path) const {
    return "http://localhost:" + std::to_string(server.port()) + path;
  }

  test::WebTestServer server;
  int listener = 0;
  std::vector<Change> changes;
};

TEST_F(WebCookieTest, ACookieSetByOneResponseGoesWithTheNextRequestToThatHostOnly) {
  Set("sid%3D1%3B%20Path%3D%2F");
  EXPECT_EQ(Sent(), "sid=1");
  // Same machine, other host name: not the same host.
  EXPECT_EQ(SentTo(LocalhostUrl("/cookies")), "");
  // And the other way round.
  ASSERT_EQ(WebSend("GET", LocalhostUrl("/cookie?c=other%3D2"), ""), ByteSet("set"));
  EXPECT_EQ(SentTo(LocalhostUrl("/cookies")), "other=2");
  EXPECT_EQ(Sent(), "sid=1");
}

TEST_F(WebCookieTest, ACookieSetOnARedirectHopIsKept) {
  // The cookie comes with the redirect and not with the final answer, whose body is "echo".
  EXPECT_EQ(WebSend("POST", server.Url("/hop?c=hop%3Dyes%3B%20Path%3D%2F"), ""), ByteSet("echo"));
  EXPECT_EQ(Sent(), "hop=yes");
}

TEST_F(WebCookieTest, CookiesOfAFailedTransferStillCount) {
  // A server sets a cookie and then breaks the body off: the request fails, the cookie stays
  // (a browser would keep it too).
  server.server().server().Get("/setbroken", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "late=1; Path=/");
    // Promises 50 bytes and delivers none, so the client sees a transfer that was cut short.
    res.set_content_provider(50, "text/html",
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  });
  EXPECT_EQ(WebSend("GET", server.Url("/setbroken"), ""), std::nullopt);
  EXPECT_EQ(Sent(), "late=1");
}

TEST_F(WebCookieTest, ReplacedAndRemovedCookiesAreReportedToTheListeners) {
  Set("sid%3D1%3B%20Path%3D%2F%3B%20HttpOnly");
  Set("sid%3D2%3B%20Path%3D%2F%3B%20HttpOnly");
  EXPECT_EQ(Sent(), "sid=2");
  // An expiry date in the past is how a server deletes a cookie.
  Set("sid%3D%3B%20Path%3D%2F%3B%20Expires%3DThu%2C%2001%20Jan%201970%2000%3A00%3A01%20GMT");
  EXPECT_EQ(Sent(), "");
  EXPECT_TRUE(CookieJar::Session().All().empty());

  // Setting, replacing and deleting give one change each: a replacement is reported as the new
  // value, with no removal before it.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FALSE(changes[0].removed);
  EXPECT_EQ(changes[0].cookie.value, "1");
  EXPECT_FALSE(changes[1].removed);
  EXPECT_EQ(changes[1].cookie.value, "2");
  EXPECT_TRUE(changes[1].cookie.httpOnly);
  EXPECT_TRUE(changes[1].cookie.hostOnly);
  EXPECT_EQ(changes[1].cookie.domain, "127.0.0.1");
  EXPECT_EQ(changes[1].cookie.path, "/");
  // 0 stands for a cookie without an expiry date.
  EXPECT_EQ(changes[1].cookie.expires, 0);
  EXPECT_TRUE(changes[2].removed);
  EXPECT_EQ(changes[2].cookie.name, "sid");
}

TEST_F(WebCookieTest, ARequestThatChangesNothingReportsNothing) {
  // Cookies of every kind loaded into a request come back unchanged and raise no change.
  Cookie session{"s", "1", "127.0.0.1", true, "/", false, true, 0};
  Cookie lasting{"l", "2", "127.0.0.1", true, "/", false, false, 4102444800};  // 2100
  Cookie domain{"d", "3", "example.com", false, "/shop", true, false, 0};
  // Store itself reports nothing to the listener either, since `changes` is still empty below.
  for (const Cookie& c : {session, lasting, domain}) CookieJar::Session().Store(c);
  const std::string sent = Sent();
  // The order of the two cookies is left open. The third belongs to example.com and must not be
  // sent.
  EXPECT_TRUE(sent == "s=1; l=2" || sent == "l=2; s=1") << sent;
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(CookieJar::Session().All(), (std::vector<Cookie>{session, lasting, domain}));
}

TEST_F(WebCookieTest, BrowserCookiesAreSentByTheirOwnRules) {
  // A second loopback host, 127.0.0.2, which is no secure context for plain http.
  httplib::Server other;
  other.Get("/cookies", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });
  int port = other.bind_to_any_port("127.0.0.2");
  // Must come before the thread starts: leaving the test with a joinable std::thread would end the
  // process.
  ASSERT_GT(port, 0);
  std::thread serving([&] { other.listen_after_bind(); });
  while (!other.is_running()) std::this_thread::yield();
  const std::string otherUrl = "http://127.0.0.2:" + std::to_string(port) + "/cookies";

  CookieJar& jar = CookieJar::Session();
  jar.Store({"plain", "p", "127.0.0.2", true, "/", false, false, 0});
  jar.Store({"secret", "s", "127.0.0.2", true, "/", true, false, 0});  // Secure
  jar.Store({"deep", "d", "127.0.0.2", true, "/deep", false, false, 0});
  jar.Store({"first", "f", "127.0.0.1", true, "/", false, true, 0});
  jar.Store({"gone", "g", "127.0.0.2", true, "/", false, false, 1000000000});  // 2001
  EXPECT_EQ(SentTo(otherUrl), "plain=p");
  EXPECT_EQ(Sent(), "first=f");
  // listen_after_bind returns only after the stop, so joining first would wait forever.
  other.stop();
  serving.join();
}

TEST(CookieJarTest, AStaleRemovalDoesNotTakeAwayANewerValue) {
  CookieJar jar;
  jar.Store({"sid", "2", "127.0.0.1", true, "/", false, false, 0});
  // Forget compares the value too: asked to remove "1", it leaves the "2" stored since.
  jar.Forget({"sid", "1", "127.0.0.1", true, "/", false, false, 0});
  ASSERT_EQ(jar.All().size(), 1u);
  EXPECT_EQ(jar.All()[0].value, "2");
  jar.Forget({"sid", "2", "127.0.0.1", true, "/", false, false, 0});
  EXPECT_TRUE(jar.All().empty());
}

TEST(CookieJarTest, HostOnlyAndDomainCookiesOfOneNameAreTwoCookies) {
  CookieJar jar;
  jar.Store({"n", "host", "example.com", true, "/", false, false, 0});
  jar.Store({"n", "domain", "example.com", false, "/", false, false, 0});
  jar.Store({"n", "path", "example.com", false, "/a", false, false, 0});
  // Same name, domain, path and host-only flag as the second cookie, so it takes that one's place
  // in the list; the other two differ in the flag or the path.
  jar.Store({"n", "domain2", "example.com", false, "/", false, false, 0});
  auto all = jar.All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].value, "host");
  EXPECT_EQ(all[1].value, "domain2");
  EXPECT_EQ(all[2].value, "path");
}

TEST(CookieListLineTest, ReadsAndWritesCurlsLines) {
  Cookie c{"n", "v w", "example.com", false, "/p", true, true, 1700000000};
  // A domain cookie gets a leading dot and TRUE. The HttpOnly mark begins with "#", so a reader
  // must tell it from a comment line.
  EXPECT_EQ(ToCookieListLine(c), "#HttpOnly_.example.com\tTRUE\t/p\tTRUE\t1700000000\tn\tv w");
  EXPECT_EQ(FromCookieListLine(ToCookieListLine(c)), c);
  Cookie host{"n", "", "127.0.0.1", true, "/", false, false, 0};
  // An empty value leaves a tab at the end, which must still count as a field when the line is
  // read back.
  EXPECT_EQ(ToCookieListLine(host), "127.0.0.1\tFALSE\t/\tFALSE\t0\tn\t");
  EXPECT_EQ(FromCookieListLine(ToCookieListLine(host)), host);
  EXPECT_EQ(FromCookieListLine("Example.COM\tFALSE\t/\tFALSE\t0\tn\tv")->domain, "example.com");
  EXPECT_EQ(FromCookieListLine("# a comment"), std::nullopt);
  EXPECT_EQ(FromCookieListLine("too\tfew\tfields"), std::nullopt);
}

}  // namespace
}  // namespace kes
