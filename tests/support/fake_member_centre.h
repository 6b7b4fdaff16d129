#pragma once
// The affiliate service's member centre on a loopback port: a login form, a login that sets the
// session cookie, the member page (holding "退出" only for a request that carries the cookie),
// and a logout that removes the cookie again. Pages are GBK and declare no character set.
#include <string>

#include "tests/support/loopback_server.h"

namespace kes::test {

inline constexpr const char* kMemberCentrePath = "/membersvc/index.htm";
inline constexpr const char* kMemberLoginPath = "/membersvc/login.htm";
inline constexpr const char* kMemberLogoutPath = "/membersvc/logout.htm";

class FakeMemberCentre {
 public:
  // The cookie that a login sets (and that the other fake services may ask for).
  explicit FakeMemberCentre(std::string cookieName = "mc_session",
                            std::string cookieValue = "a1b2c3d4");

  // Routes of the test's own may be added before Start().
  LoopbackServer& server() { return server_; }
  void Start() { server_.Start(); }
  void Stop() { server_.Stop(); }
  // "127.0.0.1:port", the form of the MemberCentreHost setting.
  std::string host() const { return server_.host(); }
  int port() const { return server_.port(); }
  std::string Url(const std::string& pathAndQuery) const { return server_.Url(pathAndQuery); }
  std::string PageUrl() const { return Url(kMemberCentrePath); }

  // "name=value", as it stands in a Cookie header.
  std::string SessionCookie() const { return cookieName_ + "=" + cookieValue_; }
  const std::string& cookieName() const { return cookieName_; }
  // Puts into the shared web session what the login browser keeps once the user has logged in
  // here: the session cookie, as the login sets it.
  void StoreSessionCookie() const;
  bool CarriesSession(const RecordedRequest& request) const;
  bool CarriesSession(const httplib::Request& request) const;

  // GBK bytes of the pages.
  static std::string LoginFormPage();
  static std::string MemberPage();

  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  void ClearRequests() { server_.ClearRequests(); }

 private:
  bool CarriesSession(const std::string& cookieHeader) const;

  LoopbackServer server_;
  std::string cookieName_;
  std::string cookieValue_;
};

// Whether a Cookie header holds the pair "name=value" as one of its cookies.
bool CookieHeaderHolds(const std::string& header, const std::string& pair);

}  // namespace kes::test
