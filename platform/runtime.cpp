// Compiled with GBK as the execution character set: the literals here are the toolkit's own texts.
#include <cstdio>
#include <cstdlib>

#include "platform/runtime.h"
#include "platform/toolkit.h"

namespace kes {
namespace {
ExitRoutine exitRoutine = nullptr;
}

void RegisterExitRoutine(ExitRoutine routine) { exitRoutine = routine; }

void RunExitRoutine() {
  ExitRoutine routine = exitRoutine;
  exitRoutine = nullptr;
  if (routine != nullptr) routine();
}

Text RuntimeErrorReport(int number, const Text& errorText) {
  Text report = "运行时出错!\r\n\r\n";
  if (number != 0) report += "错误代码：" + std::to_string(number) + "\r\n\r\n";
  if (!errorText.empty()) report += "错误信息：" + errorText + "\r\n";
  return report;
}

Text RuntimeErrorText(int number) {
  switch (number) {
    case kErrorIndexAboveRange:
      return "数组成员引用下标超出定义范围";
    case kErrorIndexBelowOne:
      return "数组成员引用下标必须大于等于1";
    case kErrorDllStack:
      return "调用DLL命令后发现堆栈错误";
  }
  return Text();
}

void ReportRuntimeError(int number) { ReportRuntimeError(number, RuntimeErrorText(number)); }

void ReportRuntimeError(int number, const Text& errorText) {
  Tk().ShowFatalErrorAndExit(RuntimeErrorReport(number, errorText));
  std::_Exit(255);  // not reached: the toolkit ends the process
}

void ReportOutOfMemory(std::size_t bytes) {
  char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", bytes);
  ReportRuntimeError(0, message);
}

}  // namespace kes
