// The template list's choice and the two radio boxes that show the editor and the preview.
#include "pages/template_pages.h"

#include "core/units.h"
#include "pages/store_path.h"
#include "pages/template_file.h"
#include "platform/files.h"
#include "platform/toolkit.h"

namespace kes {
namespace {

constexpr int kEditorPage = 1;
constexpr int kPreviewPage = 3;

// Read afresh at every use: the selection may have changed since.
Text TemplateFolderPath() {
  const int index = Tk().CurrentSelection(units::列表框1);
  return TemplateStore('/') + Tk().ListBoxItemText(units::列表框1, index);
}

Text PreviewFilePath() {
  return TemplateFolderPath() + "/效果预览.htm";
}

// 1 when a file (not a folder) stands at the path.
int FileIsThere(const Text& path) {
  FolderSearch search;
  const Text found = FindFolderEntry(path, 0, true, search);
  CloseFolderSearch(search);
  return found.empty() ? 0 : 1;
}

}  // namespace

void OnTemplateSelected() {
  Tk().ViewerNavigate(units::超文本浏览框2, PreviewFilePath());
  LoadTemplate();
}

void OnTemplateEditorRadio() {
  Tk().SetCurrentPage(units::选择夹2, kEditorPage);
  if (TemplateFileExists() == 1) {
    LoadTemplate();
  } else {
    Tk().ShowInfoBox(
        "您没把模板放在指定位置，请按张以下方式放入。例如：软件目录/单页生成/模板/高贵大气/"
        "模板文件.htm");
  }
}

void OnPreviewRadio() {
  Tk().SetCurrentPage(units::选择夹2, kPreviewPage);
  if (PreviewFileExists() == 1) {
    Tk().ViewerNavigate(units::超文本浏览框2, PreviewFilePath());
    LoadTemplate();
  } else {
    Tk().ShowInfoBox(
        "您没把预览文件放在指定位置，请按张以下方式放入。例如：软件目录/单页生成/模板/高贵大气/"
        "效果预览.htm");
  }
}

int TemplateFileExists() {
  return FileIsThere(TemplateFolderPath() + "/模板文件.htm");
}

int PreviewFileExists() {
  return FileIsThere(PreviewFilePath());
}

}  // namespace kes
