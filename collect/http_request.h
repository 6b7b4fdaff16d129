#pragma once
#include "platform/types.h"

namespace kes {

// One synchronous request; the response body up to its first NUL byte, or the empty text when
// anything fails. Method in effect: "get" for the empty text, "get" or "GET"; otherwise as given.
Text HttpRequest(const Text& address, const Text& method = Text(), const Text& body = Text());

}  // namespace kes
