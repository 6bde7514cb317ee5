#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Floating-point numbers to and from text, correctly rounded, independent of the locale: what
// std::to_chars and std::from_chars give, on every C++ library the program is built with (the web
// build's lacks their floating-point forms; its C library rounds exactly too).

// The value in scientific notation with `decimals` digits after the point: "d.ddde+XX".
std::string scientificText(double value, int decimals);

// The decimal text ("ddd.ddde-XX") or hexadecimal digits ("1F.8") read as a double. Returns
// false when the value is out of the double's range, too large or too small alike.
bool readReal(std::string_view text, bool hexadecimal, double& value);

}  // namespace tarn
