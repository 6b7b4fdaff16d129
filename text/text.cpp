/*
 * Searches, cuts, replaces and splits byte strings, with one step-wise search underneath.
 * Positions passed in and out are 1-based, while StepSearcher takes and returns 0-based offsets,
 * so LocateText converts both ways and TextBetween builds on it. ReplaceText and SplitText drive
 * the searcher directly and move it past each match. The cutting functions count bare bytes and
 * may split a two-byte character.
 */
#include "text/text.h"

#include <cstddef>

#include "text/step_search.h"

namespace kes {

using text_detail::kNotFound;
using text_detail::StepSearcher;

std::int64_t LocateText(std::string_view text, std::string_view search, std::int64_t start) {
  if (start < 1) start = 1;
  if (start > static_cast<std::int64_t>(text.size())) return -1;
  // Found at byte 1, not at byte start: callers such as TextBetween rely on that.
  if (search.empty()) return 1;
  // The byte at start is taken to begin a step; a start on the second byte of a character shifts
  // the pairing until the next byte below 0x80.
  std::size_t known = static_cast<std::size_t>(start - 1);
  const std::size_t at = StepSearcher(search).FindStep(text, known);
  return at == kNotFound ? -1 : static_cast<std::int64_t>(at) + 1;
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right,
                 std::int64_t start) {
  const std::int64_t p = LocateText(text, left, start);
  if (p < 0) return {};
  // In "a[b]" with left "[", p is 2 and after is 2, the offset of "b". An empty left gives p = 1,
  // so the rest is the whole text whatever start was.
  const std::size_t after = static_cast<std::size_t>(p - 1) + left.size();
  if (after >= text.size()) return {};
  // The right marker is searched by steps that begin right after the left marker.
  const std::string_view rest = text.substr(after);
  const std::int64_t q = LocateText(rest, right);
  // -1 means no right marker; 1 means it follows at once or is empty.
  if (q <= 1) return {};
  return Text(rest.substr(0, static_cast<std::size_t>(q - 1)));
}

Text MidText(std::string_view text, std::int64_t start, std::int64_t count) {
  const auto length = static_cast<std::int64_t>(text.size());
  if (start < 1 || start > length || count <= 0) return {};
  // Comparing count with the bytes left avoids start + count, which could overflow for a huge
  // count.
  const std::int64_t available = length - start + 1;
  return Text(text.substr(static_cast<std::size_t>(start - 1),
                          static_cast<std::size_t>(count < available ? count : available)));
}

Text LeftText(std::string_view text, std::int64_t count) {
  if (count <= 0) return {};
  if (count >= static_cast<std::int64_t>(text.size())) return Text(text);
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text RightText(std::string_view text, std::int64_t count) {
  if (count <= 0) return {};
  if (count >= static_cast<std::int64_t>(text.size())) return Text(text);
  return Text(text.substr(text.size() - static_cast<std::size_t>(count)));
}

std::int64_t TextLength(std::string_view text) {
  return static_cast<std::int64_t>(text.size());
}

Text ReplaceText(std::string_view text, std::string_view search, std::string_view replacement) {
  if (text.empty() || search.empty()) return Text(text);
  const StepSearcher finder(search);
  Text out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::size_t known = 0;
  for (;;) {
    const std::size_t at = finder.FindStep(text, known);
    if (at == kNotFound) break;
    out.append(text.data() + copied, at - copied);
    out.append(replacement);
    // The pass goes on right after the occurrence; its steps begin there afresh.
    copied = at + search.size();
    // FindStep leaves known on the match itself, so without this the same match would be found
    // forever.
    known = copied;
  }
  out.append(text.data() + copied, text.size() - copied);
  return out;
}

std::vector<Text> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<Text> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  const StepSearcher finder(delimiter);
  std::size_t begin = 0;
  std::size_t known = 0;
  for (;;) {
    const std::size_t at = finder.FindStep(text, known);
    if (at == kNotFound) break;
    // Adjacent delimiters give an empty piece: "a,,b," splits into "a", "" and "b".
    pieces.emplace_back(text.substr(begin, at - begin));
    begin = at + delimiter.size();
    known = begin;
  }
  if (begin < text.size()) pieces.emplace_back(text.substr(begin));
  return pieces;
}

// Bytes after the first NUL are dropped, though BytesLength still counts them.
Text ToText(const ByteSet& bytes) {
  const std::size_t end = bytes.find('\0');
  return end == ByteSet::npos ? Text(bytes) : Text(bytes, 0, end);
}

ByteSet ToBytes(std::string_view text) {
  return ByteSet(text);
}

std::int64_t BytesLength(const ByteSet& bytes) {
  return static_cast<std::int64_t>(bytes.size());
}

}  // namespace kes
