#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The Unicode character that the PC shows for each code of code page 437.
// Codes 0 to 31 and 127 are the PC's graphic forms (smileys, arrows, house), not controls.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The code page 437 code that shows a Unicode character, if there is one.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// What the screens show for a character that code page 437 has no code for.
inline constexpr char kCp437StandIn = static_cast<char>(0xFE);  // a small square

// A UTF-8 text (a host's path) as the screens show it, in code page 437: ASCII stands for itself,
// every other character that the PC can show becomes its code, and each one it cannot show (or
// each byte that is not UTF-8) becomes kCp437StandIn.
std::string cp437WithStandIns(std::string_view text);

// Code page 437 text as UTF-8, for the host (a message on a terminal, a file's name).
std::string utf8FromCp437(std::string_view text);

}  // namespace tarn
