#include "tests/support/fake_member_centre.h"

#include "platform/cookie_jar.h"

namespace kes::test {
namespace {

// GBK: "会员中心", "登录", "欢迎", "退出".
constexpr const char* kMemberCentre = "\xBB\xE1\xD4\xB1\xD6\xD0\xD0\xC4";
constexpr const char* kLogin = "\xB5\xC7\xC2\xBC";
constexpr const char* kWelcome = "\xBB\xB6\xD3\xAD";
constexpr const char* kLogout = "\xCD\xCB\xB3\xF6";

// A browser follows a 302 by itself, so after posting the form it lands on the page again, now
// sending the cookie.
void Redirect(httplib::Response& res, const std::string& to) {
  res.status = 302;
  res.set_header("Location", to);
  res.set_content("", "text/html");
}

}  // namespace

// Compares whole cookies between semicolons, so "mc_session=a1" is not found in "mc_session=a1b2".
// In "a=1; b=2" the first piece ends at 3, the next starts at 4, and skipping the blank puts the
// comparison at 5.
bool CookieHeaderHolds(const std::string& header, const std::string& pair) {
  std::size_t pos = 0;
  while (pos <= header.size()) {
    std::size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::size_t first = header.find_first_not_of(' ', pos);
    // In a blank piece, as in "a=1;;b=2", the first non-blank is the semicolon itself, so first
    // equals end and the piece is skipped; without this an empty pair would match there.
    if (first != std::string::npos && first < end &&
        header.compare(first, end - first, pair) == 0) {
      return true;
    }
    pos = end + 1;
  }
  return false;
}

void FakeMemberCentre::StoreSessionCookie() const {
  Cookie session;
  session.name = cookieName_;
  session.value = cookieValue_;
  session.domain = "127.0.0.1";
  session.httpOnly = true;
  CookieJar::Session().Store(session);
}

FakeMemberCentre::FakeMemberCentre(std::string cookieName, std::string cookieValue)
    : cookieName_(std::move(cookieName)), cookieValue_(std::move(cookieValue)) {
  // The handler keeps a pointer to this object and reads its cookie at each request, so the object
  // has to stay in place while the server runs.
  auto page = [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(CarriesSession(req) ? MemberPage() : LoginFormPage(), "text/html");
  };
  server_.server().Get(kMemberCentrePath, page);
  server_.server().Post(kMemberCentrePath, page);

  // Any name and password will do; the session cookie is set on the redirect back to the page,
  // as real services do.
  server_.server().Post(kMemberLoginPath, [this](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", SessionCookie() + "; Path=/; HttpOnly");
    Redirect(res, kMemberCentrePath);
  });
  auto logout = [this](const httplib::Request&, httplib::Response& res) {
    // An expiry date in the past makes the browser drop the cookie. Name and path must equal those
    // set at login, or the browser would treat it as a different cookie and keep the old one.
    res.set_header("Set-Cookie",
                   cookieName_ + "=; Path=/; HttpOnly; Expires=Thu, 01 Jan 1970 00:00:01 GMT");
    Redirect(res, kMemberCentrePath);
  };
  server_.server().Get(kMemberLogoutPath, logout);
  server_.server().Post(kMemberLogoutPath, logout);
}

// Both public overloads end here, so live and recorded requests are judged by the same rule; an
// empty header gives false.
bool FakeMemberCentre::CarriesSession(const std::string& cookieHeader) const {
  return CookieHeaderHolds(cookieHeader, SessionCookie());
}

bool FakeMemberCentre::CarriesSession(const RecordedRequest& request) const {
  return CarriesSession(request.Header("Cookie"));
}

bool FakeMemberCentre::CarriesSession(const httplib::Request& request) const {
  return CarriesSession(request.get_header_value("Cookie"));
}

// The login browser shows only the right third of its page (768 to 1152 pixels across), where
// the real service keeps its login box; the fake keeps its own there too.
constexpr const char* kBodyOnTheRight = "<body style=\"margin:40px 0 0 800px\">\n";

std::string FakeMemberCentre::LoginFormPage() {
  return std::string("<html><head><title>") + kMemberCentre + "</title></head>" + kBodyOnTheRight +
         "<form id=\"login\" method=\"post\" action=\"" + kMemberLoginPath +
         "\">\n"
         "<input name=\"logname\" value=\"member\">\n"
         "<input type=\"password\" name=\"password\" value=\"secret\">\n"
         "<input type=\"submit\" value=\"" +
         kLogin + "\">\n</form>\n</body></html>\n";
}

std::string FakeMemberCentre::MemberPage() {
  return std::string("<html><head><title>") + kMemberCentre + "</title></head>" + kBodyOnTheRight +
         kWelcome + " member | <a href=\"" + kMemberLogoutPath + "\">" + kLogout +
         "</a>\n</body></html>\n";
}

}  // namespace kes::test
