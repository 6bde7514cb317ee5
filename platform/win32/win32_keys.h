#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "screen/key_press.h"

namespace tarn {

// The window messages and virtual-key codes that keyboard input arrives as, by their values in
// <windows.h>, so that the translation builds and is tested on every host.
namespace win32 {
constexpr unsigned kKeyDown = 0x0100;     // WM_KEYDOWN
constexpr unsigned kKeyUp = 0x0101;       // WM_KEYUP
constexpr unsigned kChar = 0x0102;        // WM_CHAR
constexpr unsigned kSysKeyDown = 0x0104;  // WM_SYSKEYDOWN: a key with Alt, and F10
constexpr unsigned kSysKeyUp = 0x0105;    // WM_SYSKEYUP
constexpr unsigned kSysChar = 0x0106;     // WM_SYSCHAR: the character of a key with Alt

constexpr unsigned kVkCancel = 0x03;  // Ctrl+Break
constexpr unsigned kVkBack = 0x08;
constexpr unsigned kVkTab = 0x09;
constexpr unsigned kVkReturn = 0x0D;
constexpr unsigned kVkEscape = 0x1B;
constexpr unsigned kVkPrior = 0x21;  // PgUp
constexpr unsigned kVkNext = 0x22;   // PgDn
constexpr unsigned kVkEnd = 0x23;
constexpr unsigned kVkHome = 0x24;
constexpr unsigned kVkLeft = 0x25;
constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkRight = 0x27;
constexpr unsigned kVkDown = 0x28;
constexpr unsigned kVkInsert = 0x2D;
constexpr unsigned kVkDelete = 0x2E;
constexpr unsigned kVkA = 0x41;  // the letters are their capitals, to 0x5A
constexpr unsigned kVkZ = 0x5A;
constexpr unsigned kVkF1 = 0x70;  // the function keys follow one another, to F12 at 0x7B
constexpr unsigned kVkF12 = 0x7B;
}  // namespace win32

// Ctrl and Alt as GetKeyState reports them while a message is handled. AltGr, which types
// characters on most layouts, arrives on Windows as Ctrl with Alt, and counts as neither.
struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
};

// One keyboard message as the window procedure receives it.
struct KeyMessage {
  unsigned message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

// The KeyPress that a key-down message gives by itself, if any: Enter, Esc, Tab, Backspace,
// Ctrl+Break, the keys without a character (Windows has already turned the keypad into them
// when NumLock is off), Ctrl and Alt with a letter. Every other key types through WM_CHAR,
// which applies Shift, Caps Lock, the layout and dead keys.
std::optional<KeyPress> keyPressFromKeyDown(unsigned virtualKey, KeyModifiers modifiers);

// Turns keyboard messages into KeyPresses, each key press exactly once, the same values the SDL
// window gives. TranslateMessage posts a key's WM_CHAR right after its key-down message; that
// echo of a key already taken from its key-down message is dropped.
class Win32KeyTranslator {
 public:
  // Returns whether the message was the editor's; a message it was not (Alt+F4, Alt+Space) is
  // left to the window's default handling.
  bool translate(const KeyMessage& message, KeyModifiers modifiers, std::deque<KeyPress>& buffer);

 private:
  bool nextCharIsEcho_ = false;
  bool nextSysCharIsEcho_ = false;
};

}  // namespace tarn
