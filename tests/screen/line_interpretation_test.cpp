/*
 * Feeds whole typed lines to interpretTextLine and interpretNumberLine and checks the answers
 * without a screen. A text line yields a string, or std::nullopt when it is refused; a number line
 * yields a verdict of accepted, redoFromStart or overflow, and its value is checked for accepted
 * lines. The failure messages put the line in brackets so that blanks at its ends can be seen.
 */
#include "screen/line_interpretation.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {
namespace {

struct TextCase {
  std::string_view line;
  std::optional<std::string> result;
};

// Blanks around the text are dropped, while an opening quote protects commas and blanks up to the
// closing one, which may be missing. After a closing quote nothing but blanks may follow. A quote
// inside unquoted text, as in ab"c, is an ordinary character.
TEST(TextLineInterpretation, TakesQuotedOrUnquotedText) {
  const std::vector<TextCase> cases = {
      {"", ""},
      {"   ", ""},
      {"name", "name"},
      {"  name  ", "name"},
      {"C:\\SAVES\\GAME.ST1", "C:\\SAVES\\GAME.ST1"},
      {"two words ", "two words"},
      {"ab\"c", "ab\"c"},
      {"\"a,b\"", "a,b"},
      {"  \" padded \"  ", " padded "},
      {"\"\"", ""},
      {"\"abc", "abc"},
      {"\"a,b", "a,b"},
      {"a,b", std::nullopt},
      {"a,", std::nullopt},
      {",", std::nullopt},
      {"\"a\" x", std::nullopt},
      {"\"a\",b", std::nullopt},
      {"\"a\"\"b\"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(interpretTextLine(c.line), c.result) << "line [" << c.line << "]";
  }
}

struct NumberCase {
  std::string line;
  float value;
};

// A bare & means octal just as &O does: &17 is 8 + 7 = 15, while &H1F is 16 + 15 = 31. Floats near
// ten million are 1 apart, so 9999999.4 becomes 9999999 and 9999999.6 becomes 10000000. Numbers
// too small for a float are accepted as 0.
TEST(NumberLineInterpretation, AcceptsDecimalHexadecimalAndOctal) {
  const std::vector<NumberCase> cases = {
      {"", 0},
      {"    ", 0},
      {"42", 42},
      {"42 ", 42},
      {" 42", 42},
      {"  42   ", 42},
      {"-1", -1},
      {"+2.5", 2.5f},
      {".5", 0.5f},
      {"-.5", -0.5f},
      {"7.", 7},
      {"007", 7},
      {"1E3", 1000},
      {"1e3", 1000},
      {"1D3", 1000},
      {"1d3", 1000},
      {"1E+3", 1000},
      {"2.5E-1", 0.25f},
      {"0.4", 0.4f},
      {"5!", 5},
      {"5#", 5},
      {"5%", 5},
      {"5&", 5},
      {"1E3! ", 1000},
      {"&H1F", 31},
      {"&h1f", 31},
      {"&H98967F", 9999999},
      {"&HFFFFFFFF", 4294967296.0f},
      {"&H1F%", 31},
      {"&17", 15},
      {"&O17", 15},
      {"&o17", 15},
      {"&O1234567", 342391},
      {"&O7777777777", 1073741824.0f},
      {"9999999", 9999999},
      {"9999999.4", 9999999},
      {"9999999.6", 10000000},
      {"1E38", 1e38f},
      {"3.4028235E38", FLT_MAX},
      {"-3.4028235E38", -FLT_MAX},
      {"1E-50", 0},
      {"1E-400", 0},
      {"0E99999", 0},
      {"0." + std::string(400, '0') + "1", 0},
      {"1E-99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    const NumberInterpretation result = interpretNumberLine(c.line);
    EXPECT_EQ(result.verdict, NumberVerdict::accepted) << "line [" << c.line << "]";
    EXPECT_EQ(result.value, c.value) << "line [" << c.line << "]";
  }
}

// -0.0f compares equal to 0, so the table above could not notice a lost or kept sign; signbit can.
TEST(NumberLineInterpretation, NegativeZeroIsPlainZero) {
  for (std::string_view line : {"-0", "-0.0", "-1E-50"}) {
    const NumberInterpretation result = interpretNumberLine(line);
    EXPECT_EQ(result.verdict, NumberVerdict::accepted) << "line [" << line << "]";
    EXPECT_FALSE(std::signbit(result.value)) << "line [" << line << "]";
  }
}

// The last line, 1E40abc, settles the order of the checks: a malformed line is refused as such
// even when its number part would overflow.
TEST(NumberLineInterpretation, RefusesMalformedLines) {
  for (std::string_view line :
       {".",   "+",   "-",     "+-1",    "&",     "&H",  "&O",    "&h",  "E3",     "1E",
        "1E+", "1D-", "12abc", "1,2",    "1 2",   "5!!", "5 !",   "- 5", "1..2",   "1.2.3",
        "&HG", "&8",  "&O8",   "&H1F.5", "-&H1F", "&X1", "1E3.5", "abc", "1E40abc"}) {
    EXPECT_EQ(interpretNumberLine(line).verdict, NumberVerdict::redoFromStart)
        << "line [" << line << "]";
  }
}

// The lines pass different limits: 40 hexadecimal F's are 160 bits, too many for a float but
// within a double's range, while 300 of them and 1D309 exceed a double too.
TEST(NumberLineInterpretation, OverflowsBeyondSinglePrecision) {
  const std::string manyHexDigits(40, 'F');
  const std::string moreHexDigits(300, 'F');
  const std::string manyOctalDigits(50, '7');
  const std::string manyDecimalDigits = "1" + std::string(400, '0');
  for (const std::string& line :
       {std::string("1E40"), std::string("-1E40"), std::string("3.5E38"),
        std::string("3.4028236E38"), std::string("1D309"), std::string("1E99999999999999999999"),
        "&H" + manyHexDigits, "&H" + moreHexDigits, "&" + manyOctalDigits, manyDecimalDigits}) {
    EXPECT_EQ(interpretNumberLine(line).verdict, NumberVerdict::overflow)
        << "line [" << line << "]";
  }
}

}  // namespace
}  // namespace tarn
