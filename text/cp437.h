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

// A UTF-8 text (a path given on the command line) as the editor holds typed text, in code page
// 437: nothing when it is not UTF-8 or holds a character that the PC cannot show.
std::optional<std::string> cp437FromUtf8(std::string_view text);

// Code page 437 text as UTF-8, for the host (a message on a terminal, a file's name).
std::string utf8FromCp437(std::string_view text);

}  // namespace tarn
