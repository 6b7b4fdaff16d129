#pragma once
// The affiliate service's promotion search on a loopback port. It serves GBK result pages in
// the service's list format, and only to a request that carries the member centre's session
// cookie; anyone else gets the service's "please log in" page, which lists nothing.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"
#include "tests/support/promotion_page.h"

namespace kes::test {

// One result entry; every text is GBK bytes, put into the page as it stands.
using PromotionEntry = PromotionPageEntry;

// The search's path on the promotion host.
inline constexpr const char* kPromotionSearchPath =
    "/union/spread/selfservice/merchandisePromotion.htm";

class FakePromotionSearch {
 public:
  // `sessionCookie` is "name=value", the cookie that the member centre sets at login.
  explicit FakePromotionSearch(std::string sessionCookie);
  // Stops the server first: no answer may run on members already gone.
  ~FakePromotionSearch() { server_.Stop(); }
  FakePromotionSearch(const FakePromotionSearch&) = delete;
  FakePromotionSearch& operator=(const FakePromotionSearch&) = delete;

  // What a keyword (GBK bytes, as it arrives after "q=") finds. A keyword without entries of
  // its own finds `defaultCount` entries made up from the keyword (see DefaultEntries).
  void SetEntries(const std::string& keyword, std::vector<PromotionEntry> entries);
  void SetDefaultCount(int count);
  // The keyword is answered with an empty body (status 200), as a broken service would.
  void AnswerEmpty(const std::string& keyword);
  // The entries a keyword finds when none were set for it: ids "1001", "1002", ..., titles
  // keyword + "-1", keyword + "-2", ..., sellers "shop1", "shop2", ...
  static std::vector<PromotionEntry> DefaultEntries(const std::string& keyword, int count);

  // Called in the server's thread for every search that carries the session, with its
  // keyword, before it is answered (the window thread is blocked in the request meanwhile).
  void OnSearch(std::function<void(const std::string& keyword)> hook);

  std::string host() const { return server_.host(); }
  // The promotion-search requests received (other paths are not counted).
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests() { server_.ClearRequests(); }

  // Pieces of a recorded request's target: the query as it arrived (still encoded), the
  // keyword decoded to its bytes (the text between "&q=" and the fixed tail), and the sort key.
  static std::string Query(const RecordedRequest& request);
  static std::string Keyword(const RecordedRequest& request);
  static std::string SortKey(const RecordedRequest& request);
  static bool CarriesCookie(const RecordedRequest& request, const std::string& cookie);
  // The page a search without the session gets (GBK).
  static std::string LoginPage();

 private:
  std::string Serve(const httplib::Request& req);
  std::string Answer(const std::string& keyword) const;

  LoopbackServer server_;
  std::string cookie_;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<PromotionEntry>> entries_;
  std::map<std::string, bool> empty_;
  int defaultCount_ = 3;
  std::function<void(const std::string&)> hook_;
};

// Percent-decoding of a request-line piece to its bytes ("+" stays "+").
std::string PercentDecode(const std::string& text);

}  // namespace kes::test
