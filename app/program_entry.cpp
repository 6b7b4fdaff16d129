#include "app/program_entry.h"

#include "app/main_window.h"
#include "core/globals.h"
#include "platform/runtime.h"
#include "platform/toolkit.h"

namespace kes {

void InitGlobals() {}  // the globals start zeroed already

void StartHook() {}

int StartRoutine() {
  StartHook();
  return 0;
}

int ProgramEntry() {
  Tk().StartToolkit();
  InitGlobals();
  RegisterExitRoutine(ReleaseGlobals);
  StartRoutine();  // its result decides nothing
  Tk().LoadStartWindow(MainWindowDescription(), MainWindowEvents());
  Tk().RunMessageLoop();
  return 0;
}

}  // namespace kes
