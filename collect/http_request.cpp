#include "collect/http_request.h"

#include "platform/web.h"
#include "text/text.h"

namespace kes {

Text HttpRequest(const Text& address, const Text& method, const Text& body) {
  // Exactly these spellings become "get"; any other text ("Get" included) goes on as given.
  const Text inEffect =
      (method.empty() || method == "get" || method == "GET") ? Text("get") : method;
  std::optional<ByteSet> bytes = WebSend(inEffect, address, body);
  return bytes ? ToText(*bytes) : Text();
}

}  // namespace kes
