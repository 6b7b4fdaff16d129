// The notice-page request and the raw web layer under the tool's page requests, against real
// loopback servers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "platform/cookie_jar.h"
#include "platform/settings.h"
#include "platform/web.h"
#include "tests/support/web_test_server.h"

namespace kes {
namespace {

// Runs HttpGet and WebSend against a loopback server inside the test process and checks two sides:
// the bytes handed back and the requests the server recorded. The cookie jar and the time-outs
// belong to the whole process and outlive a test, so the fixture clears the jar before and after
// each one and puts the default time-outs back at the end. An empty optional is how both calls
// report that nothing was fetched.
class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy named in the environment could take the loopback requests, and the server's record
    // would then not show what the web layer sent.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    CookieJar::Session().Clear();
    server.Start();
  }
  void TearDown() override {
    SetTimeoutsForTesting(WebTimeouts{});
    CookieJar::Session().Clear();
  }

  test::WebTestServer server;
};

TEST_F(WebTest, TheNoticePageRequestIsAnHttp10GetWithTheOldBrowsersHeaders) {
  auto body = HttpGet(server.Url("/echo?a=1&b=2#part"));
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, "echo");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const test::RecordedRequest& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.version, "HTTP/1.0");
  EXPECT_EQ(r.target, "/echo?a=1&b=2");  // the fragment stays behind
  EXPECT_EQ(r.Header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
  EXPECT_EQ(r.Header("Accept"), "*/*");
  EXPECT_EQ(r.Header("Pragma"), "no-cache");
  EXPECT_EQ(r.Header("Host"), server.host());
}

struct GetCase {
  const char* name;
  std::string address;
  std::optional<ByteSet> expected;
};

TEST_F(WebTest, TheNoticePageIsEveryByteReadAndNothingWhenNoByteCame) {
  test::SilentPort silent;
  // Set before the table runs, so that the stalled and silent cases give up soon; TearDown undoes
  // it.
  SetTimeoutsForTesting(WebTimeouts{1000, 1000});
  const GetCase cases[] = {
      {"an error page", server.Url("/missing"), ByteSet("<h1>not here</h1>")},
      {"a NUL byte is kept", server.Url("/nul"), ByteSet("ab\0cd", 5)},
      {"broken off midway", server.Url("/broken"), ByteSet("0123456789")},
      {"stalled midway", server.Url("/stall"), ByteSet("0123456789")},
      {"an empty body", server.Url("/empty"), std::nullopt},
      {"a refused port", "http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/",
       std::nullopt},
      {"a server that never answers", silent.Url("/"), std::nullopt},
      {"an empty address", "", std::nullopt},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HttpGet(c.address), c.expected);
  }
}

TEST_F(WebTest, TheNoticePageFollowsRedirects) {
  EXPECT_EQ(HttpGet(server.Url("/redirect")), ByteSet("echo"));
}

TEST_F(WebTest, OtherMethodsGoByTheirOwnNameInCapitals) {
  for (const char* method : {"put", "Delete", "OPTIONS"}) {
    SCOPED_TRACE(method);
    // Without this the second method would find two requests, and index 0 would still be the first
    // one's.
    server.server().ClearRequests();
    EXPECT_EQ(WebSend(method, server.Url("/echo"), ""), ByteSet("echo"));
    ASSERT_EQ(server.Requests().size(), 1u);
    std::string upper = method;
    // The cast matters because toupper is undefined for negative char values; "put" becomes "PUT",
    // "OPTIONS" stays.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(server.Requests()[0].method, upper);
  }
}

TEST_F(WebTest, AMethodThatIsNoPlainWordIsRefusedBeforeAnythingIsSent) {
  EXPECT_EQ(WebSend("GET /x HTTP/1.1\r\nHost: a\r\n\r\nPOST", server.Url("/echo"), ""),
            std::nullopt);
  EXPECT_EQ(WebSend("po st", server.Url("/echo"), ""), std::nullopt);
  // An empty record shows that the refusal came before sending, not from a bad answer.
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(WebTest, ABodyGivenIsSentWhole) {
  EXPECT_EQ(WebSend("POST", server.Url("/echo"), "a=1&b=2"), ByteSet("echo"));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].body, "a=1&b=2");
}

struct BoundCase {
  const char* name;
  const char* path;
  WebTimeouts bounds;  // only the bound the answer is meant to meet is short
  std::optional<ByteSet> expected;
};

// A body of 1 MiB and 7 bytes ends inside a piece of the answer.
constexpr std::size_t kBodyBound = (std::size_t{1} << 20) + 7;

// An answer that missed its bound would come whole after the fake server's own guard (20 s or
// 128 MiB) and so fail the comparison instead of hanging the test.
TEST_F(WebTest, ARequestPastABoundFailsAsAnyFailedRequest) {
  const BoundCase cases[] = {
      {"a body just at the bound", "/echo", {.bodyBytes = 4}, ByteSet("echo")},
      {"a body one byte past the bound", "/echo", {.bodyBytes = 3}, std::nullopt},
      {"an endless fast answer", "/endless", {.bodyBytes = kBodyBound}, std::nullopt},
      {"a trickling answer", "/trickle", {.transferMs = 2000}, std::nullopt},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTimeoutsForTesting(c.bounds);
    const auto body = WebSend("POST", server.Url(c.path), "");
    EXPECT_EQ(body.has_value(), c.expected.has_value());
    if (body && c.expected) {
      EXPECT_EQ(*body, *c.expected);
    }
  }
}

TEST_F(WebTest, TheNoticePageKeepsExactlyTheBodyUpToTheBound) {
  const BoundCase cases[] = {
      {"a body just at the bound", "/echo", {.bodyBytes = 4}, ByteSet("echo")},
      {"a body one byte past the bound", "/echo", {.bodyBytes = 3}, ByteSet("ech")},
      {"an endless fast answer",
       "/endless",
       {.bodyBytes = kBodyBound},
       test::EndlessBody(kBodyBound)},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetTimeoutsForTesting(c.bounds);
    const auto body = HttpGet(server.Url(c.path));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->size(), c.expected->size());
    EXPECT_TRUE(*body == *c.expected) << "the bytes differ";  // a megabyte: not printed
  }
}

TEST_F(WebTest, TheNoticePageKeepsWhatTrickledInBeforeTheTimeWasUp) {
  SetTimeoutsForTesting({.transferMs = 2000});
  const auto body = HttpGet(server.Url("/trickle"));
  ASSERT_TRUE(body);
  EXPECT_LT(body->size(), test::kTrickleLength);
  EXPECT_EQ(*body, test::TrickleBody().substr(0, body->size()));
}

TEST_F(WebTest, OnlyWebAddressesGoToTheNetwork) {
  // Other schemes are not for the tool's requests (a local file is named by its path).
  EXPECT_EQ(WebSend("GET", "file:///etc/hostname", ""), std::nullopt);
  EXPECT_EQ(HttpGet("file:///etc/hostname"), std::nullopt);
}

}  // namespace
}  // namespace kes
