// The table that binds unit events to the tool's handlers; no other unit has a handler.
#include "app/keyword_run.h"
#include "app/main_window.h"
#include "app/window_creation.h"
#include "collect/login.h"
#include "core/units.h"
#include "pages/template_pages.h"
#include "pages/template_file.h"

namespace kes {

// Pairs a unit name and an event with a plain function, and ProgramEntry passes the result to
// LoadStartWindow beside the window description. Handlers get no arguments, so OnStartButton, for
// one, reads its inputs through Tk().
const std::vector<EventBinding>& MainWindowEvents() {
  using namespace units;
  // Built on the first call only. The row with the empty name belongs to the window itself, which
  // has no unit name.
  static const std::vector<EventBinding> events = {
      {Text(), UnitEvent::Created, OnWindowCreated},
      {Text(按钮1), UnitEvent::Click, OnStartButton},
      {Text(按钮5), UnitEvent::Click, OnStopButton},
      {Text(单选框4), UnitEvent::Click, ShowLogPage},
      {Text(按钮2), UnitEvent::Click, OnLoginButton},
      {Text(按钮3), UnitEvent::Click, OnSaveTemplateButton},
      {Text(按钮6), UnitEvent::Click, OnNewTemplateButton},
      {Text(按钮4), UnitEvent::Click, OnEditTemplateButton},
      {Text(列表框1), UnitEvent::SelectionChanged, OnTemplateSelected},
      {Text(单选框3), UnitEvent::Click, OnTemplateEditorRadio},
      {Text(单选框2), UnitEvent::Click, OnPreviewRadio},
      {Text(单选框1), UnitEvent::Click, ShowHelpPage},
  };
  // The reference stays good after return because the vector is static.
  return events;
}

}  // namespace kes
