// Asks a window to close the way a window manager does when its user clicks the close button
// (a WM_DELETE_WINDOW message), so that a script can end the program on a display that has
// no window manager, such as Xvfb's.
//   kes_close_window WINDOW_ID      the id as xdotool prints it (decimal, or 0x hexadecimal)
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r != nullptr ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return atom;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long id = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
  if (argc != 2 || end == argv[1] || *end != '\0' || id == 0) {
    std::fprintf(stderr, "usage: kes_close_window WINDOW_ID\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "kes_close_window: cannot open the display\n");
    xcb_disconnect(c);
    return 1;
  }
  const xcb_window_t window = static_cast<xcb_window_t>(id);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(c, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // A round trip before leaving: the server may drop what a client that has gone sent last.
  xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const bool sent = sync != nullptr;
  std::free(sync);
  xcb_disconnect(c);
  return sent ? 0 : 1;
}
