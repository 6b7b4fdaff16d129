#include "tests/support/fake_promotion_search.h"

#include <utility>

#include "platform/gbk.h"
#include "tests/support/fake_member_centre.h"

namespace kes::test {
namespace {

// Everything after the keyword in the service's query.
const std::string kQueryTail =
    "&_fmu.a._0.u=&_fmu.a._0.s=&_fmu.a._0.sta=&_fmu.a._0.end=&_fmu.a._0.st=&_fmu.a._0.en="
    "&_fmu.a._0.star=0&loc=";
const std::string kBeforeKeyword = "&searchType=0&q=";

// Literals here are UTF-8 while the pages are GBK, so text has to pass through this before it goes
// into a page.
std::string Gbk(const std::string& utf8) {
  return Utf8ToGbk(utf8);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Makes a single pass, so "%2541" becomes "%41" and is not decoded again. A "%" without two hex
// digits after it is copied unchanged.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

FakePromotionSearch::FakePromotionSearch(std::string sessionCookie)
    : cookie_(std::move(sessionCookie)) {
  server_.server().Post(kPromotionSearchPath,
                        [this](const httplib::Request& req, httplib::Response& res) {
                          res.set_content(Serve(req), "text/html; charset=gbk");
                        });
  server_.Start();
}

// Replaces what the keyword had before. An empty list still counts as set: the keyword then gets a
// page without entries, not the default ones.
void FakePromotionSearch::SetEntries(const std::string& keyword,
                                     std::vector<PromotionEntry> entries) {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_[keyword] = std::move(entries);
}

void FakePromotionSearch::OnSearch(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(mutex_);
  hook_ = std::move(hook);
}

void FakePromotionSearch::SetDefaultCount(int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultCount_ = count;
}

// Takes precedence over entries set for the keyword, before or after this call, and stays in force
// for the life of the object.
void FakePromotionSearch::AnswerEmpty(const std::string& keyword) {
  std::lock_guard<std::mutex> lock(mutex_);
  empty_[keyword] = true;
}

std::vector<PromotionEntry> FakePromotionSearch::DefaultEntries(const std::string& keyword,
                                                                int count) {
  std::vector<PromotionEntry> entries;
  for (int i = 1; i <= count; ++i) {
    entries.push_back(
        {std::to_string(1000 + i), keyword + "-" + std::to_string(i), "shop" + std::to_string(i)});
  }
  return entries;
}

std::string FakePromotionSearch::LoginPage() {
  return "<html><head><title>" + Gbk("阿里妈妈") + "</title></head><body>" + Gbk("请先登录") +
         "</body></html>";
}

std::string FakePromotionSearch::Serve(const httplib::Request& req) {
  RecordedRequest r;
  r.target = req.target;
  r.headers = req.headers;
  if (!CarriesCookie(r, cookie_)) return LoginPage();
  const std::string keyword = Keyword(r);
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    hook = hook_;
  }
  if (hook) hook(keyword);
  return Answer(keyword);
}

// The order decides: an empty answer first, then entries set for the keyword, then made-up ones.
// The lock is held while the page is built because the entries are read in place.
std::string FakePromotionSearch::Answer(const std::string& keyword) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (empty_.count(keyword)) return std::string();
  auto it = entries_.find(keyword);
  if (it != entries_.end()) return PromotionPage(it->second);
  return PromotionPage(DefaultEntries(keyword, defaultCount_));
}

std::vector<RecordedRequest> FakePromotionSearch::Requests() const {
  std::vector<RecordedRequest> found;
  for (RecordedRequest& r : server_.Requests()) {
    if (r.path == kPromotionSearchPath) found.push_back(std::move(r));
  }
  return found;
}

std::string FakePromotionSearch::Query(const RecordedRequest& request) {
  std::size_t q = request.target.find('?');
  return q == std::string::npos ? std::string() : request.target.substr(q + 1);
}

std::string FakePromotionSearch::Keyword(const RecordedRequest& request) {
  const std::string& t = request.target;
  std::size_t begin = t.find(kBeforeKeyword);
  if (begin == std::string::npos) return std::string();
  begin += kBeforeKeyword.size();
  // Finding the fixed tail from the end lets a keyword hold a raw "&": "&q=a&b" plus the tail
  // gives "a&b". Without that tail the keyword stops at the next "&", giving "a".
  std::size_t end = t.size() >= kQueryTail.size() && t.compare(t.size() - kQueryTail.size(),
                                                               kQueryTail.size(), kQueryTail) == 0
                        ? t.size() - kQueryTail.size()
                        : t.find('&', begin);
  // With no "&" left, the keyword runs to the end of the target; the second test keeps the
  // unsigned end - begin from wrapping round.
  if (end == std::string::npos || end < begin) end = t.size();
  return PercentDecode(t.substr(begin, end - begin));
}

// Returns the value still encoded, up to the next "&" or the end of the target, and empty text
// when the parameter is absent.
std::string FakePromotionSearch::SortKey(const RecordedRequest& request) {
  const std::string key = "_fmu.a._0.so=";
  std::size_t begin = request.target.find(key);
  if (begin == std::string::npos) return std::string();
  begin += key.size();
  std::size_t end = request.target.find('&', begin);
  return request.target.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool FakePromotionSearch::CarriesCookie(const RecordedRequest& request, const std::string& cookie) {
  // An empty cookie never matches, so a fake constructed with one turns every search away.
  if (cookie.empty()) return false;
  // Headers are a multimap, so a request may have several Cookie headers; the pair may stand in
  // any of them.
  auto [first, last] = request.headers.equal_range("Cookie");
  for (auto it = first; it != last; ++it) {
    if (CookieHeaderHolds(it->second, cookie)) return true;
  }
  return false;
}

}  // namespace kes::test
