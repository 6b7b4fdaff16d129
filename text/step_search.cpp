#include "text/step_search.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kes::text_detail {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t LoadWord(const unsigned char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The position right after the last byte below 0x80 in [known, pos), or `known` when every
// byte there is 0x80 or above. Walks back a block at a time; long runs of two-byte characters
// are the common case in Chinese text.
std::size_t RunStart(const unsigned char* s, std::size_t known, std::size_t pos) {
  while (pos - known >= 64) {
    const unsigned char* b = s + pos - 64;
    std::uint64_t all = LoadWord(b);
    for (int k = 1; k < 8; ++k) all &= LoadWord(b + 8 * k);
    if ((all & kHighBits) != kHighBits) break;
    pos -= 64;
  }
  while (pos - known >= 8) {
    const std::uint64_t single = ~LoadWord(s + pos - 8) & kHighBits;
    if (single != 0) {
      // Byte index, within the word, of the highest-addressed byte below 0x80.
      std::size_t index;
      if constexpr (std::endian::native == std::endian::little) {
        index = static_cast<std::size_t>(63 - std::countl_zero(single)) / 8;
      } else {
        index = 7 - static_cast<std::size_t>(std::countr_zero(single)) / 8;
      }
      return pos - 8 + index + 1;
    }
    pos -= 8;
  }
  for (; pos > known; --pos) {
    if (s[pos - 1] < 0x80) return pos;
  }
  return known;
}

}  // namespace

std::size_t StepSearcher::FindBytes(std::string_view text, std::size_t from) const {
  const std::size_t n = text.size();
  const std::size_t m = needle_.size();
  if (m == 0) return from <= n ? from : kNotFound;
  if (m > n || from > n - m) return kNotFound;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const auto* w = reinterpret_cast<const unsigned char*>(needle_.data());
  if (m == 1) {
    const void* hit = std::memchr(s + from, w[0], n - from);
    return hit ? static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s) : kNotFound;
  }
  const std::size_t last = n - m;  // the last position an occurrence can begin at
  std::size_t i = from;

#if defined(__SSE2__)
  // Sixteen starting positions at a time: a candidate must show the needle's first byte and,
  // m - 1 bytes further on, its last byte; only those get a full comparison.
  if (last - from >= 15) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(w[0]));
    const __m128i final = _mm_set1_epi8(static_cast<char>(w[m - 1]));
    auto candidates = [&](std::size_t at) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + m - 1));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
    };
    auto confirm = [&](std::size_t at, unsigned mask) -> std::size_t {
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t p = at + static_cast<std::size_t>(std::countr_zero(mask));
        if (std::memcmp(s + p + 1, w + 1, m - 2) == 0) return p;
      }
      return kNotFound;
    };
    for (; i + 15 <= last; i += 16) {
      const unsigned mask = candidates(i);
      if (mask != 0) {
        const std::size_t p = confirm(i, mask);
        if (p != kNotFound) return p;
      }
    }
    if (i > last) return kNotFound;
    // The last few starting positions: one block that ends at `last`, without those already
    // looked at.
    const std::size_t tail = last - 15;
    return confirm(tail, candidates(tail) & (~0u << (i - tail)));
  }
#endif

  while (i <= last) {
    const void* hit = std::memchr(s + i, w[0], last - i + 1);
    if (!hit) return kNotFound;
    i = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - s);
    if (std::memcmp(s + i + 1, w + 1, m - 1) == 0) return i;
    ++i;
  }
  return kNotFound;
}

std::size_t StepSearcher::FindStep(std::string_view text, std::size_t& known) const {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t from = known;
  for (;;) {
    const std::size_t at = FindBytes(text, from);
    if (at == kNotFound) return kNotFound;
    if (((at - RunStart(s, known, at)) & 1) == 0) {
      known = at;
      return at;
    }
    // `at` is the second byte of a two-byte step, so the step after it begins at at + 1.
    known = at + 1;
    from = at + 1;
  }
}

}  // namespace kes::text_detail
