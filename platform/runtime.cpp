// Compiled with GBK as the execution character set: the literals here are the toolkit's own texts.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gbk.h"
#include "platform/runtime.h"
#include "platform/toolkit.h"

namespace kes {
namespace {
ExitRoutine exitRoutine = nullptr;

// Taken by the first fatal report of the process. A fatal error while a report is being made
// or shown (the box runs events, other threads go on) ends the process at once.
std::atomic<bool> reporting{false};
static_assert(std::atomic<bool>::is_always_lock_free);

class ReportClaim {
 public:
  ReportClaim() {
    if (reporting.exchange(true)) _exit(255);
  }
  // Reached only when a toolkit hands the report back instead of ending (the in-memory one
  // throws); the next report may then be made.
  ~ReportClaim() { reporting.store(false); }
};

// The window thread is the process's first thread: main() starts the toolkit on it. Only that
// thread may build the box; Qt's and WebEngine's worker threads run the program's allocations too.
bool OnWindowThread() {
  return ::gettid() == ::getpid();
}

[[noreturn]] void WriteToStandardErrorAndEnd(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDERR_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  _exit(255);
}

[[noreturn]] void EndWithReport(int number, const Text& errorText) {
  if (!OnWindowThread()) {
    // Not short of memory here, so the conversion may allocate; should that fail, the claim
    // ends the process.
    const std::string report = GbkToUtf8(RuntimeErrorReport(number, errorText)) + "\n";
    WriteToStandardErrorAndEnd(report.data(), report.size());
  }
  Tk().ShowFatalErrorAndExit(RuntimeErrorReport(number, errorText));
  std::_Exit(255);  // not reached: the toolkit ends the process
}

// Appends without allocating; cuts at the end of the buffer.
class FixedText {
 public:
  FixedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void Append(std::u8string_view utf8) {
    for (char8_t c : utf8) Put(static_cast<char>(c));
  }
  void AppendDecimal(std::size_t n) {
    char digits[24];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) Put(digits[--count]);
  }
  std::size_t Length() const { return length_; }

 private:
  void Put(char c) {
    if (length_ < capacity_) buffer_[length_++] = c;
  }
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace

void RegisterExitRoutine(ExitRoutine routine) {
  exitRoutine = routine;
}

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

std::size_t OutOfMemoryReportForStandardError(std::size_t bytes, char* buffer,
                                              std::size_t capacity) {
  FixedText report(buffer, capacity);
  report.Append(u8"运行时出错!\r\n\r\n错误信息：分配 ");
  report.AppendDecimal(bytes);
  report.Append(u8" 字节内存失败!\r\n\n");
  return report.Length();
}

void ReportRuntimeError(int number) {
  ReportClaim claim;
  EndWithReport(number, RuntimeErrorText(number));
}

void ReportRuntimeError(int number, const Text& errorText) {
  ReportClaim claim;
  EndWithReport(number, errorText);
}

void ReportOutOfMemory(std::size_t bytes) {
  ReportClaim claim;
  if (!OnWindowThread()) {
    char report[kOutOfMemoryReportCapacity];
    WriteToStandardErrorAndEnd(report,
                               OutOfMemoryReportForStandardError(bytes, report, sizeof report));
  }
  char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", bytes);
  EndWithReport(0, message);
}

}  // namespace kes
