// Numbers read from and written as text, independent of the process locale (a Qt program takes
// its C locale from the environment, which would change what strtod accepts).
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

#include "text/text.h"

namespace kes {
namespace {

constexpr int kOtherCharacter = -1;

// Walks a text by characters and hands out each one with its full-width forms folded to
// ASCII; a two-byte character that has no ASCII form comes out as kOtherCharacter.
class FoldedReader {
 public:
  explicit FoldedReader(std::string_view text) : text_(text) {}

  int Peek() const {
    if (pos_ >= text_.size()) return kOtherCharacter;
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    if (lead < 0x80 || pos_ + 1 == text_.size()) return lead;
    const auto trail = static_cast<unsigned char>(text_[pos_ + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) return trail - 0x80;
    if (lead == 0xA1) {
      if (trail == 0xA1) return ' ';                   // ideographic space
      if (trail == 0xAB) return '~';                   // full-width tilde
      if (trail == 0xEE || trail == 0xEF) return '*';  // white and black star
    }
    return kOtherCharacter;
  }

  void Advance() {
    if (pos_ >= text_.size()) return;
    pos_ += static_cast<unsigned char>(text_[pos_]) < 0x80 ? 1 : 2;
  }

  // Where the reader stands, to step back to after a form that turned out incomplete.
  std::size_t Mark() const { return pos_; }
  void Reset(std::size_t mark) { pos_ = mark; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
bool IsSpace(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// What a number too large or too small for a double comes to: infinity or zero, judged by the
// decimal magnitude of its leading significant digit.
double OutOfRange(const std::string& mantissa, long long exponent) {
  const std::size_t point = mantissa.find('.');
  const std::size_t integral = point == std::string::npos ? mantissa.size() : point;
  const std::size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string::npos) return 0.0;
  const long long magnitude = first < integral ? static_cast<long long>(integral - first) - 1
                                               : -static_cast<long long>(first - integral);
  return magnitude + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

double ToNumber(std::string_view text) {
  FoldedReader in(text);
  while (IsSpace(in.Peek())) in.Advance();

  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Advance();
  }

  std::string number;  // the digits, point and exponent, in ASCII
  bool digits = false;
  for (; IsDigit(in.Peek()); in.Advance()) {
    number.push_back(static_cast<char>(in.Peek()));
    digits = true;
  }
  if (in.Peek() == '.') {
    number.push_back('.');
    for (in.Advance(); IsDigit(in.Peek()); in.Advance()) {
      number.push_back(static_cast<char>(in.Peek()));
      digits = true;
    }
  }
  if (!digits) return 0.0;
  const std::string mantissa = number;

  long long exponent = 0;
  if (in.Peek() == 'e' || in.Peek() == 'E') {
    // An exponent counts only when at least one digit follows the e and its sign.
    const std::size_t mark = in.Mark();
    std::string tail = "e";
    bool exponent_negative = false;
    in.Advance();
    if (in.Peek() == '+' || in.Peek() == '-') {
      exponent_negative = in.Peek() == '-';
      tail.push_back(static_cast<char>(in.Peek()));
      in.Advance();
    }
    if (IsDigit(in.Peek())) {
      for (; IsDigit(in.Peek()); in.Advance()) {
        tail.push_back(static_cast<char>(in.Peek()));
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (in.Peek() - '0');
      }
      if (exponent_negative) exponent = -exponent;
      number += tail;
    } else {
      in.Reset(mark);
    }
  }

  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) value = OutOfRange(mantissa, exponent);
  return negative ? -value : value;
}

std::int32_t ToWholeNumber(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

Text ToText(std::int32_t number) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  return Text(digits, result.ptr);
}

}  // namespace kes
