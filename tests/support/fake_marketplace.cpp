/*
 * Builds listing pages out of fixed markup and serves them from "/search", choosing the page by
 * the query bytes of the request. A test stores bodies with the setters, usually made by the page
 * builders, and the request handler looks them up under the same mutex, so pages may change while
 * the server runs. Lookup and the later inspection of recorded requests share one decoder, so both
 * see a query in the same form.
 */
#include "tests/support/fake_marketplace.h"

namespace kes::test {
namespace {

// GBK bytes of the marketplace's own texts (this file is compiled with UTF-8 literals).
const std::string kYen = "\xA3\xA4";  // ￥
// Split into pieces because a hex escape takes in every hex digit that follows: "\xFC30" would be
// read as one escape, not as the byte FC and the text "30".
const std::string kLast30Days =
    "\xD7\xEE\xBD\xFC"
    "30"
    "\xCC\xEC";                                                       // 最近30天
const std::string kBuyersPaid = "\xC8\xCB\xB8\xB6\xBF\xEE";           // 人付款
const std::string kAsDescribed = "\xC8\xE7\xCA\xB5\xC3\xE8\xCA\xF6";  // 如实描述

}  // namespace

// Fields are joined in without escaping, so a quote or "<" in one becomes markup. A pictureUrl of
// "a.jpg" comes out as "a.jpg_210x210.jpg".
std::string MarketListingHtml(const MarketListing& l) {
  return "<div class=\"item\" nid=\"" + l.nid +
         "\">\r\n"
         "<div class=\"pic\"><a href=\"" +
         l.itemUrl + "\"><img data-ks-lazyload=\"" + l.pictureUrl +
         "_210x210.jpg\" /></a></div>\r\n"
         "<h3 class=\"summary\"><a traceNum=\"2\" href=\"" +
         l.itemUrl + "\" class=\"EventCanSelect\">" + l.title +
         "</a></h3>\r\n"
         "<div class=\"col price\">" +
         kYen + l.price +
         "<em></em></div>\r\n"
         "<div class=\"col dealing\">" +
         kLast30Days + " " + l.sales30d + kBuyersPaid +
         "</div>\r\n"
         "<div class=\"col dsr\">" +
         kAsDescribed +
         " 4.8</div>\r\n"
         "</div>\r\n";
}

std::string MarketResultPage(const std::vector<MarketListing>& listings) {
  std::string page =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\" /><title>search</title></head>\r\n"
      "<body><div class=\"list-view\">\r\n";
  for (const MarketListing& l : listings) page += MarketListingHtml(l);
  page += "</div></body></html>\r\n";
  return page;
}

FakeMarketplace::FakeMarketplace() {
  auto answer = [this](const httplib::Request& req, httplib::Response& res) {
    const std::string query = Query(req.target);
    std::string body;
    {
      // The lock covers only the lookup; the body is copied out, so the response is filled without
      // holding up a setter.
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = pages_.find(query);
      body = it == pages_.end() ? defaultPage_ : it->second;
    }
    res.set_content(body, "text/html; charset=gbk");
  };
  server_.server().Get("/search", answer);
  server_.server().Post("/search", answer);
  // Started last, when both routes are in place and the members the handler reads have been
  // constructed.
  server_.Start();
}

// The key is compared with the decoded query, so it must hold the bytes themselves, not their
// percent-escapes. A second call for the same key replaces the body.
void FakeMarketplace::SetPage(const std::string& rawQuery, std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[rawQuery] = std::move(body);
}

void FakeMarketplace::SetDefaultPage(std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  defaultPage_ = std::move(body);
}

std::vector<RecordedRequest> FakeMarketplace::Requests() const {
  std::vector<RecordedRequest> searches;
  for (RecordedRequest& r : server_.Requests()) {
    if (r.path == "/search") searches.push_back(std::move(r));
  }
  return searches;
}

std::vector<std::string> FakeMarketplace::Queries() const {
  std::vector<std::string> queries;
  for (const RecordedRequest& r : Requests()) queries.push_back(Query(r.target));
  return queries;
}

std::string FakeMarketplace::Query(const std::string& target) {
  const std::string::size_type q = target.find("q=");
  if (q == std::string::npos) return std::string();
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Marks a character that is no hex digit, since 0 is a valid digit value.
    return -1;
  };
  std::string bytes;
  for (std::string::size_type i = q + 2; i < target.size(); ++i) {
    // An escape counts only with two hex digits after it: "%C4" gives 12 * 16 + 4 = 196, the byte
    // C4, while "%4" at the end or "%zz" is kept as it stands.
    if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 &&
        hex(target[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(target[i + 1]) * 16 + hex(target[i + 2]));
      i += 2;
    } else {
      bytes += target[i];
    }
  }
  return bytes;
}

}  // namespace kes::test
