#pragma once
// The main window's description (window settings, 55 units) and its event bindings.
#include <vector>

#include "platform/window_description.h"

namespace kes {

const WindowSpec& MainWindowDescription();
const std::vector<EventBinding>& MainWindowEvents();

}  // namespace kes
