#pragma once
// The web around the program for the end-to-end tests and the keyword-run benchmark: the member
// centre, the promotion search (answering only the member centre's session), the marketplace
// and the maker's site with its own notice page, all on loopback; and a temporary program folder
// holding a copy of the template store that the build lays out beside the program.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/settings.h"
#include "tests/support/fake_marketplace.h"
#include "tests/support/fake_member_centre.h"
#include "tests/support/fake_promotion_search.h"
#include "tests/support/loopback_server.h"
#include "tests/support/notice_page.h"

#ifndef KES_PROGRAM_FILE
#error "KES_PROGRAM_FILE (the built program, beside its template store) is needed"
#endif

namespace kes::e2e {

inline std::string G(const std::string& utf8) {
  return Utf8ToGbk(utf8);
}

struct Services {
  Services() : search(centre.SessionCookie()) {
    maker.server().Get("/shuoming.html", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(test::NoticePageFor(maker.host()), "text/html");
    });
    centre.Start();
    maker.Start();
  }

  HostSettings Hosts() const {
    HostSettings hosts;
    hosts.memberCentreHost = centre.host();
    hosts.promotionSearchHost = search.host();
    hosts.itemSearchHost = market.host();
    hosts.makerSiteHost = maker.host();
    return hosts;
  }

  test::FakeMemberCentre centre;
  test::FakePromotionSearch search;
  test::FakeMarketplace market;
  test::LoopbackServer maker;
};

// A fresh folder for the program, with the built template store copied into it.
inline std::filesystem::path MakeProgramFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kes-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  const std::filesystem::path folder = pattern;
  const std::filesystem::path store =
      std::filesystem::path(KES_PROGRAM_FILE).parent_path() / u8"单页生成";
  std::filesystem::copy(store, folder / u8"单页生成", std::filesystem::copy_options::recursive);
  return folder;
}

// Every occurrence replaced, left to right, the replacement never searched again.
inline std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t found; (found = text.find(what, pos)) != std::string::npos;
       pos = found + what.size()) {
    out.append(text, pos, found - pos).append(with);
  }
  return out.append(text, pos, std::string::npos);
}

}  // namespace kes::e2e
