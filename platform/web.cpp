#include "platform/web.h"

#include <curl/curl.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/cookie_jar.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace kes {
namespace {

constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
// As many hops as a browser follows; a redirect loop then fails instead of running forever.
constexpr long kMaxRedirects = 20;

void PrepareProcess() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A peer that closes its end must not end the process: curl then reports a plain error.
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

// The address as it goes on the wire: cut before its fragment, and every byte that cannot stand
// in a request line (GBK bytes, blanks, control bytes) percent-encoded as the byte it is.
// Everything else is left alone, "%", "&", "?" and "=" included, so the address means what
// its text says.
std::string WireAddress(const Text& address) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(address.size());
  for (char ch : address) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte == '#') break;
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

// A method name must be a plain token: anything else could rewrite the request line.
bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                 (byte >= 'a' && byte <= 'z');
    if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// The body as it comes, up to the body bound.
struct BodySink {
  ByteSet bytes;
  std::size_t bound = 0;
};

// Keeps what still fits of a piece; a count short of the piece then makes curl break the
// transfer off, so the body stops at the bound's exact byte.
size_t CollectBody(char* data, size_t size, size_t count, void* sink) {
  auto& body = *static_cast<BodySink*>(sink);
  const std::size_t kept = std::min(size * count, body.bound - body.bytes.size());
  body.bytes.append(data, kept);
  return kept;
}

// One transfer on a fresh handle in the shared web session.
class Transfer {
 public:
  explicit Transfer(const Text& address) : url_(WireAddress(address)) {
    PrepareProcess();
    handle_.reset(curl_easy_init());
    if (!handle_) return;
    CURL* h = handle_.get();
    const WebTimeouts& timeouts = Timeouts();
    long stallSeconds = (timeouts.stallMs + 999) / 1000;
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds < 1 ? 1L : stallSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeouts.transferMs);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectBody);
    body_.bound = timeouts.bodyBytes;
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body_);
    // The cookie engine on, reading no file and (with no cookie jar file set) writing none.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
    loaded_ = CookieJar::Session().All();
    for (const Cookie& cookie : loaded_) {
      curl_easy_setopt(h, CURLOPT_COOKIELIST, ToCookieListLine(cookie).c_str());
    }
  }

  CURL* handle() const { return handle_.get(); }

  void AddHeader(const char* line) { headers_.reset(curl_slist_append(headers_.release(), line)); }

  // Runs the transfer and hands the cookies it set or dropped, redirect hops included, back to
  // the session whatever its outcome.
  bool Perform() {
    if (!handle_) return false;
    if (headers_) curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, headers_.get());
    CURLcode result = curl_easy_perform(handle_.get());
    HandBackCookies();
    return result == CURLE_OK;
  }

  ByteSet& body() { return body_.bytes; }

 private:
  void HandBackCookies() {
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return;
    Slist owned(list);
    std::vector<Cookie> held;
    const std::int64_t now = std::time(nullptr);
    for (curl_slist* item = list; item; item = item->next) {
      auto cookie = FromCookieListLine(item->data);
      // curl keeps a cookie that a response has just expired until its next clean-up; for
      // the session it is gone now.
      if (cookie && (cookie->expires == 0 || cookie->expires > now)) held.push_back(*cookie);
    }
    CookieJar::Session().ApplyTransfer(loaded_, held);
  }

  std::string url_;
  CurlHandle handle_;
  Slist headers_;
  BodySink body_;
  std::vector<Cookie> loaded_;
};

}  // namespace

std::optional<ByteSet> WebSend(const Text& method, const Text& address, const Text& body) {
  if (!address.empty() && address.front() == '/') {
    ByteSet bytes;
    if (!ReadWholeFile(address, bytes)) return std::nullopt;
    return bytes;
  }

  std::string verb = method.empty() ? std::string("GET") : Upper(method);
  if (!IsToken(verb)) return std::nullopt;

  Transfer transfer(address);
  CURL* h = transfer.handle();
  if (!h) return std::nullopt;
  if (verb == "GET") {
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  } else if (verb == "HEAD") {
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  } else {
    // POST through curl's own option, so that a 301, 302 or 303 after it goes on as a GET as
    // in a browser. The body is always given, empty or not: without it curl would read the
    // body from standard input.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    if (verb != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str());
    // No "Expect: 100-continue" pause before a larger body.
    transfer.AddHeader("Expect:");
  }
  if (!transfer.Perform()) return std::nullopt;
  return std::move(transfer.body());
}

std::optional<ByteSet> HttpGet(const Text& address) {
  Transfer transfer(address);
  CURL* h = transfer.handle();
  if (!h) return std::nullopt;
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  transfer.AddHeader("Accept: */*");
  // Always from the server: no cache of ours, and none on the way either.
  transfer.AddHeader("Pragma: no-cache");
  transfer.Perform();  // a failure midway, or past a bound, keeps what was read
  if (transfer.body().empty()) return std::nullopt;
  return std::move(transfer.body());
}

}  // namespace kes
