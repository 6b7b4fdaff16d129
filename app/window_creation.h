#pragma once
namespace kes {

void OnWindowCreated();  // the main window's created event
void ShowHelpPage();     // 单选框1 "使用说明"; also at window creation
void CheckVersion();     // the version gate
void ApplySkin(int n);
void EnsureSkinLibrary();

}  // namespace kes
