#pragma once
// Program-wide services of the toolkit that are not tied to one unit: the exit routine and
// the fatal-error report with its table of errors.
#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace kes {

using ExitRoutine = void (*)();

// Records the one exit routine that a normal shutdown runs; a second call replaces the first.
void RegisterExitRoutine(ExitRoutine routine);
// Runs the registered exit routine once (normal shutdown only).
void RunExitRoutine();

// Error numbers of the toolkit's table.
inline constexpr int kErrorIndexAboveRange = 1;
inline constexpr int kErrorIndexBelowOne = 4;
inline constexpr int kErrorDllStack = 6;

// "运行时出错!" CR LF CR LF, then "错误代码：" n CR LF CR LF when n != 0, then
// "错误信息：" text CR LF when text is not empty. GBK.
Text RuntimeErrorReport(int number, const Text& errorText);
// The error text of a numbered error (1, 4, 6).
Text RuntimeErrorText(int number);
// The fatal-error report, safe from any thread. The first report claims the process: a fatal
// error while it is made or shown, on any thread, ends the process at once with exit code -1.
// On the window thread the toolkit shows the report and ends the process with -1 without the
// exit routine. On any other thread no window may be built: the report goes to standard error
// in the form the toolkit uses when it has no window (UTF-8, then a line break) and the process
// ends with -1 at once, without the exit routine; the out-of-memory report does that without
// allocating.
[[noreturn]] void ReportRuntimeError(int number);
[[noreturn]] void ReportRuntimeError(int number, const Text& errorText);
[[noreturn]] void ReportOutOfMemory(std::size_t bytes);

// The out-of-memory report as standard error gets it off the window thread, written into
// `buffer` without allocating (cut at `capacity`); gives its length.
inline constexpr std::size_t kOutOfMemoryReportCapacity = 128;
std::size_t OutOfMemoryReportForStandardError(std::size_t bytes, char* buffer,
                                              std::size_t capacity);

// Element `index` (1-based) of a tool array, checked as the toolkit checks it: below 1 is
// error 4, above the element count error 1.
template <class T>
const T& ArrayElement(const std::vector<T>& array, long long index) {
  if (index < 1) ReportRuntimeError(kErrorIndexBelowOne);
  if (index > static_cast<long long>(array.size())) ReportRuntimeError(kErrorIndexAboveRange);
  return array[static_cast<std::size_t>(index - 1)];
}

}  // namespace kes
