// The main window's description as data, without a toolkit. Compiled with GBK literals.
#include <gtest/gtest.h>

#include <vector>

#include "app/main_window.h"
#include "core/units.h"
#include "platform/settings.h"

namespace kes {
namespace {

// The credit label and the two links follow the maker's host, and no other unit takes it:
// the host texts land on the units they are meant for, also when the setting changes.
TEST(MainWindowDescriptionTest, MakersHostGoesIntoTheCreditAndTheTwoLinksOnly) {
  const HostSettings saved = Hosts();
  for (const Text host : {"maker.one", "maker.two:8080"}) {
    SCOPED_TRACE(host);
    HostSettings hosts = saved;
    hosts.makerSiteHost = host;
    SetHostsForTesting(hosts);

    std::vector<Text> holdingHost;
    for (const UnitSpec& unit : MainWindowDescription().units) {
      if (unit.text.find(host) != Text::npos || unit.target.find(host) != Text::npos) {
        holdingHost.push_back(unit.name);
      }
      if (unit.name == units::标签3) {
        EXPECT_EQ(unit.text, "Tavendil工作室 " + host);
        EXPECT_EQ(unit.target, "");
      }
      if (unit.name == units::超级链接框1 || unit.name == units::超级链接框2) {
        EXPECT_EQ(unit.target, "http://" + host);
      }
    }
    EXPECT_EQ(holdingHost, (std::vector<Text>{Text(units::标签3), Text(units::超级链接框1),
                                              Text(units::超级链接框2)}));
  }
  SetHostsForTesting(saved);
}

}  // namespace
}  // namespace kes
