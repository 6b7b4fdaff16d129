// Closing another process's window the way a window manager does when its user clicks the
// close button, for displays that have no window manager (Xvfb's).
#pragma once

#include <xcb/xcb.h>

namespace kes {

// Sends `window` a WM_DELETE_WINDOW message, aimed at that window alone whatever has the
// keyboard focus, so that no key is left pressed. Returns once the server has handled the
// request, so the caller may hang up at once: a busy X server that sees the hang-up together
// with the request drops the request. False when the server refused it (no such window) or the
// connection failed.
bool AskWindowToClose(xcb_connection_t* display, xcb_window_t window);

}  // namespace kes
