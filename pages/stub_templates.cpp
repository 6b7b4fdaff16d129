// Placeholder until the template handlers land.
#include "pages/template_pages.h"
#include "pages/templates.h"
namespace kes {
void LoadTemplate() {}
void OnSaveTemplateButton() {}
void OnNewTemplateButton() {}
void OnEditTemplateButton() {}
void OnTemplateSelected() {}
void OnTemplateEditorRadio() {}
void OnPreviewRadio() {}
int TemplateFileExists() { return 0; }
int PreviewFileExists() { return 0; }
}  // namespace kes
