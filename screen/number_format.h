#pragma once

#include <cstdint>
#include <string>

namespace tarn {

// The number print format: a sign position (a blank, or "-" for a negative value), the
// digits, then one trailing blank. Singles keep 7 significant digits, doubles 15; values
// too large or too small for plain notation use an exponent ("E" for single, "D" for
// double) with a sign and at least two digits. A value below 1 has no "0" before the point.
// The value must be finite; negative zero prints as 0.
std::string formatNumber(std::int16_t value);
std::string formatNumber(float value);
std::string formatNumber(double value);

}  // namespace tarn
