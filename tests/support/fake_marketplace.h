#pragma once
// The marketplace's item search on a loopback port: it serves GBK result pages and records the
// query bytes of every request exactly as they arrived.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace kes::test {

// One listing of a result page; every text is GBK bytes, put into the page as it stands.
struct MarketListing {
  std::string nid;  // the value of the entry's nid attribute
  std::string title;
  std::string pictureUrl;  // without the thumbnail-size ending the page adds
  std::string itemUrl;
  std::string price;     // without the currency sign
  std::string sales30d;  // the number of buyers in the last 30 days
};

// One entry in the marketplace's list format: nid attribute, lazy-loaded picture, item link,
// price, "最近30天 " + buyers + "人付款", and the seller rating block that ends the entry.
std::string MarketListingHtml(const MarketListing& listing);
// A whole result page (GBK) listing the entries in order, with a head and a tail around them.
std::string MarketResultPage(const std::vector<MarketListing>& listings);

class FakeMarketplace {
 public:
  FakeMarketplace();  // listening on 127.0.0.1 once constructed

  // The body served for one query (its bytes after "q=", see Query), and the body served for
  // every other query. Both start empty (status 200, no body).
  void SetPage(const std::string& rawQuery, std::string body);
  void SetDefaultPage(std::string body);

  std::string host() const { return server_.host(); }
  // Requests on "/search", in order of arrival.
  std::vector<RecordedRequest> Requests() const;
  // The query bytes of each search, in order: see Query.
  std::vector<std::string> Queries() const;
  void ClearRequests() { server_.ClearRequests(); }

  // The bytes of a recorded target after its first "q=" (the empty text when it has none), with
  // the percent-escapes that the request line needs (bytes 0x80 and above, blanks) turned back
  // into their bytes; everything else ("&", "=", "+") as it arrived.
  static std::string Query(const std::string& target);

 private:
  LoopbackServer server_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::string defaultPage_;
};

}  // namespace kes::test
