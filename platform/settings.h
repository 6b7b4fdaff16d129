#pragma once
// The hosts of the tool's web addresses and the bounds of its web transfers. The hosts are
// compiled in from the build settings; a test hands the program other values before it starts.
#include <cstddef>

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

// Bounds of every network transfer of the tool's own web requests (local file reads have
// none). A transfer that passes one is broken off: a peer, however slow or endless its answer,
// can hold the window thread for at most the whole-transfer bound and fill at most the body
// bound of memory.
constexpr long kConnectTimeoutMs = 15000;
constexpr long kStallTimeoutMs = 60000;
constexpr long kTransferTimeoutMs = 120000;
constexpr std::size_t kMaxBodyBytes = std::size_t{64} << 20;

struct WebTimeouts {
  long connectMs = kConnectTimeoutMs;     // connecting gives up after this
  long stallMs = kStallTimeoutMs;         // slower than 1 byte/s for this long gives up
  long transferMs = kTransferTimeoutMs;   // the whole transfer, redirects included
  std::size_t bodyBytes = kMaxBodyBytes;  // a longer body is broken off at this many bytes
};
const WebTimeouts& Timeouts();
void SetTimeoutsForTesting(const WebTimeouts& timeouts);

}  // namespace kes
