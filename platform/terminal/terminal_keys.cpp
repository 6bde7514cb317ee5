#include "platform/terminal/terminal_keys.h"

#include <cstdint>
#include <optional>

#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kDeleteCharacter = '\x7f';  // what most terminals send for Backspace
// xterm's modifier parameter is 1 + a bit sum; Ctrl's bit is 4.
constexpr int kCtrlBit = 4;

// The key of a CSI or SS3 sequence ending in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A.
std::optional<KeyPress> letterKey(char final, bool ctrl) {
  switch (final) {
    case 'A':
      return KeyPress::extended(scancode::kUp);
    case 'B':
      return KeyPress::extended(scancode::kDown);
    case 'C':
      return KeyPress::extended(ctrl ? scancode::kCtrlRight : scancode::kRight);
    case 'D':
      return KeyPress::extended(ctrl ? scancode::kCtrlLeft : scancode::kLeft);
    case 'H':
      return KeyPress::extended(ctrl ? scancode::kCtrlHome : scancode::kHome);
    case 'F':
      return KeyPress::extended(ctrl ? scancode::kCtrlEnd : scancode::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + (final - 'P')));
    default:
      return std::nullopt;
  }
}

// The key of ESC [ N ~ (with a modifier: ESC [ N ; M ~).
std::optional<KeyPress> tildeKey(int number, bool ctrl) {
  switch (number) {
    case 1:
    case 7:
      return KeyPress::extended(ctrl ? scancode::kCtrlHome : scancode::kHome);
    case 4:
    case 8:
      return KeyPress::extended(ctrl ? scancode::kCtrlEnd : scancode::kEnd);
    case 2:
      return KeyPress::extended(scancode::kInsert);
    case 3:
      return KeyPress::extended(scancode::kDelete);
    case 5:
      return KeyPress::extended(scancode::kPageUp);
    case 6:
      return KeyPress::extended(scancode::kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + (number - 11)));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + 5 + (number - 17)));
    case 23:
      return KeyPress::extended(scancode::kF11);
    case 24:
      return KeyPress::extended(scancode::kF12);
    default:
      return std::nullopt;
  }
}

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
std::optional<KeyPress> consoleFunctionKey(char final) {
  if (final >= 'A' && final <= 'E') {
    return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + (final - 'A')));
  }
  return std::nullopt;
}

// The bytes of a UTF-8 character from its first byte (1 for a byte that starts none).
std::size_t utf8Length(std::uint8_t first) {
  if (first >= 0xc2 && first <= 0xdf) {
    return 2;
  }
  if (first >= 0xe0 && first <= 0xef) {
    return 3;
  }
  return first >= 0xf0 && first <= 0xf4 ? 4 : 1;
}

enum class Scan { complete, incomplete };

// Reads a CSI sequence after its ESC [ at `at`: parameters, intermediates, one final byte.
// Sets `length` to the bytes from the ESC on. An unknown sequence is used up and types nothing.
Scan controlSequence(std::string_view bytes, std::size_t at, std::size_t& length,
                     std::optional<KeyPress>& key) {
  const std::size_t start = at - 2;
  if (at < bytes.size() && bytes[at] == '[') {
    if (at + 1 >= bytes.size()) {
      return Scan::incomplete;
    }
    key = consoleFunctionKey(bytes[at + 1]);
    length = at + 2 - start;
    return Scan::complete;
  }
  int parameters[2] = {0, 0};
  int count = 0;
  while (at < bytes.size()) {
    const char c = bytes[at++];
    if (c >= '0' && c <= '9') {
      if (count < 2) {
        parameters[count] = parameters[count] * 10 + (c - '0');
        parameters[count] = parameters[count] > 999 ? 999 : parameters[count];
      }
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x40 && c <= 0x7e) {
      const bool ctrl = count >= 1 && parameters[1] > 0 && ((parameters[1] - 1) & kCtrlBit) != 0;
      key = c == '~' ? tildeKey(parameters[0], ctrl) : letterKey(c, ctrl);
      length = at - start;
      return Scan::complete;
    } else if (c < 0x20 || c > 0x3f) {
      // A sequence cut by another key types nothing; the bytes from that key on are keys.
      key.reset();
      length = 2;
      return Scan::complete;
    }
  }
  return Scan::incomplete;
}

// Reads what follows an ESC at `at`. Returns incomplete when the bytes end inside it.
Scan escapeSequence(std::string_view bytes, std::size_t at, std::size_t& length,
                    std::optional<KeyPress>& key) {
  if (at + 1 >= bytes.size()) {
    return Scan::incomplete;
  }
  const char next = bytes[at + 1];
  if (next == '[') {
    return controlSequence(bytes, at + 2, length, key);
  }
  if (next == 'O') {
    if (at + 2 >= bytes.size()) {
      return Scan::incomplete;
    }
    key = letterKey(bytes[at + 2], false);
    length = 3;
    return Scan::complete;
  }
  const char lower = next >= 'A' && next <= 'Z' ? static_cast<char>(next - 'A' + 'a') : next;
  if (lower >= 'a' && lower <= 'z') {
    key = KeyPress::extended(scancode::kAltLetters[lower - 'a']);
    length = 2;
    return Scan::complete;
  }
  // Esc and then another key, typed quickly or with Alt: Esc alone here, the key after it.
  key = KeyPress::character(keycode::kEsc);
  length = 1;
  return Scan::complete;
}

}  // namespace

std::size_t decodeTerminalKeys(std::string_view bytes, bool moreMayFollow,
                               std::deque<KeyPress>& keys) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (c == kEscape) {
      std::size_t length = 1;
      std::optional<KeyPress> key;
      if (escapeSequence(bytes, at, length, key) == Scan::incomplete) {
        if (moreMayFollow) {
          return at;
        }
        key = KeyPress::character(keycode::kEsc);
        length = 1;
      }
      if (key) {
        keys.push_back(*key);
      }
      at += length;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20) {
      keys.push_back(KeyPress::character(byte));
      ++at;
      continue;
    }
    if (c == kDeleteCharacter) {
      keys.push_back(KeyPress::character(keycode::kBackspace));
      ++at;
      continue;
    }
    std::size_t next = at;
    if (const auto character = decodeUtf8(bytes, next)) {
      const auto code = cp437FromUnicode(*character);
      if (code && *code >= 0x20) {
        keys.push_back(KeyPress::character(*code));
      }
      at = next;
      continue;
    }
    // Half a character at the end waits for the rest; a broken byte types nothing.
    if (moreMayFollow && bytes.size() - at < utf8Length(byte)) {
      return at;
    }
    ++at;
  }
  return at;
}

}  // namespace tarn
