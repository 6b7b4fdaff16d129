#pragma once
namespace kes {

void OnTemplateSelected();     // selection of 列表框1 changed by the user
void OnTemplateEditorRadio();  // 单选框3 "模板制作"
void OnPreviewRadio();         // 单选框2 "模板预览"
int TemplateFileExists();
int PreviewFileExists();

}  // namespace kes
