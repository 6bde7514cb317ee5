/*
 * Cleans outside text for printing and breaks long messages into lines; the two functions work
 * independently and keep no state.
 */
#include "text/message_text.h"

#include "text/utf8.h"

namespace tarn {

std::string printableText(std::string_view text) {
  std::string printable;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const std::optional<char32_t> character = decodeUtf8(text, at);
    // A byte of no UTF-8 character could be a C1 control to a terminal of eight-bit controls.
    if (!character || *character < 0x20 || (*character >= 0x7F && *character <= 0x9F)) {
      printable += '?';
      // A failed decode leaves `at` unmoved, so the bad byte is stepped over here; otherwise the
      // loop would never end.
      at += character ? 0 : 1;
    } else {
      printable.append(text, start, at - start);
    }
  }
  return printable;
}

std::vector<std::string> wrapAtBlanks(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  while (text.size() > width) {
    // The search includes index `width`: "abcd ef" at width 4 is cut at 4, into "abcd" and "ef".
    std::size_t cut = text.rfind(' ', width);
    const bool atBlank = cut != std::string_view::npos && cut > 0;
    if (!atBlank) {
      cut = width;
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(atBlank ? cut + 1 : cut);
  }
  if (!text.empty() || lines.empty()) {
    lines.emplace_back(text);
  }
  return lines;
}

}  // namespace tarn
