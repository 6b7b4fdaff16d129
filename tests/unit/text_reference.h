/*
 * Searches, cuts, replaces and splits byte strings in which a byte from 0x80 up takes the next
 * byte with it. Locate, Replace and Split walk by that step rule, Mid counts bare bytes, and
 * Between is put together from Locate and Mid. Locate and Mid count positions from 1, while the
 * loops and helpers use offsets from 0.
 */
#pragma once
// The text operations written the slow and obvious way: one character step at a time, exactly
// as the rule reads. The fast operations must give the same results on every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kes::reference {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// i must lie inside the text. A lone first byte at the end still counts 2, so the caller's offset
// can pass the end.
inline std::size_t StepLength(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) < 0x80 ? 1 : 2;
}

inline bool MatchesAt(std::string_view text, std::size_t i, std::string_view search) {
  // The length test needs i to be no greater than the size, as the unsigned difference would wrap
  // otherwise.
  return text.size() - i >= search.size() && text.substr(i, search.size()) == search;
}

// First occurrence found by steps that begin at `base`.
inline std::size_t StepFind(std::string_view text, std::string_view search, std::size_t base) {
  for (std::size_t i = base; i + search.size() <= text.size(); i += StepLength(text, i)) {
    if (MatchesAt(text, i, search)) return i;
  }
  return kNone;
}

inline std::int64_t Locate(std::string_view text, std::string_view search, std::int64_t start = 0) {
  if (start < 1) start = 1;
  // Judged before the empty search, so that an empty text gives -1 even for an empty search.
  if (start > static_cast<std::int64_t>(text.size())) return -1;
  if (search.empty()) return 1;
  const std::size_t at = StepFind(text, search, static_cast<std::size_t>(start - 1));
  return at == kNone ? -1 : static_cast<std::int64_t>(at) + 1;
}

inline std::string Mid(std::string_view text, std::int64_t start, std::int64_t count) {
  const auto length = static_cast<std::int64_t>(text.size());
  if (start < 1 || start > length || count <= 0) return {};
  std::string out;
  for (std::int64_t i = start; i <= length && i < start + count; ++i) out.push_back(text[i - 1]);
  return out;
}

inline std::string Between(std::string_view text, std::string_view left, std::string_view right,
                           std::int64_t start = 0) {
  const std::int64_t p = Locate(text, left, start);
  if (p == -1) return {};
  const std::int64_t s = p + static_cast<std::int64_t>(left.size());
  const std::string rest = Mid(text, s, static_cast<std::int64_t>(text.size()));
  const std::int64_t q = Locate(rest, right);
  // No right marker gives q = -1 and a count of -2, a marker right at the front gives a count of
  // 0; Mid returns an empty text for both.
  return Mid(rest, 1, q - 1);
}

inline std::string Replace(std::string_view text, std::string_view search,
                           std::string_view replacement) {
  if (text.empty() || search.empty()) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i + search.size() <= text.size()) {
    if (MatchesAt(text, i, search)) {
      out.append(replacement);
      i += search.size();
    } else {
      const std::size_t step = StepLength(text, i);
      out.append(text.substr(i, step));
      i += step;
    }
  }
  // Copies a tail shorter than the search. After a two-byte step over a lone last byte, i is
  // already past the end.
  if (i < text.size()) out.append(text.substr(i));
  return out;
}

inline std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) return {std::string(text)};
  std::string piece;
  std::size_t i = 0;
  while (i + delimiter.size() <= text.size()) {
    if (MatchesAt(text, i, delimiter)) {
      pieces.push_back(piece);
      piece.clear();
      i += delimiter.size();
    } else {
      const std::size_t step = StepLength(text, i);
      piece.append(text.substr(i, step));
      i += step;
    }
  }
  if (i < text.size()) piece.append(text.substr(i));
  // Drops the empty piece behind a trailing delimiter.
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace kes::reference
