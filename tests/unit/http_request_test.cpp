// The tool's page requests against a real loopback server, and local files read through the
// same routine. Compiled with GBK literals; expected wire bytes are spelled out in hex.
#include "collect/http_request.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/cookie_jar.h"
#include "platform/settings.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/web_test_server.h"
#include "tests/unit/text_test_bytes.h"

namespace kes {
namespace {

using testing_bytes::Bytes;

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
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

struct MethodCase {
  std::optional<Text> method;  // nullopt: left out
  const char* onTheWire;
};

TEST_F(HttpRequestTest, EachMethodFormMakesTheRequestItNamesWithAnEmptyBody) {
  const MethodCase cases[] = {
      {std::nullopt, "GET"}, {"", "GET"},      {"get", "GET"},   {"GET", "GET"},
      {"Get", "GET"},        {"post", "POST"}, {"POST", "POST"}, {"Post", "POST"},
  };
  for (const MethodCase& c : cases) {
    SCOPED_TRACE(c.method ? "method \"" + *c.method + "\"" : "no method");
    server.server().ClearRequests();
    const Text page =
        c.method ? HttpRequest(server.Url("/echo"), *c.method) : HttpRequest(server.Url("/echo"));
    EXPECT_EQ(page, "echo");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.onTheWire);
    EXPECT_EQ(requests[0].body, "");
    if (std::string(c.onTheWire) == "POST") {
      EXPECT_EQ(requests[0].Header("Content-Length"), "0");
    }
  }
}

struct AnswerCase {
  const char* name;
  std::string address;
  Text expected;
};

TEST_F(HttpRequestTest, TheBodyWhateverTheStatusAndTheEmptyTextOnEveryFailure) {
  const AnswerCase cases[] = {
      {"an error page", server.Url("/missing"), "<h1>not here</h1>"},
      {"a NUL byte cuts", server.Url("/nul"), "ab"},
      {"an empty body", server.Url("/empty"), ""},
      {"a body broken off midway", server.Url("/broken"), ""},
      {"an empty address", "", ""},
      {"a refused port", "http://127.0.0.1:" + std::to_string(test::RefusedPort()) + "/echo", ""},
      {"no address at all, just a word", "echo", ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HttpRequest(c.address, "POST"), c.expected);
  }
}

TEST_F(HttpRequestTest, APostRedirectedGoesOnAsAGet) {
  EXPECT_EQ(HttpRequest(server.Url("/redirect"), "POST"), "echo");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/redirect");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].path, "/echo");
}

TEST_F(HttpRequestTest, AStalledTransferGivesUp) {
  SetTimeoutsForTesting(WebTimeouts{1000, 1000});
  test::SilentPort silent;
  // Left alone, the stalled answer would come whole once released; the request must not wait.
  EXPECT_EQ(HttpRequest(server.Url("/stall"), "POST"), "");
  EXPECT_EQ(HttpRequest(silent.Url("/echo"), "POST"), "");
}

TEST_F(HttpRequestTest, QueryBytesGoAsTheyStandWithOnlyUnsendableBytesEncoded) {
  // A keyword "中文 a&b#c": the GBK bytes and the blank are percent-encoded as the bytes they
  // are, "&" starts another parameter and "#" a fragment that is not sent; "%41" stays.
  EXPECT_EQ(HttpRequest(server.Url("/echo?x=%41&q=中文 a&b#c"), "POST"), "echo");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/echo?x=%41&q=%D6%D0%CE%C4%20a&b");
  // Control bytes and DEL cannot stand in a request line either.
  server.server().ClearRequests();
  EXPECT_EQ(HttpRequest(server.Url("/echo?q=a\tb\x7F"
                                   "c\r\nX: y"),
                        "POST"),
            "echo");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/echo?q=a%09b%7Fc%0D%0AX:%20y");
  EXPECT_EQ(server.Requests()[0].Header("X"), "");
}

// Local files: the template file is read this way, with the method "POST".
class HttpRequestFileTest : public test::HeadlessWindowTest {};

TEST_F(HttpRequestFileTest, ALocalPathIsReadAsAFileWhateverTheMethod) {
  WriteFile("plain.htm", "<p>template</p>");
  WriteFile("nul.htm", std::string("head\0tail", 9));
  WriteFile("empty.htm", "");
  for (const char* method : {"POST", "get", "Get"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(HttpRequest(ProgramDir() + "/plain.htm", method), "<p>template</p>");
  }
  EXPECT_EQ(HttpRequest(ProgramDir() + "/nul.htm", "POST"), "head");
  EXPECT_EQ(HttpRequest(ProgramDir() + "/empty.htm", "POST"), "");
  EXPECT_EQ(HttpRequest(ProgramDir() + "/missing.htm", "POST"), "");
  EXPECT_EQ(HttpRequest(ProgramDir(), "POST"), "");  // a folder cannot be read
}

TEST_F(HttpRequestFileTest, AGbkPathWithMixedSlashesIsRead) {
  // Folder "琝" (GBK AC 5C: its second byte is a backslash) and file "模板文件.htm".
  WriteFile(u8"单页生成/琝/模板文件.htm", "<b>ok</b>");
  const Text path = ProgramDir() + "\\" + Bytes("B5A5 D2B3 C9FA B3C9") + "/" + Bytes("AC5C") +
                    "\\" + Bytes("C4A3 B0E5 CEC4 BCFE") + ".htm";
  EXPECT_EQ(HttpRequest(path, "POST"), "<b>ok</b>");
}

}  // namespace
}  // namespace kes
