#pragma once

#include <cstdint>

namespace tarn {

// The result of one keyboard poll: nothing, one character, or code 0 followed by the key's
// PC keyboard scan code (a key that yields no character).
struct KeyPress {
  std::uint8_t length = 0;  // 0, 1 or 2 characters
  std::uint8_t code = 0;    // the character, or the scan code when length is 2

  static constexpr KeyPress character(std::uint8_t c) { return {1, c}; }
  static constexpr KeyPress extended(std::uint8_t scanCode) { return {2, scanCode}; }

  constexpr bool empty() const { return length == 0; }
  constexpr bool isCharacter() const { return length == 1; }
  constexpr bool isExtended() const { return length == 2; }
  constexpr bool is(char c) const { return length == 1 && code == static_cast<std::uint8_t>(c); }
  constexpr bool isExtended(std::uint8_t scanCode) const { return length == 2 && code == scanCode; }
  friend constexpr bool operator==(KeyPress, KeyPress) = default;
};

// Character codes of the keys the screens name.
namespace keycode {
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kEsc = 27;
constexpr char kCtrlC = 3;
}  // namespace keycode

// PC keyboard scan codes of keys that yield no character.
namespace scancode {
constexpr std::uint8_t kBreak = 0x00;  // Ctrl+Break leaves code 0, 0 in the buffer
constexpr std::uint8_t kUp = 0x48;     // "H"
constexpr std::uint8_t kDown = 0x50;   // "P"
constexpr std::uint8_t kLeft = 0x4B;   // "K"
constexpr std::uint8_t kRight = 0x4D;  // "M"
constexpr std::uint8_t kHome = 0x47;   // "G"
constexpr std::uint8_t kEnd = 0x4F;    // "O"
constexpr std::uint8_t kPageUp = 0x49;
constexpr std::uint8_t kPageDown = 0x51;
constexpr std::uint8_t kInsert = 0x52;
constexpr std::uint8_t kDelete = 0x53;
constexpr std::uint8_t kF1 = 0x3B;  // F1 to F10 are 0x3B to 0x44
constexpr std::uint8_t kF10 = 0x44;
constexpr std::uint8_t kF11 = 0x85;
constexpr std::uint8_t kF12 = 0x86;
constexpr std::uint8_t kCtrlLeft = 0x73;
constexpr std::uint8_t kCtrlRight = 0x74;
constexpr std::uint8_t kCtrlEnd = 0x75;
constexpr std::uint8_t kCtrlHome = 0x77;

// The scan codes of Alt with the letters A to Z, in alphabetical order.
constexpr std::uint8_t kAltLetters[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr bool isFunctionKey(std::uint8_t scanCode) {
  return (scanCode >= kF1 && scanCode <= kF10) || scanCode == kF11 || scanCode == kF12;
}
}  // namespace scancode

}  // namespace tarn
