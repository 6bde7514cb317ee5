/*
 * Turns numbers into the text that printing shows. Floats and doubles share one template: the
 * value is rounded to a fixed count of significant digits in scientific form, then split into bare
 * digits and a power of ten, and the size of both decides between plain and exponent notation.
 * 16-bit integers skip this and only get their sign position and trailing blank.
 */
#include "screen/number_format.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <string_view>

#include "screen/real_chars.h"

namespace tarn {
namespace {

// Digits "12345" give "1234.5" with exponent -1 and ".0012345" with exponent -7.
std::string plainNotation(const std::string& digits, int exponent) {
  if (exponent >= 0) {
    return digits + std::string(exponent, '0');
  }
  const int wholeDigits = static_cast<int>(digits.size()) + exponent;
  if (wholeDigits > 0) {
    return digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
  }
  return "." + std::string(-wholeDigits, '0') + digits;
}

// exponentText is the sign and the digits of the leading digit's power of ten, at least two of
// them, as to_chars writes it.
std::string exponentNotation(const std::string& digits, std::string_view exponentText,
                             char exponentLetter) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) {
    text += "." + digits.substr(1);
  }
  return text + exponentLetter + std::string(exponentText);
}

template <typename Real>
std::string formatReal(Real value, int significantDigits, char exponentLetter) {
  assert(std::isfinite(value));
  if (value == 0) {
    return " 0 ";
  }
  // to_chars rounds the exact binary value correctly: "d.ddd...e+XX".
  const std::string scientificValue = scientificText(std::abs(value), significantDigits - 1);
  const std::string_view scientific = scientificValue;
  const std::size_t letterAt = scientific.find('e');
  const std::string_view exponentText = scientific.substr(letterAt + 1);

  std::string digits =
      std::string(scientific.substr(0, 1)) + std::string(scientific.substr(2, letterAt - 2));
  // The value is not 0 here, so its first digit is not '0' and the string never becomes empty.
  digits.erase(digits.find_last_not_of('0') + 1);

  int leadingExponent = 0;
  // from_chars accepts no plus sign, so the sign is skipped here and applied below.
  std::from_chars(exponentText.data() + 1, exponentText.data() + exponentText.size(),
                  leadingExponent);
  if (exponentText.front() == '-') {
    leadingExponent = -leadingExponent;
  }
  // The value is digits, read as a whole number, times 10^exponent.
  const int digitCount = static_cast<int>(digits.size());
  const int exponent = leadingExponent - (digitCount - 1);

  // As a single, 1000000 is digit 1 with exponent 6 and stays plain; 10000000 would need 8 digits
  // and becomes "1E+07".
  const bool plain =
      std::abs(exponent) <= significantDigits && digitCount + exponent <= significantDigits;
  const std::string body = plain ? plainNotation(digits, exponent)
                                 : exponentNotation(digits, exponentText, exponentLetter);
  return (value < 0 ? "-" : " ") + body + " ";
}

}  // namespace

std::string formatNumber(std::int16_t value) {
  if (value < 0) {
    return std::to_string(value) + " ";
  }
  return " " + std::to_string(value) + " ";
}

std::string formatNumber(float value) { return formatReal(value, 7, 'E'); }

std::string formatNumber(double value) { return formatReal(value, 15, 'D'); }

}  // namespace tarn
