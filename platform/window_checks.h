#pragma once
// Checks that both toolkits make of the window: the description before it is built, and the
// units as built, read back for comparison with the description.
#include <string>

#include "platform/window_description.h"

namespace kes {

// What makes the description unusable: a unit without a name or with a name used before, a
// container not described before the unit, a page that the tab container lacks, a page named
// where the container is no tab unit. The empty string when the description can be built.
std::string WindowDescriptionFault(const WindowSpec& window);

// One unit of a built window as the toolkit placed it.
struct BuiltUnit {
  Text name;
  UnitKind kind;
  Text container;                                // the unit that holds it; empty for the window
  int page = -1;                                 // page of a tab container, else -1
  int left = 0, top = 0, width = 0, height = 0;  // relative to the container's client area
  bool visible = true;                           // the unit's own flag
};

}  // namespace kes
