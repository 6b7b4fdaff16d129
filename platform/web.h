#pragma once
// The tool's own web requests (libcurl), in the one web session shared with the embedded
// browsers (see cookie_jar.h).
#include <optional>

#include "platform/types.h"

namespace kes {

// One synchronous request on a fresh client. `method` is taken without regard to case
// ("post" and "POST" make a POST). The address is GBK, sent as it stands except that bytes that
// cannot stand in a request line are percent-encoded. Redirects are followed; the status is not
// looked at. An address that begins with "/" is read as a local file whatever the method.
// Gives the whole body, or nothing when anything fails (a transfer broken off midway included).
// A network transfer is bounded by the time-outs and the body bound of settings.h (connecting,
// stalling, the whole transfer with its redirects, the body); passing a bound is a failure.
// A local file is read whole, with no bound.
std::optional<ByteSet> WebSend(const Text& method, const Text& address, const Text& body);

// The notice page request: HTTP/1.0 GET, user agent "Mozilla/4.0 (compatible; MSIE 6.0;
// Windows NT 5.0)", "Accept: */*", address cut before its first "#", no cache. Gives every
// byte read until the end or a failure; nothing when no byte could be read. The same bounds
// as WebSend's hold, and passing one is a failure like any other: the body keeps what was read
// by then, at most the body bound's bytes.
std::optional<ByteSet> HttpGet(const Text& address);

}  // namespace kes
