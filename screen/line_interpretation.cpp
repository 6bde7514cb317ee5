#include "screen/line_interpretation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screen/real_chars.h"

namespace tarn {
namespace {

bool isBlank(char c) { return c == ' '; }

std::string_view skipLeadingBlanks(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

bool onlyBlanks(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlank); }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool takeChar(std::string_view& rest, char upperCase) {
  if (rest.empty() || asciiUpper(rest.front()) != upperCase) {
    return false;
  }
  rest.remove_prefix(1);
  return true;
}

bool isDigitOf(char c, int base) {
  const char upper = asciiUpper(c);
  const int value = upper >= '0' && upper <= '9'   ? upper - '0'
                    : upper >= 'A' && upper <= 'F' ? upper - 'A' + 10
                                                   : base;
  return value < base;
}

std::string_view takeDigits(std::string_view& rest, int base) {
  const auto end =
      std::find_if_not(rest.begin(), rest.end(), [base](char c) { return isDigitOf(c, base); });
  const std::string_view digits = rest.substr(0, end - rest.begin());
  rest.remove_prefix(digits.size());
  return digits;
}

// A number as typed, before it is narrowed to single precision: overflow means beyond double.
struct WideNumber {
  NumberVerdict verdict = NumberVerdict::redoFromStart;
  double value = 0;
};

// The power of ten of the leading significant digit, with a huge exponent held at a bound far
// beyond any range: enough to tell a value too large for double from one too small.
long leadingDigitExponent(std::string_view whole, std::string_view fraction, bool negativeExponent,
                          std::string_view exponentDigits) {
  constexpr long kBound = 1'000'000'000;
  long exponent = 0;
  for (char digit : exponentDigits) {
    exponent = std::min(exponent * 10 + (digit - '0'), kBound);
  }
  if (negativeExponent) {
    exponent = -exponent;
  }
  const std::size_t firstWhole = whole.find_first_not_of('0');
  if (firstWhole != std::string_view::npos) {
    return exponent + static_cast<long>(whole.size() - firstWhole) - 1;
  }
  return exponent - static_cast<long>(std::min(fraction.find_first_not_of('0'), fraction.size())) -
         1;
}

// Optional sign, digits with an optional point and fraction, optional E or D exponent.
WideNumber takeDecimal(std::string_view& rest) {
  const bool negative = takeChar(rest, '-');
  if (!negative) {
    takeChar(rest, '+');
  }
  const std::string_view whole = takeDigits(rest, 10);
  std::string_view fraction;
  if (takeChar(rest, '.')) {
    fraction = takeDigits(rest, 10);
  }
  if (whole.empty() && fraction.empty()) {
    return {};
  }
  bool negativeExponent = false;
  std::string_view exponentDigits = "0";
  if (takeChar(rest, 'E') || takeChar(rest, 'D')) {
    negativeExponent = takeChar(rest, '-');
    if (!negativeExponent) {
      takeChar(rest, '+');
    }
    exponentDigits = takeDigits(rest, 10);
    if (exponentDigits.empty()) {
      return {};
    }
  }
  const std::string text = "0" + std::string(whole) + "." + std::string(fraction) + "0e" +
                           (negativeExponent ? "-" : "") + std::string(exponentDigits);
  double value = 0;
  if (!readReal(text, false, value)) {
    // Too small a value is out of range too; that one is 0.
    if (leadingDigitExponent(whole, fraction, negativeExponent, exponentDigits) > 0) {
      return {NumberVerdict::overflow, 0};
    }
    value = 0;
  }
  return {NumberVerdict::accepted, negative ? -value : value};
}

// Octal digits regrouped as hexadecimal ones, so that readReal rounds the value.
std::string octalAsHex(std::string_view octal) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string hex;
  unsigned pending = 0;
  int pendingBits = 0;
  for (auto digit = octal.rbegin(); digit != octal.rend(); ++digit) {
    pending |= static_cast<unsigned>(*digit - '0') << pendingBits;
    pendingBits += 3;
    while (pendingBits >= 4) {
      hex += kHexDigits[pending & 0xF];
      pending >>= 4;
      pendingBits -= 4;
    }
  }
  if (pendingBits > 0) {
    hex += kHexDigits[pending];
  }
  std::reverse(hex.begin(), hex.end());
  return hex;
}

// "&H" and hexadecimal digits, or "&O" or "&" and octal digits; unsigned, any length.
WideNumber takeBased(std::string_view& rest) {
  takeChar(rest, '&');
  const bool hexadecimal = takeChar(rest, 'H');
  if (!hexadecimal) {
    takeChar(rest, 'O');
  }
  const std::string_view digits = takeDigits(rest, hexadecimal ? 16 : 8);
  if (digits.empty()) {
    return {};
  }
  const std::string hex = hexadecimal ? std::string(digits) : octalAsHex(digits);
  double value = 0;
  if (!readReal(hex, true, value)) {
    return {NumberVerdict::overflow, 0};
  }
  return {NumberVerdict::accepted, value};
}

bool isTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

}  // namespace

std::optional<std::string> interpretTextLine(std::string_view line) {
  std::string_view rest = skipLeadingBlanks(line);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t closing = rest.find('"');
    if (closing == std::string_view::npos) {
      return std::string(rest);
    }
    if (!onlyBlanks(rest.substr(closing + 1))) {
      return std::nullopt;
    }
    return std::string(rest.substr(0, closing));
  }
  if (rest.find(',') != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(rest.substr(0, rest.find_last_not_of(' ') + 1));
}

NumberInterpretation interpretNumberLine(std::string_view line) {
  std::string_view rest = skipLeadingBlanks(line);
  if (rest.empty()) {
    return {NumberVerdict::accepted, 0};
  }
  const WideNumber wide = rest.front() == '&' ? takeBased(rest) : takeDecimal(rest);
  if (!rest.empty() && isTypeMark(rest.front())) {
    rest.remove_prefix(1);
  }
  if (wide.verdict == NumberVerdict::redoFromStart || !onlyBlanks(rest)) {
    return {};
  }
  if (wide.verdict == NumberVerdict::overflow) {
    return {NumberVerdict::overflow, 0};
  }
  const float value = static_cast<float>(wide.value);
  if (std::isinf(value)) {
    return {NumberVerdict::overflow, 0};
  }
  // Single precision as the program knows it has no negative zero ("-0", or an underflow).
  return {NumberVerdict::accepted, value == 0 ? 0.0f : value};
}

}  // namespace tarn
