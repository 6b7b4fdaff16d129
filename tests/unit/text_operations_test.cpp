// The text operations at their edges. This file is compiled with GBK literals: "中文" is the
// bytes D6 D0 CE C4. Where the bytes are the point of a case they are also given as hex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/unit/text_test_bytes.h"
#include "text/text.h"

namespace kes {
namespace {

using testing_bytes::Bytes;
using testing_bytes::Hex;

// 形 is D0 CE, and the same two bytes also lie across 中文, as the second byte of 中 and the first of
// 文. A plain byte search would find 形 at byte 2 of 中文; a search by characters must not. Many cases
// below turn on this.
TEST(TextLiterals, AreGbkBytes) {
  // The cases below are only meaningful if the literals really are GBK.
  EXPECT_EQ(Hex("中文形"), "D6 D0 CE C4 D0 CE");
  EXPECT_EQ(Hex("掌柜："), "D5 C6 B9 F1 A3 BA");
}

// start is a byte position counted from 1, and a value below 1 stands for 1. It applies to the
// left marker only; the right marker is sought from the byte after that marker.
struct BetweenCase {
  const char* name;
  std::string text, left, right;
  std::int64_t start;
  std::string expected;
};

// In "k=1;k=2;" the second k= begins at byte 5, so starts 4 and 5 both reach it; the text begins
// at byte 7 and the ; at byte 8 leaves "2". An empty left marker is found at byte 1 whatever the
// start, so start 3 still gives "ab". An empty right marker is found at once and leaves nothing. A
// missing marker gives an empty text too, so the result alone does not tell these apart.
TEST(TextBetween, Cases) {
  const std::vector<BetweenCase> cases = {
      {"plain", "<a>xy</a>", "<a>", "</a>", 0, "xy"},
      {"start passes an earlier left marker", "k=1;k=2;", "k=", ";", 4, "2"},
      {"start on the left marker itself", "k=1;k=2;", "k=", ";", 5, "2"},
      {"no right marker after the left", "a[b", "[", "]", 0, ""},
      {"right marker right after the left", "[]", "[", "]", 0, ""},
      {"left marker ends the text", "ab[", "[", "]", 0, ""},
      {"right marker overlapping the left does not count", "abab", "ab", "ba", 0, ""},
      {"right marker searched past later left markers", "[a[b]", "[", "]", 0, "a[b"},
      {"empty left marker", "ab#cd", "", "#", 0, "ab"},
      {"empty left marker, start 3", "ab#cd", "", "#", 3, "ab"},
      {"empty left marker, right marker first", "#cd", "", "#", 0, ""},
      {"empty left marker, start beyond the end", "ab#cd", "", "#", 6, ""},
      {"empty right marker", "abc", "a", "", 0, ""},
      {"empty text", "", "a", "b", 0, ""},
      {"empty text, empty markers", "", "", "", 0, ""},
      {"empty text, start 5", "", "a", "b", 5, ""},
      {"left marker missing", "abc|", "[", "|", 0, ""},
      {"left marker only before start", "[a]", "[", "]", 2, ""},
      {"start beyond the end", "[a]", "[", "]", 9, ""},
      {"negative start counts as 1", "[a]", "[", "]", -7, "a"},
      {"nickname after a full-width colon", "掌柜：小明<span>", "掌柜：", "<span", 0, "小明"},
      {"marker across two characters is passed over", "中文形ab|", "形", "|", 0, "ab"},
      {"right marker across two characters is passed over", "[中文形]", "[", "形", 0, "中文"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as hex so that a failure shows readable bytes even where a character is cut in
    // half.
    EXPECT_EQ(Hex(TextBetween(c.text, c.left, c.right, c.start)), Hex(c.expected));
  }
  EXPECT_EQ(Hex(TextBetween("掌柜：小明<span>", "掌柜：", "<span")), "D0 A1 C3 F7");
  // Steps fall at offsets 0, 2 and 4. D0 CE also lies at offset 1, but no step begins there, so
  // the marker taken is the one at offset 4, with 61 62 between it and 7C.
  EXPECT_EQ(Hex(TextBetween(Bytes("D6 D0 CE C4 D0 CE 61 62 7C"), Bytes("D0 CE"), "|")), "61 62");
}

TEST(TextBetween, RightMarkerStepsBeginAfterTheLeftMarker) {
  // The left marker ends in a lone first byte, so the steps of the right-marker search begin
  // on what would otherwise be the second byte of a character: D0 CE is found right there.
  EXPECT_EQ(Hex(TextBetween(Bytes("78 D6 D0 CE 7C"), Bytes("78 D6"), "|")), "D0 CE");
  EXPECT_EQ(Hex(TextBetween(Bytes("78 D6 D0 CE 7C"), Bytes("78 D6"), Bytes("D0 CE"))), "");
  // After the bracket the steps are 41, D0 CE and 5D. CE 5D begins inside a character and is not
  // found.
  EXPECT_EQ(Hex(TextBetween(Bytes("5B 41 D0 CE 5D"), "[", Bytes("CE 5D"))), "");
}

struct LocateCase {
  const char* name;
  std::string text, search;
  std::int64_t start;
  std::int64_t expected;
};

// start also decides where the steps begin. "a中文" is 61 D6 D0 CE C4: from byte 2 the steps are D6
// D0 and CE C4, giving 4; from byte 3 they are D0 CE and C4, giving -1. The range of start is
// judged before the empty search, so start 4 in "abc" gives -1 and not 1, and an empty text has no
// valid start at all.
TEST(LocateText, Cases) {
  const std::vector<LocateCase> cases = {
      {"across two characters", "中文", "形", 0, -1},
      {"start on a later byte", "aXbX", "X", 3, 4},
      {"case matters", "ABC", "b", 0, -1},
      {"full-width and ASCII differ", "１", "1", 0, -1},
      {"empty search gives 1 whatever the start", "abc", "", 2, 1},
      {"empty search, start beyond the end", "abc", "", 4, -1},
      {"start beyond the end", "abc", "c", 4, -1},
      {"start at the last byte", "abc", "c", 3, 3},
      {"start 0 counts as 1", "abc", "a", 0, 1},
      {"negative start counts as 1", "abc", "a", -5, 1},
      {"empty text", "", "a", 0, -1},
      {"empty text, empty search", "", "", 0, -1},
      {"search longer than the text", "ab", "abc", 0, -1},
      {"occurrence must lie inside the text", "abc", "cd", 0, -1},
      {"character found after other characters", "中文形", "形", 0, 5},
      {"steps from start 3 pair D0 CE, leaving C4 alone", "a中文", Bytes("CE C4"), 3, -1},
      {"steps from start 2 find CE C4", "a中文", Bytes("CE C4"), 2, 4},
      {"start on a second byte begins the steps there", "中文", Bytes("D0 CE"), 2, 2},
      {"0x80 takes the next byte with it", Bytes("80 41 41"), "A", 0, 3},
      {"0xFF takes the next byte with it", Bytes("FF 41 42 41"), "A", 0, 4},
      {"a lone first byte at the end", Bytes("41 D6"), Bytes("D6"), 0, 2},
      {"ASCII byte after a run of two-byte characters", "中文中文中文x", "x", 0, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocateText(c.text, c.search, c.start), c.expected);
  }
}

TEST(LocateText, LongRunsOfTwoByteCharacters) {
  // A marker in the middle of many Chinese characters, at an even and at an odd distance from
  // the start of the run, with a copy of its bytes straddling two characters before it.
  std::string chinese;
  // 300 rounds of four bytes make 1200, so a 形 appended to them begins at byte 1201. Each round
  // also holds one straddling D0 CE, a false hit that the search has to pass.
  for (int i = 0; i < 300; ++i) chinese += "中文";
  const std::string straddle = Bytes("D0 CE");  // 形, also the tail of 中 and head of 文
  EXPECT_EQ(LocateText(chinese + "形", straddle), 1201);
  // The leading a moves the characters to odd offsets, so a search that took even offsets for
  // character starts would fail here.
  EXPECT_EQ(LocateText("a" + chinese + "形", straddle), 1202);
  EXPECT_EQ(LocateText(chinese + "形", straddle, 2), 2);
  EXPECT_EQ(LocateText(chinese, straddle, 1), -1);
}

// actual is worked out while the table is being built, before a SCOPED_TRACE is set. The name
// therefore goes with a wrong result, not with a call that throws.
struct CutCase {
  const char* name;
  Text actual;
  std::string expected;
};

// Cutting ignores character steps, unlike searching: "中文" is D6 D0 CE C4, so two bytes from byte 2
// are D0 CE, halves of two characters. A count past the end is clipped. Start 0 gives nothing
// here, while the searches raise it to 1.
TEST(CutOperations, CountBareBytes) {
  const std::vector<CutCase> cases = {
      {"MidText runs short at the end", MidText("abcdef", 5, 10), "ef"},
      {"MidText start 0", MidText("abc", 0, 2), ""},
      {"MidText start beyond the end", MidText("abc", 4, 1), ""},
      {"MidText count 0", MidText("abc", 1, 0), ""},
      {"MidText negative count", MidText("abc", 1, -3), ""},
      {"MidText whole text", MidText("abc", 1, 3), "abc"},
      {"MidText cuts a character in two", MidText("中文", 2, 2), Bytes("D0 CE")},
      {"LeftText cuts a character in two", LeftText("中文", 1), Bytes("D6")},
      {"LeftText count 0", LeftText("abc", 0), ""},
      {"LeftText negative count", LeftText("abc", -1), ""},
      {"LeftText beyond the length", LeftText("abc", 10), "abc"},
      {"LeftText empty text", LeftText("", 3), ""},
      {"RightText", RightText("abcdef", 2), "ef"},
      {"RightText cuts a character in two", RightText("中文", 3), Bytes("D0 CE C4")},
      {"RightText count 0", RightText("abc", 0), ""},
      {"RightText beyond the length", RightText("abc", 4), "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(c.actual), Hex(c.expected));
  }
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength("中文a"), 5);
}

struct ReplaceCase {
  const char* name;
  std::string text, search, replacement, expected;
};

// One pass from left to right: an occurrence is written out as its replacement and the pass goes
// on behind it, without looking again at what it wrote. "aaa" with aa to b takes two bytes and
// copies the third, giving "ba". "aab" with ab to b ends as "ab", which stays although it matches
// again.
TEST(ReplaceText, Cases) {
  const std::vector<ReplaceCase> cases = {
      {"occurrences do not overlap", "aaa", "aa", "b", "ba"},
      {"replacement is not searched again", "xyx", "x", "xx", "xxyxx"},
      {"deleting", "a<span>b", "<span>", "", "ab"},
      {"empty text", "", "a", "b", ""},
      {"empty search", "abc", "", "x", "abc"},
      {"no occurrence", "abc", "d", "x", "abc"},
      {"whole text", "abc", "abc", "", ""},
      {"replacement that forms a new occurrence", "aab", "ab", "b", "ab"},
      {"across two characters is left alone", "中文", "形", "X", "中文"},
      {"two-byte characters", "中文形中", "中", "[]", "[]文形[]"},
      {"bytes past the last step are copied", Bytes("41 D6"), "B", "C", Bytes("41 D6")},
      {"steps begin afresh after an occurrence", Bytes("78 D6 D0 CE"), Bytes("78 D6"), "-",
       Bytes("2D D0 CE")},
      {"steps after an occurrence pair the next bytes", Bytes("78 D6 D0 CE"), Bytes("78 D6"), "",
       Bytes("D0 CE")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(ReplaceText(c.text, c.search, c.replacement)), Hex(c.expected));
  }
  EXPECT_EQ(ReplaceText("a<span>b<span>", "<span>"), "ab");
  // After 78 D6 is taken out, the pass stands at D0 and steps D0 CE, so CE 41 is never found.
  EXPECT_EQ(Hex(ReplaceText(Bytes("78 D6 D0 CE 41"), Bytes("78 D6"), "")), "D0 CE 41");
  // D6 CE is one character; only the second CE 41 begins a step.
  EXPECT_EQ(Hex(ReplaceText(Bytes("D6 CE 41 CE 41"), Bytes("CE 41"), "!")), "D6 CE 41 21");
}

struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> expected;
};

// Each delimiter closes a piece, even an empty one, but what follows the last delimiter counts
// only if it is not empty. So one trailing CR LF adds no piece, while two add a single empty
// piece, closed by the second.
TEST(SplitText, AtCrLf) {
  const std::vector<SplitCase> cases = {
      {"empty text", "", {}},
      {"no delimiter", "a", {"a"}},
      {"trailing delimiter", "a\r\nb\r\n", {"a", "b"}},
      {"leading delimiter", "\r\na", {"", "a"}},
      {"two delimiters in a row", "a\r\n\r\nb", {"a", "", "b"}},
      {"only a delimiter", "\r\n", {""}},
      {"two trailing delimiters", "a\r\n\r\n", {"a", ""}},
      {"lone CR and LF stay", "a\rb\nc", {"a\rb\nc"}},
      {"keywords in Chinese", "中文\r\n形\r\n", {"中文", "形"}},
      // D0 0D is one character, so the CR LF that its second byte seems to start is not one.
      {"CR as second byte of a character", Bytes("61 D0 0D 0A 62"), {Bytes("61 D0 0D 0A 62")}},
      {"CR LF after a lone first byte", Bytes("61 0D 0A D0"), {"a", Bytes("D0")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Text> pieces = SplitText(c.text, "\r\n");
    // Both sides become lists of hex strings, so one comparison covers the number of pieces, their
    // order and their bytes.
    std::vector<std::string> shown, wanted;
    for (const auto& p : pieces) shown.push_back(Hex(p));
    for (const auto& p : c.expected) wanted.push_back(Hex(p));
    EXPECT_EQ(shown, wanted);
  }
}

struct NumberCase {
  const char* name;
  std::string text;
  double expected;
};

// The longest number at the front counts, after leading blanks; without one the result is 0. An
// exponent needs a digit: "1e+x" is 1, while "-.5e-1x" is read up to the x as -0.05. "0x1A" stops
// at the x and gives 0.
TEST(ToNumber, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<NumberCase> cases = {
      {"decimal", "3.9", 3.9},
      {"full-width digits", "１０", 10},
      {"full-width digits as bytes", Bytes("A3 B1 A3 B0"), 10},
      {"leading blank, trailing character", " 7件", 7},
      {"letters", "abc", 0},
      {"empty text", "", 0},
      {"negative", "-2", -2},
      {"plus sign", "+4", 4},
      {"full-width point", "１．５", 1.5},
      {"full-width minus", "－３", -3},
      {"ideographic space", "　８", 8},
      {"tabs and line ends", "\t\r\n 12", 12},
      {"exponent", "1e3", 1000},
      {"negative exponent", "25E-1", 2.5},
      {"full-width exponent", "１ｅ２", 100},
      {"e without digits", "1e", 1},
      {"e and sign without digits", "1e+x", 1},
      {"point first", ".5", 0.5},
      {"point last", "5.", 5},
      {"point alone", ".", 0},
      {"sign alone", "-", 0},
      {"sign then point", "-.5e-1x", -0.05},
      {"two points", "1.2.3", 1.2},
      {"blank between sign and digits", "- 3", 0},
      {"hexadecimal is not read", "0x1A", 0},
      {"inf is not read", "inf", 0},
      {"nan is not read", "nan", 0},
      {"leading zeros", "007", 7},
      {"comma ends the number", "1,5", 1},
      {"other two-byte character first", "约5", 0},
      {"lone first byte", Bytes("A3"), 0},
      {"too large", "1e400", inf},
      {"too large, negative", "-1e400", -inf},
      {"too small", "1e-400", 0},
      {"many digits", "123456789012345678901234567890", 123456789012345678901234567890.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact equality, not nearness: the result must be the very double the compiler makes of the
    // literal, so rounding errors from adding up digits would fail. Zero and minus zero compare
    // equal, so the sign of a zero is not tested.
    EXPECT_EQ(ToNumber(c.text), c.expected);
  }
}

// Casting a double outside the int32 range is undefined in C++, so such values must be clamped
// first. 2147483647.9 and -2147483648.9 lie past the limits yet truncate to exactly them; 3e9 and
// infinity do not.
TEST(ToWholeNumber, TruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  const std::vector<std::pair<double, std::int32_t>> cases = {
      {3.9, 3},
      {-2.5, -2},
      {0.0, 0},
      {-0.9, 0},
      {2147483647.0, max},
      {2147483647.9, max},
      {3e9, max},
      {inf, max},
      {-2147483648.0, min},
      {-2147483648.9, min},
      {-3e9, min},
      {-inf, min},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ToWholeNumber(value), expected);
  }
  EXPECT_EQ(ToWholeNumber(ToNumber("3.9")), 3);
}

// A zero byte ends the text when bytes become text, so 61 62 00 63 gives two bytes. FF 80 comes
// through unchanged, with no character made of it.
TEST(ConversionOperations, BytesAndWholeNumbers) {
  EXPECT_EQ(Hex(ToText(Bytes("61 62 00 63"))), "61 62");
  EXPECT_EQ(ToText(Bytes("00 61")), "");
  EXPECT_EQ(ToText(ByteSet()), "");
  EXPECT_EQ(Hex(ToText(Bytes("D6 D0 FF 80"))), "D6 D0 FF 80");

  const std::vector<std::pair<std::int32_t, std::string>> numbers = {
      {-12, "-12"},
      {0, "0"},
      {7, "7"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"}};
  for (const auto& [number, expected] : numbers) EXPECT_EQ(ToText(number), expected);

  EXPECT_EQ(ToBytes(""), ByteSet());
  EXPECT_EQ(Hex(ToBytes("中a")), "D6 D0 61");
  EXPECT_EQ(BytesLength(ByteSet()), 0);
  // The length counts through a zero byte, where ToText would stop after 61.
  EXPECT_EQ(BytesLength(Bytes("61 00 62")), 3);
}

}  // namespace
}  // namespace kes
