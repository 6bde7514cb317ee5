#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// How a typed text line is read: leading blanks skipped; a text in double quotes is taken up
// to the closing quote (only blanks may follow it); otherwise up to the first comma or the end,
// without trailing blanks. A comma outside quotes, or anything but blanks after a closing
// quote, makes the line unacceptable (nullopt).
std::optional<std::string> interpretTextLine(std::string_view line);

enum class NumberVerdict { accepted, redoFromStart, overflow };

struct NumberInterpretation {
  NumberVerdict verdict = NumberVerdict::redoFromStart;
  float value = 0;
};

// How a typed number line is read: leading blanks skipped, an empty line is 0; decimal with
// optional sign, point, fraction and E or D exponent; "&H" hexadecimal; "&O" or "&" octal;
// one type mark ("!", "#", "%", "&") may follow the digits, then only blanks. Hexadecimal and
// octal are unsigned and of any length. The value is rounded to the nearest double, then to
// single precision; one beyond its range is an overflow, one too small for it is 0.
NumberInterpretation interpretNumberLine(std::string_view line);

}  // namespace tarn
