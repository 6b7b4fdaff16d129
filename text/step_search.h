#pragma once
// Searching a GBK byte string by character steps, at close to memory speed.
//
// A scan lays its steps from a base byte: a byte below 0x80 is a step of one byte, any other
// byte is a step of two. Testing every step in turn is slow, so the search lets a fast bytewise
// search propose candidates and keeps only those that begin on a step. That test is cheap
// because the byte after any byte below 0x80 (at or after the base) always begins a step: it
// either was a one-byte step or ended a two-byte one. A candidate is therefore on a step exactly
// when the run of bytes of 0x80 and above just before it, counted back to the nearest byte
// below 0x80 or to the last position known to begin a step, has even length. Since the known
// position moves forward with every candidate, no byte is counted back twice, even on a text
// that holds nothing but two-byte characters.
#include <cstddef>
#include <string_view>

namespace kes::text_detail {

inline constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// A search text prepared once for many searches in one or more texts.
class StepSearcher {
 public:
  explicit StepSearcher(std::string_view needle) : needle_(needle) {}

  // The first occurrence at or after `from`, whatever step it falls on; kNotFound if none.
  std::size_t FindBytes(std::string_view text, std::size_t from) const;

  // The first occurrence that begins on a step, at or after `known`, which must begin a step.
  // On return `known` is the last position found to begin a step (the occurrence itself when
  // there is one), so a following search may go on from any step at or after it.
  std::size_t FindStep(std::string_view text, std::size_t& known) const;

  std::size_t size() const { return needle_.size(); }

 private:
  std::string_view needle_;
};

}  // namespace kes::text_detail
