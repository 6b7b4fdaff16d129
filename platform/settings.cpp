/*
 * Holds one process-wide set of hosts and one of time-outs, handed out by reference, so a later
 * replacement shows through references already taken.
 */
#include "platform/settings.h"

namespace kes {
namespace {
HostSettings hosts{KESTROVA_MEMBER_CENTRE_HOST, KESTROVA_PROMOTION_SEARCH_HOST,
                   KESTROVA_ITEM_SEARCH_HOST, KESTROVA_MAKER_SITE_HOST};
WebTimeouts timeouts;
}  // namespace

const HostSettings& Hosts() { return hosts; }
void SetHostsForTesting(const HostSettings& h) { hosts = h; }
const WebTimeouts& Timeouts() { return timeouts; }
void SetTimeoutsForTesting(const WebTimeouts& t) { timeouts = t; }

}  // namespace kes
