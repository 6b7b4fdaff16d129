#pragma once
#include "platform/types.h"

namespace kes {

// Reads the template selected in 列表框1 into 编辑框2 (name) to 编辑框5 (footer).
void LoadTemplate();
void OnSaveTemplateButton();  // 按钮3 "保存"
void OnNewTemplateButton();   // 按钮6 "制作"
void OnEditTemplateButton();  // 按钮4 "修改"

// Whether a template may be saved under `name`: only as a folder below the store.
bool NameStaysInStore(const Text& name);

}  // namespace kes
