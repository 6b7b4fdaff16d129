// libFuzzer target: the fast scans against the one-step-at-a-time reference on any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/unit/text_reference.h"
#include "text/text.h"

namespace {

// The trap ends the process abnormally, which makes libFuzzer keep the input that caused the
// mismatch.
void Check(bool same, const char* operation) {
  if (!same) {
    std::fprintf(stderr, "%s differs from the character-step rule\n", operation);
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The range takes in starts below the first position, which is 1, and starts beyond the end of
  // short texts.
  const std::int64_t start = in.ConsumeIntegralInRange<std::int64_t>(-2, 600);
  const std::string left = in.ConsumeRandomLengthString(24);
  const std::string right = in.ConsumeRandomLengthString(24);
  // Taken last, because it uses up all the input that is left.
  const std::string text = in.ConsumeRemainingBytesAsString();

  Check(kes::TextBetween(text, left, right, start) ==
            kes::reference::Between(text, left, right, start),
        "TextBetween");
  Check(kes::LocateText(text, left, start) == kes::reference::Locate(text, left, start),
        "LocateText");
  // The two short strings change roles between checks: here left is sought and right replaces it,
  // while SplitText below takes right as the separator.
  Check(kes::ReplaceText(text, left, right) == kes::reference::Replace(text, left, right),
        "ReplaceText");
  Check(kes::SplitText(text, right) == kes::reference::Split(text, right), "SplitText");
  return 0;
}
