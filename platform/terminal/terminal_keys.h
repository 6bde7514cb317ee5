#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

#include "screen/key_press.h"

namespace tarn {

// Turns the bytes a terminal sends for its keys into key presses: characters as UTF-8 (those
// code page 437 has), control characters, and the escape sequences of the keys that type none
// (xterm's, the Linux console's and rxvt's forms of the arrows, Home/End, PgUp/PgDn, Ins/Del and
// F1 to F12, Ctrl with the arrows and Home/End, Alt with a letter as Esc before it).
//
// Returns how many bytes of `bytes` it used. When `moreMayFollow` is set, a sequence cut short
// at the end (a lone Esc, half a UTF-8 character) is left for the next call, with the bytes
// that follow it; without it those bytes are keys of their own (a lone Esc is the Esc key).
std::size_t decodeTerminalKeys(std::string_view bytes, bool moreMayFollow,
                               std::deque<KeyPress>& keys);

}  // namespace tarn
