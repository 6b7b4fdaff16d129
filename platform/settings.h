#pragma once
// The hosts of the tool's web addresses. Compiled in from the build settings; a test hands the
// program other values before it starts.
#include "platform/types.h"

namespace kes {

struct HostSettings {
  Text memberCentreHost;     // KESTROVA_MEMBER_CENTRE_HOST, "host" or "host:port"
  Text promotionSearchHost;  // KESTROVA_PROMOTION_SEARCH_HOST
  Text itemSearchHost;       // KESTROVA_ITEM_SEARCH_HOST
  Text makerSiteHost;        // KESTROVA_MAKER_SITE_HOST
};

const HostSettings& Hosts();
void SetHostsForTesting(const HostSettings& hosts);

// Time-outs of the tool's own web requests, in milliseconds.
struct WebTimeouts {
  long connectMs = 15000;  // connecting gives up after this
  long stallMs = 60000;    // a transfer that moves no byte for this long gives up
};
const WebTimeouts& Timeouts();
void SetTimeoutsForTesting(const WebTimeouts& timeouts);

}  // namespace kes
