#include "tools/close_window/close_window.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kes {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

}  // namespace

bool AskWindowToClose(xcb_connection_t* display, xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(display, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(display, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_generic_error_t* refused =
      xcb_request_check(display, xcb_send_event_checked(display, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&event)));
  const bool sent = refused == nullptr && xcb_connection_has_error(display) == 0;
  std::free(refused);
  return sent;
}

}  // namespace kes
