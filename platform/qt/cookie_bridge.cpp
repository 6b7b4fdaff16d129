// Placeholder until the shared web session lands.
#include "platform/qt/cookie_bridge.h"

namespace kes::qt {
void BridgeCookies(QWebEngineProfile*) {}
}  // namespace kes::qt
