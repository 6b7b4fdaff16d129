// Asks a window to close the way a window manager does when its user clicks the close button
// (a WM_DELETE_WINDOW message), so that a script can end the program on a display that has
// no window manager, such as Xvfb's.
//   kes_close_window WINDOW_ID      the id as xdotool prints it (decimal, or 0x hexadecimal)
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

#include "tools/close_window/close_window.h"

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
  const bool sent = kes::AskWindowToClose(c, static_cast<xcb_window_t>(id));
  xcb_disconnect(c);
  return sent ? 0 : 1;
}
