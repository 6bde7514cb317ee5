#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarn {

// The Unicode character that the PC shows for each code of code page 437.
// Codes 0 to 31 and 127 are the PC's graphic forms (smileys, arrows, house), not controls.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The code page 437 code that shows a Unicode character, if there is one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

}  // namespace tarn
