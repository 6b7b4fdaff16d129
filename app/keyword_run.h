#pragma once
namespace kes {

void OnStartButton();  // 按钮1 "开始生成"
void RunKeywords();
void ShowLogPage();    // 单选框4 "生成日志"; also the start button
void OnStopButton();   // 按钮5 "停止生成"

}  // namespace kes
