#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Text that came from outside (an emulator's reply, a file's name) made fit to print: every
// control character (C0, DEL, C1) and every byte of no UTF-8 character becomes '?', so that no
// escape sequence reaches a terminal.
std::string printableText(std::string_view text);

// A message cut into lines of at most `width` characters, at blanks; a word longer than a line
// is cut where the line ends.
std::vector<std::string> wrapAtBlanks(std::string_view text, std::size_t width);

}  // namespace tarn
