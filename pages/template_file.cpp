// The template editor's operations: the four boxes 编辑框2 to 编辑框5 are the working copy of
// the template selected in 列表框1, and the template file is header, loop-start marker, loop
// code, loop-end marker and footer, nothing more.
#include "pages/template_file.h"

#include <string>

#include "collect/http_request.h"
#include "core/units.h"
#include "pages/store_path.h"
#include "platform/files.h"
#include "platform/toolkit.h"
#include "text/text.h"

namespace kes {
namespace {

constexpr std::string_view kLoopStart = "[#商品循环开始#]";
constexpr std::string_view kLoopEnd = "[#商品循环结束#]";

Text SelectedTemplateName() {
  return Tk().ListBoxItemText(units::列表框1, Tk().CurrentSelection(units::列表框1));
}

// Everything after the first loop-end marker, whatever the rest holds.
Text Footer(const Text& text) {
  std::int64_t end = LocateText(text, kLoopEnd);
  if (end == -1) return Text();
  return text.substr(static_cast<std::size_t>(end - 1) + kLoopEnd.size());
}

}  // namespace

// A name is saved only when it names a folder inside the store: not the store itself (an empty
// name, or one of only "." steps, would put the file straight into "模板", where no list shows
// it), and nothing outside it.
bool NameStaysInStore(const Text& name) {
  const auto steps = StepsDown(name);
  return steps && !steps->empty();
}

void LoadTemplate() {
  using namespace units;
  const Text name = SelectedTemplateName();
  const Text text = HttpRequest(TemplateStore('/') + name + "/模板文件.htm", "POST");
  Tk().SetContent(编辑框2, name);
  Tk().SetContent(编辑框3, TextBetween(text, "", kLoopStart, 0));
  Tk().SetContent(编辑框4, TextBetween(text, kLoopStart, kLoopEnd, 0));
  Tk().SetContent(编辑框5, Footer(text));
}

void OnSaveTemplateButton() {
  using namespace units;
  Text content = Tk().Content(编辑框3);
  content += kLoopStart;
  content += Tk().Content(编辑框4);
  content += kLoopEnd;
  content += Tk().Content(编辑框5);

  const Text name = Tk().Content(编辑框2);
  if (!NameStaysInStore(name)) return;
  const Text folder = TemplateStore('\\') + name;
  const Text path = folder + "\\模板文件.htm";
  // The write replaces an existing file in one step, so the old file is not deleted first: a
  // failed save must leave the previous template as it was.
  if (!FileExists(path)) CreateFolder(folder);
  if (WriteBytesToFile(path, ToBytes(content))) Tk().ShowInfoBox("保存模板成功");
}

void OnNewTemplateButton() {
  using namespace units;
  Tk().SetContent(编辑框2, Text());
  Tk().SetContent(编辑框3, Text());
  Tk().SetContent(编辑框4, Text());
  Tk().SetContent(编辑框5, Text());
}

void OnEditTemplateButton() {
  LoadTemplate();
}

}  // namespace kes
