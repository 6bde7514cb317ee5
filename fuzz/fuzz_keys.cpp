/*
 * Turns fuzz input bytes into key presses through tables with one key per byte value. Each table
 * is built from a predicate, which picks the byte values that type their own character, and a fill
 * list whose keys are dealt in rotation to the remaining values. Decoding looks bytes up in the
 * table it is given, except for the escape byte, which uses the byte after it directly.
 */
#include "fuzz/fuzz_keys.h"

#include <string_view>

namespace tarn::fuzz {
namespace {

// Equal to the size of KeyAlphabet, so this is the one byte value without an entry; decodeKeys
// must test for it before it indexes the table.
constexpr std::uint8_t kEscapeByte = 0xFF;

constexpr KeyPress kEnter = KeyPress::character(keycode::kEnter);
constexpr KeyPress kEsc = KeyPress::character(keycode::kEsc);
constexpr KeyPress kBackspace = KeyPress::character(keycode::kBackspace);
constexpr KeyPress kUp = KeyPress::extended(scancode::kUp);
constexpr KeyPress kDown = KeyPress::extended(scancode::kDown);
constexpr KeyPress kLeft = KeyPress::extended(scancode::kLeft);
constexpr KeyPress kRight = KeyPress::extended(scancode::kRight);
constexpr KeyPress kHome = KeyPress::extended(scancode::kHome);
constexpr KeyPress kEnd = KeyPress::extended(scancode::kEnd);
constexpr KeyPress kInsert = KeyPress::extended(scancode::kInsert);
constexpr KeyPress kDelete = KeyPress::extended(scancode::kDelete);
constexpr KeyPress kCtrlLeft = KeyPress::extended(scancode::kCtrlLeft);
constexpr KeyPress kCtrlRight = KeyPress::extended(scancode::kCtrlRight);
constexpr KeyPress kCtrlEnd = KeyPress::extended(scancode::kCtrlEnd);
constexpr KeyPress kCtrlHome = KeyPress::extended(scancode::kCtrlHome);
constexpr KeyPress kPageUp = KeyPress::extended(scancode::kPageUp);
constexpr KeyPress kPageDown = KeyPress::extended(scancode::kPageDown);
constexpr KeyPress kF1 = KeyPress::extended(scancode::kF1);
constexpr KeyPress kF12 = KeyPress::extended(scancode::kF12);
constexpr KeyPress kAltX = KeyPress::extended(scancode::kAltLetters['X' - 'A']);

constexpr KeyPress character(char c) { return KeyPress::character(static_cast<std::uint8_t>(c)); }

// clang-format off
constexpr KeyPress kLineEntryFill[] = {
    kLeft, kRight, kHome, kEnd, kCtrlLeft, kCtrlRight, kCtrlEnd, kInsert, kDelete, kBackspace,
    kEsc, kEnter, kUp, kPageDown, kF1, kF12, kCtrlHome, kAltX,
    KeyPress::character(0x81), KeyPress::character(0xE1), KeyPress::character(7),
    KeyPress::character(127),
};

// Repeats act as weights. The list is dealt in rotation, so kEnter with three places gets about
// three times as many of the filled byte values as kF1 with one.
constexpr KeyPress kProgramFill[] = {
    kEnter, kEnter, kEnter, kEsc, kEsc, kUp, kUp, kUp, kDown, kDown, kDown, kLeft, kRight,
    character('1'), character('2'), character('3'), character('4'), character('5'),
    character('1'), character('2'), character('3'), character('4'), character('5'),
    character('0'), character('6'), character('7'), character('8'), character('9'),
    character('y'), character('n'), character(' '),
    kBackspace, kDelete, kInsert, kHome, kEnd, kCtrlLeft, kCtrlRight, kCtrlEnd, kPageUp, kF1,
};
// clang-format on

constexpr bool isPrintableAscii(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// The view built from the literal leaves out its terminating zero, so byte 0 is not found here and
// gets a fill key.
constexpr bool isProgramCharacter(std::uint8_t byte) {
  return std::string_view("0123456789yYnN.,-+eEdDhHoO&!#%\" ").find(static_cast<char>(byte)) !=
         std::string_view::npos;
}

constexpr bool isControlKey(std::uint8_t byte) {
  return byte == keycode::kEnter || byte == keycode::kEsc || byte == keycode::kBackspace ||
         byte == keycode::kTab;
}

template <std::size_t kFillCount>
constexpr KeyAlphabet makeAlphabet(bool (*typesItself)(std::uint8_t),
                                   const KeyPress (&fill)[kFillCount]) {
  KeyAlphabet alphabet{};
  std::size_t next = 0;
  for (std::size_t byte = 0; byte < alphabet.size(); ++byte) {
    const auto code = static_cast<std::uint8_t>(byte);
    // `next` advances only when a fill key is dealt, so bytes that type themselves leave no gaps
    // in the rotation: for the line entry the first byte value that does not type itself gets
    // kLeft and the second kRight.
    alphabet[byte] = typesItself(code) || isControlKey(code) ? KeyPress::character(code)
                                                             : fill[next++ % kFillCount];
  }
  return alphabet;
}

}  // namespace

const KeyAlphabet kLineEntryKeys = makeAlphabet(isPrintableAscii, kLineEntryFill);
const KeyAlphabet kProgramKeys = makeAlphabet(isProgramCharacter, kProgramFill);

std::vector<KeyPress> decodeKeys(std::span<const std::uint8_t> bytes, const KeyAlphabet& alphabet) {
  std::vector<KeyPress> keys;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != kEscapeByte) {
      // An escape consumes two bytes and yields one key: 0xFF, 0x41 types the character 'A'
      // whatever the alphabet says. A lone 0xFF at the end of the input types nothing.
      keys.push_back(alphabet[bytes[at]]);
    } else if (++at < bytes.size()) {
      keys.push_back(bytes[at] == kEscapeByte ? KeyPress::extended(scancode::kBreak)
                                              : KeyPress::character(bytes[at]));
    }
  }
  return keys;
}

}  // namespace tarn::fuzz
