// The toolkit's fatal-error report as bytes, and the checked reads of the tool's arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/runtime.h"
#include "platform/toolkit.h"
#include "tests/support/hex.h"

namespace kes {
namespace {

using kes::test::Hex;

// GBK bytes of the report's pieces.
const std::string kHeading = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed\x21";  // 运行时出错!
const std::string kCodeLine = "\xb4\xed\xce\xf3\xb4\xfa\xc2\xeb\xa3\xba";     // 错误代码：
const std::string kTextLine = "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba";     // 错误信息：
const std::string kAboveRange =  // 数组成员引用下标超出定义范围
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb3\xac\xb3\xf6\xb6\xa8\xd2"
    "\xe5\xb7\xb6\xce\xa7";
const std::string kBelowOne =  // 数组成员引用下标必须大于等于1
    "\xca\xfd\xd7\xe9\xb3\xc9\xd4\xb1\xd2\xfd\xd3\xc3\xcf\xc2\xb1\xea\xb1\xd8\xd0\xeb\xb4\xf3\xd3"
    "\xda\xb5\xc8\xd3\xda\x31";
const std::string kDllStack =  // 调用DLL命令后发现堆栈错误
    "\xb5\xf7\xd3\xc3\x44\x4c\x4c\xc3\xfc\xc1\xee\xba\xf3\xb7\xa2\xcf\xd6\xb6\xd1\xd5\xbb\xb4\xed"
    "\xce\xf3";
const std::string kStartWindow =  // 载入启动窗口失败
    "\xd4\xd8\xc8\xeb\xc6\xf4\xb6\xaf\xb4\xb0\xbf\xda\xca\xa7\xb0\xdc";
const std::string kWindowData =  // 载入窗口模板数据段出错!
    "\xd4\xd8\xc8\xeb\xb4\xb0\xbf\xda\xc4\xa3\xb0\xe5\xca\xfd\xbe\xdd\xb6\xce\xb3\xf6\xb4\xed\x21";
// The size goes between this piece and the next; the spaces around the number belong to the
// pieces.
const std::string kAllocate = "\xb7\xd6\xc5\xe4\x20";  // "分配 "
const std::string kAllocateFailed =
    "\x20\xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc\x21";  // " 字节内存失败!"
const std::string kCrLf = "\r\n";

// Reports are compared as hex, so that a mismatch prints readable bytes and not raw GBK.
TEST(FatalErrorReport, TextsAndLayout) {
  struct Case {
    const char* what;
    int number;
    std::string errorText;
    std::string expected;
  };
  // The heading and the blank line after it are always there. The code line appears only for a
  // number other than 0, the text line only for a text that is not empty, so the last case leaves
  // just the heading and two line ends.
  const std::vector<Case> cases = {
      {"error 1", 1, kAboveRange,
       kHeading + kCrLf + kCrLf + kCodeLine + "1" + kCrLf + kCrLf + kTextLine + kAboveRange +
           kCrLf},
      {"error 4", 4, kBelowOne,
       kHeading + kCrLf + kCrLf + kCodeLine + "4" + kCrLf + kCrLf + kTextLine + kBelowOne + kCrLf},
      {"error 6", 6, kDllStack,
       kHeading + kCrLf + kCrLf + kCodeLine + "6" + kCrLf + kCrLf + kTextLine + kDllStack + kCrLf},
      {"no start window: no code line", 0, kStartWindow,
       kHeading + kCrLf + kCrLf + kTextLine + kStartWindow + kCrLf},
      {"unreadable window data", 0, kWindowData,
       kHeading + kCrLf + kCrLf + kTextLine + kWindowData + kCrLf},
      {"a number without a text", 12, "",
       kHeading + kCrLf + kCrLf + kCodeLine + "12" + kCrLf + kCrLf},
      {"neither", 0, "", kHeading + kCrLf + kCrLf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(RuntimeErrorReport(c.number, c.errorText)), Hex(c.expected)) << c.what;
  }
}

TEST(FatalErrorReport, NumberedErrorTexts) {
  EXPECT_EQ(Hex(RuntimeErrorText(kErrorIndexAboveRange)), Hex(kAboveRange));
  EXPECT_EQ(Hex(RuntimeErrorText(kErrorIndexBelowOne)), Hex(kBelowOne));
  EXPECT_EQ(Hex(RuntimeErrorText(kErrorDllStack)), Hex(kDllStack));
}

// Off the window thread the report cannot convert (no allocation): its UTF-8 is made by hand and
// must be what the toolkit's conversion of the GBK report gives, followed by a line break.
TEST(FatalErrorReport, OutOfMemoryForStandardErrorIsTheReportInUtf8) {
  for (std::size_t bytes :
       {std::size_t{0}, std::size_t{7}, std::size_t{10}, std::size_t{123456789}, SIZE_MAX}) {
    char buffer[kOutOfMemoryReportCapacity];
    const std::size_t length = OutOfMemoryReportForStandardError(bytes, buffer, sizeof buffer);
    const std::string report = kHeading + kCrLf + kCrLf + kTextLine + kAllocate +
                               std::to_string(bytes) + kAllocateFailed + kCrLf;
    EXPECT_EQ(Hex(std::string(buffer, length)), Hex(GbkToUtf8(report) + "\n")) << bytes;
  }
  char small[9];
  small[8] = '#';
  EXPECT_EQ(OutOfMemoryReportForStandardError(SIZE_MAX, small, 8), 8u);
  EXPECT_EQ(small[8], '#') << "written past the buffer";
}

// The reports reach the toolkit: the in-memory one records them instead of ending the test.
class ReportThroughTheToolkit : public ::testing::Test {
 protected:
  // No window is loaded: a fatal report needs only a current toolkit.
  void SetUp() override { SetToolkit(&tk); }
  void TearDown() override { SetToolkit(nullptr); }

  // Runs the action and returns the report that it died with. Other exceptions pass through and
  // fail the test.
  template <class F>
  std::string ReportOf(F&& action) {
    try {
      action();
    } catch (const headless::FatalExit& exit) {
      return exit.report;
    }
    // Differs from every expected report, so an action that returns normally cannot pass as one
    // that failed.
    return "(no fatal error)";
  }

  headless::HeadlessToolkit tk;
};

TEST_F(ReportThroughTheToolkit, OutOfMemoryNamesTheSize) {
  EXPECT_EQ(Hex(ReportOf([] { ReportOutOfMemory(123456789); })),
            Hex(kHeading + kCrLf + kCrLf + kTextLine + kAllocate + "123456789" + kAllocateFailed +
                kCrLf));
}

// An empty array shows the order of the checks: index 0 is reported as below one, although it is
// also not an element, and index 1 as above the range.
TEST_F(ReportThroughTheToolkit, ArrayReadsCheckTheLowerBoundFirst) {
  const std::vector<int> three = {10, 20, 30};
  const std::vector<int> none;
  const std::string below =
      kHeading + kCrLf + kCrLf + kCodeLine + "4" + kCrLf + kCrLf + kTextLine + kBelowOne + kCrLf;
  const std::string above =
      kHeading + kCrLf + kCrLf + kCodeLine + "1" + kCrLf + kCrLf + kTextLine + kAboveRange + kCrLf;
  struct Case {
    const std::vector<int>* array;
    long long index;
    std::string report;  // empty: the read succeeds
    int value;
  };
  // The index 1LL << 40 has 32 zero low bits. Cut down to 32 bits it would be 0 and give the
  // "below" report, so expecting "above" proves that the full value is compared.
  const std::vector<Case> cases = {
      {&three, 1, "", 10},    {&three, 3, "", 30},           {&three, 0, below, 0},
      {&three, -7, below, 0}, {&three, 4, above, 0},         {&none, 0, below, 0},
      {&none, 1, above, 0},   {&three, 1LL << 40, above, 0},
  };
  for (const Case& c : cases) {
    // Not an element of either array, so a read that stored nothing is noticed.
    int value = -1;
    const std::string report = ReportOf([&] {
      value = ArrayElement(*c.array, c.index);
      // Reached only when the read succeeded. The empty report makes ReportOf return "", which
      // matches the empty `report` of such a case.
      throw headless::FatalExit{""};
    });
    EXPECT_EQ(Hex(report), Hex(c.report)) << "index " << c.index << " of " << c.array->size();
    if (c.report.empty()) {
      EXPECT_EQ(value, c.value) << "index " << c.index;
    }
  }
  // Of the eight cases two succeed. The FatalExit thrown by hand above does not pass through the
  // toolkit and is not counted.
  EXPECT_EQ(tk.FatalReports().size(), 6u);
}

}  // namespace
}  // namespace kes
