/*
 * Keeps one process-wide pointer to the toolkit; SetToolkit must run before Tk, which otherwise
 * prints a message and aborts.
 */
#include "platform/toolkit.h"

#include <cstdio>
#include <cstdlib>

namespace kes {
namespace {
Toolkit* current = nullptr;
}

Toolkit& Tk() {
  if (current == nullptr) {
    std::fputs("kestrova: no window toolkit has been set up\n", stderr);
    std::abort();
  }
  return *current;
}

void SetToolkit(Toolkit* toolkit) { current = toolkit; }

}  // namespace kes
