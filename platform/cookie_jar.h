#pragma once
// The one web session of the process: every cookie of the tool's own requests and of the
// embedded browsers, held in memory only (nothing of it is ever written to disk).
//
// libcurl does all cookie matching itself: each request loads the jar into its fresh handle
// and hands the cookies back after the transfer (web.cpp). The browsers' cookie store feeds the
// jar with what pages set and takes over what the tool's requests set (qt/cookie_bridge.cpp).
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kes {

struct Cookie {
  std::string name;
  std::string value;
  // Lower case, without a leading dot.
  std::string domain;
  // A host-only cookie goes to `domain` alone; otherwise to it and all its sub-domains.
  bool hostOnly = true;
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  // Seconds since the epoch; 0 for a session cookie.
  std::int64_t expires = 0;

  // The same cookie in the sense of replacing it: name, domain, host-only and path.
  bool SameSlot(const Cookie& other) const;
  bool operator==(const Cookie& other) const = default;
};

// One line of curl's cookie list (the Netscape format: "#HttpOnly_" prefix, a leading dot for
// a domain cookie, tab-separated fields).
std::string ToCookieListLine(const Cookie& cookie);
std::optional<Cookie> FromCookieListLine(std::string_view line);

class CookieJar {
 public:
  // The process-wide session.
  static CookieJar& Session();

  // Told of each change that one of the tool's own requests made, after the transfer, in the
  // thread that made the request. `removed` is false for a new or replaced cookie.
  using Listener = std::function<void(const Cookie& cookie, bool removed)>;
  int Subscribe(Listener listener);
  void Unsubscribe(int id);

  // Every cookie held, in the order they were first stored.
  std::vector<Cookie> All() const;

  // What the browsers report. Listeners are not told: the change comes from them.
  void Store(const Cookie& cookie);
  // Drops the cookie of that slot only while it still holds this value: a report of an older
  // version (the browser tells of a replaced cookie as removed before it tells of the new one)
  // must not take away the newer value that a request of the tool has just set.
  void Forget(const Cookie& cookie);

  // What one request changed: `before` is what was loaded into its handle, `after` what the
  // handle held at its end. Changes are applied slot by slot, so cookies that the browsers
  // reported meanwhile stay; the listeners are told of each change.
  void ApplyTransfer(const std::vector<Cookie>& before, const std::vector<Cookie>& after);

  // Drops every cookie, telling nobody (a new session, in tests).
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Cookie> cookies_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace kes
