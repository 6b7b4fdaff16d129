#pragma once
// The three values the event handlers share; nothing else of the tool's own code is global.
#include "platform/types.h"

namespace kes {

// 0 or 1. Set by the stop button; cleared when the main window is created and when a run starts.
extern int StopRequested;
// The keyword being processed; keeps the last keyword after a run.
extern Text CurrentKeyword;
// The maker's notice page as fetched at start; the empty text when that fetch failed.
extern Text NoticePage;

// The exit routine: releases CurrentKeyword and NoticePage.
void ReleaseGlobals();

}  // namespace kes
