/*
 * Converts between UTF-8 bytes and single code points, with no state kept between calls. The
 * decoder takes the length from the lead byte, gathers six bits from each following byte and
 * checks the result before it moves the caller's offset. A loop over a text must therefore step
 * past a bad byte itself.
 */
#include "text/utf8.h"

namespace tarn {

// `at` must be below text.size(), since the lead byte is read before any length check.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
  if (extra < 0 || at + extra >= text.size()) {
    return std::nullopt;
  }
  // The mask drops the length bits of the lead: with extra 2, 0x3F >> 2 is 0x0F, so E2 82 AC gives
  // 2, then 0x82, then 0x20AC.
  char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    character = (character << 6) | (next & 0x3F);
  }
  // An overlong form would smuggle a character past checks made on its short form; surrogates
  // and values beyond U+10FFFF are no characters at all.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  // C0 80 decodes to 0, below the least two-byte value 0x80, and is refused.
  if (character < kLeast[extra] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  at += extra + 1;
  return character;
}

void appendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

}  // namespace tarn
