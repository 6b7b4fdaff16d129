#pragma once
// The text operations of the tool on GBK byte strings. Positions are 1-based byte positions;
// a search that finds nothing gives -1. Scans walk by characters: a byte of 0x80 or above is
// taken together with the byte after it, whatever that byte is. Cuts count bare bytes.
// Every operation keeps no state and returns a new value.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kes {

// The text between the first left marker at or after byte `start` (0 counts as 1) and the
// first right marker after the end of that left marker; the empty text when either is missing.
Text TextBetween(std::string_view text, std::string_view left, std::string_view right,
                 std::int64_t start = 0);
// Position of the first occurrence at or after byte `start`, by character steps beginning at
// byte `start`; start <= 0 counts as 1. An empty search text gives 1 when a byte lies at or
// after start, -1 otherwise.
std::int64_t LocateText(std::string_view text, std::string_view search, std::int64_t start = 0);
Text MidText(std::string_view text, std::int64_t start, std::int64_t count);
Text LeftText(std::string_view text, std::int64_t count);
Text RightText(std::string_view text, std::int64_t count);
std::int64_t TextLength(std::string_view text);
// Every occurrence replaced in one left-to-right pass by character steps; the replacement is
// never searched again. An empty search text gives the text unchanged.
Text ReplaceText(std::string_view text, std::string_view search,
                 std::string_view replacement = {});
// Pieces between the delimiters; a trailing piece only when it is not empty.
std::vector<Text> SplitText(std::string_view text, std::string_view delimiter);
// Full-width forms folded to ASCII, then the number at the beginning read (locale-free).
double ToNumber(std::string_view text);
// A real number as a whole number: truncated toward zero, saturated at the 32-bit range.
std::int32_t ToWholeNumber(double value);
// A byte set's bytes up to its first NUL byte.
Text ToText(const ByteSet& bytes);
// A whole number in decimal.
Text ToText(std::int32_t number);
ByteSet ToBytes(std::string_view text);
std::int64_t BytesLength(const ByteSet& bytes);

}  // namespace kes
