#include "platform/win32/win32_keys.h"

#include <utility>

#include "text/cp437.h"

namespace tarn {
namespace {

KeyModifiers withoutAltGr(KeyModifiers modifiers) {
  if (modifiers.ctrl && modifiers.alt) {
    return {};
  }
  return modifiers;
}

std::optional<std::uint8_t> movementScanCode(unsigned virtualKey, bool ctrl) {
  switch (virtualKey) {
    case win32::kVkUp:
      return scancode::kUp;
    case win32::kVkDown:
      return scancode::kDown;
    case win32::kVkLeft:
      return ctrl ? scancode::kCtrlLeft : scancode::kLeft;
    case win32::kVkRight:
      return ctrl ? scancode::kCtrlRight : scancode::kRight;
    case win32::kVkHome:
      return ctrl ? scancode::kCtrlHome : scancode::kHome;
    case win32::kVkEnd:
      return ctrl ? scancode::kCtrlEnd : scancode::kEnd;
    case win32::kVkPrior:
      return scancode::kPageUp;
    case win32::kVkNext:
      return scancode::kPageDown;
    case win32::kVkInsert:
      return scancode::kInsert;
    case win32::kVkDelete:
      return scancode::kDelete;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> functionKeyScanCode(unsigned virtualKey) {
  if (virtualKey < win32::kVkF1 || virtualKey > win32::kVkF12) {
    return std::nullopt;
  }
  const unsigned index = virtualKey - win32::kVkF1;
  if (index < 10) {
    return static_cast<std::uint8_t>(scancode::kF1 + index);
  }
  return index == 10 ? scancode::kF11 : scancode::kF12;
}

// A WM_CHAR code unit in code page 437. ASCII, control codes included, is its own code, as the
// PC keyboard gives Ctrl+Enter as 10 and Ctrl+Backspace as 127; a UTF-16 half of a character
// outside the Basic Multilingual Plane has no CP437 code at all.
std::optional<std::uint8_t> typedCharacter(std::uint64_t codeUnit) {
  if (codeUnit < 0x80) {
    return static_cast<std::uint8_t>(codeUnit);
  }
  if (codeUnit >= 0xD800 && codeUnit <= 0xDFFF) {
    return std::nullopt;
  }
  const auto code = cp437FromUnicode(static_cast<char32_t>(codeUnit));
  if (code && *code < 32) {
    return std::nullopt;  // CP437's graphic characters below 32 would act as control keys
  }
  return code;
}

}  // namespace

std::optional<KeyPress> keyPressFromKeyDown(unsigned virtualKey, KeyModifiers modifiers) {
  modifiers = withoutAltGr(modifiers);
  switch (virtualKey) {
    case win32::kVkReturn:
      return KeyPress::character(keycode::kEnter);
    case win32::kVkEscape:
      return KeyPress::character(keycode::kEsc);
    case win32::kVkBack:
      return KeyPress::character(keycode::kBackspace);
    case win32::kVkTab:
      return KeyPress::character(keycode::kTab);
    case win32::kVkCancel:
      return KeyPress::extended(scancode::kBreak);
    default:
      break;
  }
  if (const auto scanCode = movementScanCode(virtualKey, modifiers.ctrl)) {
    return KeyPress::extended(*scanCode);
  }
  // Alt with a function key is the window's: Alt+F4 closes it.
  if (const auto scanCode = functionKeyScanCode(virtualKey); scanCode && !modifiers.alt) {
    return KeyPress::extended(*scanCode);
  }
  if (virtualKey >= win32::kVkA && virtualKey <= win32::kVkZ) {
    const unsigned letter = virtualKey - win32::kVkA;
    if (modifiers.alt) {
      return KeyPress::extended(scancode::kAltLetters[letter]);
    }
    if (modifiers.ctrl) {
      return KeyPress::character(static_cast<std::uint8_t>(letter + 1));
    }
  }
  return std::nullopt;
}

bool Win32KeyTranslator::translate(const KeyMessage& message, KeyModifiers modifiers,
                                   std::deque<KeyPress>& buffer) {
  switch (message.message) {
    case win32::kKeyDown:
    case win32::kSysKeyDown: {
      const auto key = keyPressFromKeyDown(static_cast<unsigned>(message.wParam), modifiers);
      const KeyModifiers held = withoutAltGr(modifiers);
      nextCharIsEcho_ = key.has_value() || held.ctrl || held.alt;
      nextSysCharIsEcho_ = key.has_value();
      if (key) {
        buffer.push_back(*key);
      }
      return key.has_value() || message.message == win32::kKeyDown;
    }
    case win32::kChar:
      if (!std::exchange(nextCharIsEcho_, false)) {
        if (const auto code = typedCharacter(message.wParam)) {
          buffer.push_back(KeyPress::character(*code));
        }
      }
      return true;
    case win32::kSysChar:
      // The character of a key with Alt: dropped after an Alt letter; Alt+Space is the window's.
      return std::exchange(nextSysCharIsEcho_, false);
    case win32::kKeyUp:
    case win32::kSysKeyUp:
      // A released Alt or F10 left to the default handling would enter the menu loop of a
      // window without a menu and swallow the next key.
      nextCharIsEcho_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace tarn
