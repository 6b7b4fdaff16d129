// The fake services of the end-to-end tests, kept running for a person to try the tool against:
// the member centre (login form and session cookie), the promotion search, the marketplace
// search and the maker's notice page, on fixed loopback ports.
//
//   kes_tryout_services FIRST_PORT NOTICE_PAGE
//
// listens on FIRST_PORT (member centre), +1 (promotion search), +2 (marketplace), +3 (maker
// site) and serves NOTICE_PAGE (GBK) as /shuoming.html with the maker's credit naming its host.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/fake_marketplace.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/fake_promotion_search.h"
#include "tests/support/loopback_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
  stopRequested = 1;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The notice page names the default maker host in its credit; the try-out's host replaces it.
std::string WithMakerHost(std::string page, const std::string& host) {
  const std::string defaultHost = "kestrova.example.com";
  for (std::size_t at = page.find(defaultHost); at != std::string::npos;
       at = page.find(defaultHost, at + host.size())) {
    page.replace(at, defaultHost.size(), host);
  }
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FIRST_PORT NOTICE_PAGE\n", argv[0]);
    return 2;
  }
  const int firstPort = std::atoi(argv[1]);
  kes::test::LoopbackServer::UseFixedPorts(firstPort);

  kes::test::FakeMemberCentre memberCentre;
  memberCentre.Start();
  kes::test::FakePromotionSearch promotionSearch(memberCentre.SessionCookie());
  promotionSearch.SetDefaultCount(10);
  kes::test::FakeMarketplace marketplace;
  // Every search lists the items that the promotion search makes up (ids 1001 to 1010), so
  // each lookup finds its own entry by its id.
  std::vector<kes::test::MarketListing> listings;
  for (int i = 1; i <= 10; ++i) {
    const std::string id = std::to_string(1000 + i);
    listings.push_back({id, "item " + id, "http://127.0.0.1/img/" + id + ".jpg",
                        "http://127.0.0.1/item.htm?id=" + id, std::to_string(10 + i) + ".00",
                        std::to_string(100 * i)});
  }
  marketplace.SetDefaultPage(kes::test::MarketResultPage(listings));

  kes::test::LoopbackServer makerSite;
  const std::string makerHost = "127.0.0.1:" + std::to_string(firstPort + 3);
  const std::string notice = WithMakerHost(ReadFile(argv[2]), makerHost);
  makerSite.server().Get("/shuoming.html", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(notice, "text/html");
  });
  makerSite.Start();

  std::printf("member centre   http://%s/membersvc/index.htm\n", memberCentre.host().c_str());
  std::printf("promotion search %s\n", promotionSearch.host().c_str());
  std::printf("marketplace     %s\n", marketplace.host().c_str());
  std::printf("maker site      http://%s/shuoming.html\n", makerSite.host().c_str());
  std::fflush(stdout);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
