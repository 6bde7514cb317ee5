#include "screen/real_chars.h"

#include <array>
#include <charconv>
#include <system_error>
#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#endif

namespace tarn {

#ifndef __EMSCRIPTEN__

std::string scientificText(double value, int decimals) {
  std::array<char, 40> buffer;
  char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                            std::chars_format::scientific, decimals)
                  .ptr;
  return std::string(buffer.data(), end);
}

bool readReal(std::string_view text, bool hexadecimal, double& value) {
  const auto format = hexadecimal ? std::chars_format::hex : std::chars_format::general;
  return std::from_chars(text.data(), text.data() + text.size(), value, format).ec !=
         std::errc::result_out_of_range;
}

#else

std::string scientificText(double value, int decimals) {
  std::array<char, 40> buffer;
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*e", decimals, value);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The text is only digits, a point and an exponent, which strtod takes whole. A value beyond the
// range comes back as infinity or 0 with ERANGE, where from_chars says out of range; a subnormal
// result, which strtod may flag too, is a value.
bool readReal(std::string_view text, bool hexadecimal, double& value) {
  const std::string whole = (hexadecimal ? "0x" : "") + std::string(text);
  errno = 0;
  const double read = std::strtod(whole.c_str(), nullptr);
  if (errno == ERANGE && (std::isinf(read) || read == 0)) {
    return false;
  }
  value = read;
  return true;
}

#endif

}  // namespace tarn
