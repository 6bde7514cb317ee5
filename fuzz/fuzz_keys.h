#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/key_press.h"

namespace tarn::fuzz {

// The key that each byte value 0 to 254 types; 0xFF starts a two-byte key instead.
using KeyAlphabet = std::array<KeyPress, 255>;

// For the line entry: printable ASCII, Enter, Esc, Backspace and Tab type themselves; the other
// bytes are the editing keys, the keys the entry refuses with a beep, and characters above 127.
extern const KeyAlphabet kLineEntryKeys;

// For the whole program: the characters its menus and entries take type themselves, as do Enter,
// Esc, Backspace and Tab; the other bytes are mostly digits, Enter, Esc and the arrows.
extern const KeyAlphabet kProgramKeys;

// One key per byte from `alphabet`. 0xFF, 0xFF is Ctrl+Break and 0xFF, c the character c, so that
// every character and the break can be typed but are rare in random input.
std::vector<KeyPress> decodeKeys(std::span<const std::uint8_t> bytes, const KeyAlphabet& alphabet);

}  // namespace tarn::fuzz
