// The fast scanning operations against the character-step rule applied one step at a time, on
// generated texts full of two-byte characters, lone first bytes, 0x80 and 0xFF, and search texts
// cut out of the texts themselves so that many of them straddle character boundaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/text_reference.h"
#include "tests/unit/text_test_bytes.h"
#include "text/text.h"

namespace kes {
namespace {

using testing_bytes::Hex;

class TextGenerator {
 public:
  explicit TextGenerator(std::uint32_t seed) : random_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Few distinct bytes, so that occurrences and near misses are frequent.
  char Byte() {
    static constexpr unsigned char kBytes[] = {'a',  'b',  '<',  '>',  '\r', '\n', 0x80,
                                               0xFF, 0xD6, 0xD0, 0xCE, 0xC4, 0xA3, 0xBA};
    return static_cast<char>(kBytes[Below(sizeof kBytes)]);
  }

  std::string Text() {
    const int shape = Below(4);
    const int length = Below(5) == 0 ? Below(1500) : Below(120);
    std::string text;
    while (static_cast<int>(text.size()) < length) {
      switch (shape) {
        case 0:  // any mix of the bytes
          text.push_back(Byte());
          break;
        case 1:  // mostly whole two-byte characters made of the same few bytes
          if (Below(6) == 0) {
            text.push_back(Byte());
          } else {
            text.push_back(static_cast<char>(0xC4 + 6 * Below(3)));
            text.push_back(static_cast<char>(0xC4 + 6 * Below(3)));
          }
          break;
        case 2:  // long runs of bytes of 0x80 and above, now and then one below
          text.push_back(Below(60) == 0 ? 'a' : static_cast<char>(0xCE + 2 * Below(2)));
          break;
        default:  // markup with Chinese text between the tags
          if (Below(4) == 0) {
            text += "<td>";
          } else if (Below(3) == 0) {
            text += "\r\n";
          } else {
            text.push_back(static_cast<char>(0xD0 + 6 * Below(2)));
            text.push_back(static_cast<char>(0xCE + 2 * Below(2)));
          }
      }
    }
    return text;
  }

  // A search text: mostly a piece of the text at any byte, so that it may begin on the second
  // byte of a character, sometimes bytes of its own.
  std::string Search(const std::string& text) {
    if (Below(12) == 0) return {};
    const int length = 1 + Below(Below(4) == 0 ? 12 : 4);
    if (!text.empty() && Below(4) != 0) {
      const int at = Below(static_cast<int>(text.size()));
      return text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
    }
    std::string search;
    for (int i = 0; i < length; ++i) search.push_back(Byte());
    return search;
  }

  std::vector<std::int64_t> Starts(const std::string& text) {
    const auto length = static_cast<std::int64_t>(text.size());
    std::vector<std::int64_t> starts;
    if (length <= 80) {
      for (std::int64_t s = -1; s <= length + 1; ++s) starts.push_back(s);
    } else {
      starts = {0, 1, 2, length, length + 1};
      for (int i = 0; i < 12; ++i) starts.push_back(1 + Below(static_cast<int>(length)));
    }
    return starts;
  }

 private:
  std::mt19937 random_;
};

std::string Show(const std::string& text, const std::string& search, std::int64_t start) {
  return "text " + Hex(text) + "\nsearch " + Hex(search) + "\nstart " + std::to_string(start);
}

TEST(TextScansAgreeWithTheStepRule, OnGeneratedTexts) {
  TextGenerator gen(20240611);
  int failures = 0;
  for (int round = 0; round < 4000 && failures < 5; ++round) {
    const std::string text = gen.Text();
    for (int k = 0; k < 4 && failures < 5; ++k) {
      const std::string search = gen.Search(text);
      const std::string other = gen.Search(text);

      for (const std::int64_t start : gen.Starts(text)) {
        const std::int64_t expected = reference::Locate(text, search, start);
        if (LocateText(text, search, start) != expected) {
          ADD_FAILURE() << "LocateText, expected " << expected << "\n" << Show(text, search, start);
          ++failures;
        }
        const std::string between = reference::Between(text, search, other, start);
        if (TextBetween(text, search, other, start) != between) {
          ADD_FAILURE() << "TextBetween, right marker " << Hex(other) << ", expected "
                        << Hex(between) << "\n"
                        << Show(text, search, start);
          ++failures;
        }
      }

      const std::string replaced = reference::Replace(text, search, other);
      if (ReplaceText(text, search, other) != replaced) {
        ADD_FAILURE() << "ReplaceText, replacement " << Hex(other) << "\n" << Show(text, search, 0);
        ++failures;
      }
      const std::vector<std::string> pieces = reference::Split(text, search);
      if (SplitText(text, search) != pieces) {
        ADD_FAILURE() << "SplitText, expected " << pieces.size() << " pieces\n"
                      << Show(text, search, 0);
        ++failures;
      }
    }
    const std::vector<std::string> lines = reference::Split(text, "\r\n");
    if (SplitText(text, "\r\n") != lines) {
      ADD_FAILURE() << "SplitText at CR LF\n" << Show(text, "\r\n", 0);
      ++failures;
    }
  }
}

}  // namespace
}  // namespace kes
