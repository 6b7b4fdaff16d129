#pragma once
// The Qt toolkit's own texts that the tool shows as GBK (the fatal-error texts).
#include "platform/types.h"

namespace kes::qt {

Text StartWindowFailedText();     // the main window cannot be created
Text WindowDataUnreadableText();  // the window description cannot be read

}  // namespace kes::qt
