// The main window's creation: everything the user sees at start is prepared here, before the
// window is first shown. Also the help page and the version gate.
#include "app/window_creation.h"

#include <optional>

#include "core/globals.h"
#include "core/units.h"
#include "pages/store_path.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/toolkit.h"
#include "platform/web.h"
#include "text/text.h"

namespace kes {
namespace {

// The maker's notice page: fetched once at start, and shown as the help page.
Text NoticePageAddress() {
  return "http://" + Hosts().makerSiteHost + "/shuoming.html";
}

}  // namespace

void OnWindowCreated() {
  using namespace units;
  ApplySkin(12);

  const std::optional<ByteSet> body = HttpGet(NoticePageAddress());
  NoticePage = ToText(body ? *body : ByteSet());

  // Every folder of the template store that is not a dot-folder, in the order the search
  // gives them (by name).
  FolderSearch search;
  const Text pattern = TemplateStore('\\') + "*.*";
  Text name = FindFolderEntry(pattern, kAttributeDirectory, false, search);
  while (!name.empty()) {
    if (LeftText(name, 1) != ".") Tk().ListBoxAddItem(列表框1, name);
    name = FindFolderEntry(Text(), kAttributeDirectory, false, search);
  }
  // Selected, not loaded: the editor boxes and the preview stay empty until the user acts.
  Tk().ListBoxSelect(列表框1, 0);
  Tk().SetCurrentSelection(组合框1, 0);
  ShowHelpPage();
  CheckVersion();
  StopRequested = 0;
  CloseFolderSearch(search);
}

void ShowHelpPage() {
  Tk().SetCurrentPage(units::选择夹2, 4);
  Tk().ViewerNavigate(units::超文本浏览框3, NoticePageAddress());
}

void CheckVersion() {
  // The page must hold the window title, with its version, as GBK bytes; anywhere will do.
  const Text title = Tk().WindowTitle();
  if (LocateText(NoticePage, title) == -1) Tk().SetVisible(units::标签7, true);
}

}  // namespace kes
