/*
 * Checks the text that formatNumber makes of 16-bit integers, floats and doubles: a minus sign or
 * a blank, the digits, then a blank. Each table holds one value type, because the type decides how
 * many digits are kept and whether the exponent is written with E or D.
 */
#include "screen/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace tarn {
namespace {

template <typename Value>
struct FormatCase {
  Value value;
  std::string printed;
};

// Callers name Value themselves, since it cannot be deduced from a braced list.
template <typename Value>
void expectFormats(const std::vector<FormatCase<Value>>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.printed) << "value " << testing::PrintToString(c.value);
  }
}

TEST(NumberFormat, IntegerHasSignPositionAndTrailingBlank) {
  expectFormats<std::int16_t>({
      {0, " 0 "},
      {7, " 7 "},
      {255, " 255 "},
      {-3, "-3 "},
      {32767, " 32767 "},
      {-32768, "-32768 "},
  });
}

TEST(NumberFormat, SingleKeepsSevenDigitsInPlainNotation) {
  expectFormats<float>({
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {65535.0f, " 65535 "},
      {9999999.0f, " 9999999 "},
      {0.5f, " .5 "},
      {-0.25f, "-.25 "},
      {-123.456f, "-123.456 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {0.1f, " .1 "},
      // 1234567.375, 1234567.5 and 1234567.625 are exact floats.
      {1234567.4f, " 1234567 "},
      {1234567.5f, " 1234568 "},
      {1234567.6f, " 1234568 "},
      {1e-7f, " .0000001 "},
      {1.234567e-1f, " .1234567 "},
  });
}

// A fraction turns to an exponent when it needs more than seven decimals: 1.234567E-02 would take
// eight as .01234567.
TEST(NumberFormat, SingleTurnsToExponentBeyondSevenDigits) {
  expectFormats<float>({
      {1e7f, " 1E+07 "},
      {9999999.6f, " 1E+07 "},
      {16777216.0f, " 1.677722E+07 "},
      {1e8f, " 1E+08 "},
      {-1e8f, "-1E+08 "},
      {1e-8f, " 1E-08 "},
      {1.5e-7f, " 1.5E-07 "},
      {1.5e20f, " 1.5E+20 "},
      {1.234567e-2f, " 1.234567E-02 "},
      {FLT_MAX, " 3.402823E+38 "},
      {FLT_TRUE_MIN, " 1.401298E-45 "},
  });
}

// 1234567890123456 has sixteen digits, so it is rounded to fifteen and gets an exponent. Exponents
// have at least two digits, and three where needed.
TEST(NumberFormat, DoubleKeepsFifteenDigitsAndWritesD) {
  expectFormats<double>({
      {0.0, " 0 "},
      {16777215.0, " 16777215 "},
      {123456789012.0, " 123456789012 "},
      {999999999999999.0, " 999999999999999 "},
      {1e15, " 1D+15 "},
      {0.5, " .5 "},
      {1.0 / 3.0, " .333333333333333 "},
      {-2.5, "-2.5 "},
      {1e16, " 1D+16 "},
      {1234567890123456.0, " 1.23456789012346D+15 "},
      {1e-16, " 1D-16 "},
      {1e100, " 1D+100 "},
      {-1.5e-300, "-1.5D-300 "},
  });
}

}  // namespace
}  // namespace tarn
