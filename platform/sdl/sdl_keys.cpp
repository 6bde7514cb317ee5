/*
 * Translates SDL keyboard events into the program's KeyPresses, which are either characters or
 * extended scan codes. A key-down event is first tried as a key with a meaning of its own; what
 * gives nothing there is left to the text input event, whose UTF-8 is converted to code page 437.
 * One flag, carried from event to event, links the two paths so that a key taken from its key-down
 * event is not typed again by its text.
 */
#include "platform/sdl/sdl_keys.h"

#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

struct Modifiers {
  bool ctrl = false;
  bool alt = false;
};

// AltGr types characters on most layouts: it reaches SDL as Right Alt (or Mode), and on
// Windows as Left Ctrl with Right Alt, so neither of those counts as Ctrl or Alt.
Modifiers modifiersOf(std::uint16_t mod) {
  // Left Ctrl with Right Alt therefore gives neither modifier, and the character it types is not
  // dropped as an echo.
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  return {(mod & KMOD_CTRL) != 0 && !altGr, (mod & KMOD_LALT) != 0};
}

// The key of the arrow block that a keypad key stands for when NumLock is off.
SDL_Scancode arrowBlockKey(SDL_Scancode key, bool numLock) {
  if (numLock) {
    return key;
  }
  switch (key) {
    case SDL_SCANCODE_KP_8:
      return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_2:
      return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_4:
      return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6:
      return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_7:
      return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_1:
      return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_9:
      return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_3:
      return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0:
      return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD:
      return SDL_SCANCODE_DELETE;
    default:
      return key;
  }
}

// Ctrl changes the code of Left, Right, Home and End only; the other keys give the same code with
// or without it.
std::optional<std::uint8_t> movementScanCode(SDL_Scancode key, bool ctrl) {
  switch (key) {
    case SDL_SCANCODE_UP:
      return scancode::kUp;
    case SDL_SCANCODE_DOWN:
      return scancode::kDown;
    case SDL_SCANCODE_LEFT:
      return ctrl ? scancode::kCtrlLeft : scancode::kLeft;
    case SDL_SCANCODE_RIGHT:
      return ctrl ? scancode::kCtrlRight : scancode::kRight;
    case SDL_SCANCODE_HOME:
      return ctrl ? scancode::kCtrlHome : scancode::kHome;
    case SDL_SCANCODE_END:
      return ctrl ? scancode::kCtrlEnd : scancode::kEnd;
    case SDL_SCANCODE_PAGEUP:
      return scancode::kPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return scancode::kPageDown;
    case SDL_SCANCODE_INSERT:
      return scancode::kInsert;
    case SDL_SCANCODE_DELETE:
      return scancode::kDelete;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> functionKeyScanCode(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) {
    // F1 to F10 are consecutive on both sides, so F3 gives kF1 + 2; F11 and F12 have constants of
    // their own.
    return static_cast<std::uint8_t>(scancode::kF1 + (key - SDL_SCANCODE_F1));
  }
  if (key == SDL_SCANCODE_F11) {
    return scancode::kF11;
  }
  if (key == SDL_SCANCODE_F12) {
    return scancode::kF12;
  }
  return std::nullopt;
}

// The characters of the keypad: digits and the point with NumLock on, the operators always.
std::optional<char> keypadCharacter(SDL_Scancode key, bool numLock) {
  // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 7 is '1' + 6 while 0 needs its own case.
  if (numLock && key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_9) {
    return static_cast<char>('1' + (key - SDL_SCANCODE_KP_1));
  }
  switch (key) {
    case SDL_SCANCODE_KP_0:
      return numLock ? std::optional<char>('0') : std::nullopt;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? std::optional<char>('.') : std::nullopt;
    case SDL_SCANCODE_KP_DIVIDE:
      return '/';
    case SDL_SCANCODE_KP_MULTIPLY:
      return '*';
    case SDL_SCANCODE_KP_MINUS:
      return '-';
    case SDL_SCANCODE_KP_PLUS:
      return '+';
    default:
      return std::nullopt;
  }
}

}  // namespace

// The order of the tests matters: keys with a fixed meaning come first, then movement, function
// and keypad keys by physical position, and last the letters by `sym`, so that Ctrl and Alt
// combinations follow the keyboard layout.
std::optional<KeyPress> keyPressFromKeyDown(const SDL_Keysym& key) {
  const Modifiers modifiers = modifiersOf(key.mod);
  const bool numLock = (key.mod & KMOD_NUM) != 0;
  switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return KeyPress::character(keycode::kEnter);
    case SDL_SCANCODE_ESCAPE:
      return KeyPress::character(keycode::kEsc);
    case SDL_SCANCODE_BACKSPACE:
      return KeyPress::character(keycode::kBackspace);
    case SDL_SCANCODE_TAB:
      return KeyPress::character(keycode::kTab);
    case SDL_SCANCODE_CANCEL:
      return KeyPress::extended(scancode::kBreak);
    case SDL_SCANCODE_PAUSE:
      return modifiers.ctrl ? std::optional(KeyPress::extended(scancode::kBreak)) : std::nullopt;
    default:
      break;
  }
  // A layout may put Cancel on another physical key, which the scan codes above would miss.
  if (key.sym == SDLK_CANCEL) {
    return KeyPress::extended(scancode::kBreak);
  }
  // With NumLock off keypad 8 becomes Up and ends here; with it on the key passes through
  // unchanged and gives '8' further down.
  if (const auto scanCode =
          movementScanCode(arrowBlockKey(key.scancode, numLock), modifiers.ctrl)) {
    return KeyPress::extended(*scanCode);
  }
  if (const auto scanCode = functionKeyScanCode(key.scancode)) {
    return KeyPress::extended(*scanCode);
  }
  if (const auto character = keypadCharacter(key.scancode, numLock)) {
    return KeyPress::character(static_cast<std::uint8_t>(*character));
  }
  if (key.sym >= SDLK_a && key.sym <= SDLK_z) {
    const int letter = key.sym - SDLK_a;
    // Alt is tested before Ctrl, so a letter pressed with both gives the Alt code.
    if (modifiers.alt) {
      return KeyPress::extended(scancode::kAltLetters[letter]);
    }
    if (modifiers.ctrl) {
      // Ctrl+A to Ctrl+Z give the control characters 1 to 26: for C, `letter` is 2 and the code 3.
      return KeyPress::character(static_cast<std::uint8_t>(letter + 1));
    }
  }
  return std::nullopt;
}

bool textEchoesKeyDown(const SDL_Keysym& key) {
  const Modifiers modifiers = modifiersOf(key.mod);
  // The modifiers count even without a KeyPress: Ctrl+1 gives none, and any text that follows it
  // must still not be typed.
  return modifiers.ctrl || modifiers.alt || keyPressFromKeyDown(key).has_value();
}

// A malformed byte types nothing; the text goes on after it.
void appendTypedText(const char* utf8, std::deque<KeyPress>& buffer) {
  const std::string_view text(utf8);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto character = decodeUtf8(text, at);
    if (!character) {
      // Stepping one byte keeps the loop moving when nothing could be decoded.
      ++at;
      continue;
    }
    const auto code = cp437FromUnicode(*character);
    if (code && *code >= 32) {
      buffer.push_back(KeyPress::character(*code));
    }
  }
}

void KeyEventTranslator::translate(const SDL_Event& event, std::deque<KeyPress>& buffer) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // Set anew on each key-down, repeats included, so a flag left by a key without text, such as
      // an arrow, cannot swallow the next key's character.
      nextTextIsEcho_ = textEchoesKeyDown(event.key.keysym);
      if (const auto key = keyPressFromKeyDown(event.key.keysym)) {
        buffer.push_back(*key);
      }
      break;
    case SDL_TEXTINPUT:
      if (!nextTextIsEcho_) {
        appendTypedText(event.text.text, buffer);
      }
      // Only one text event is dropped for each key-down.
      nextTextIsEcho_ = false;
      break;
    case SDL_KEYUP:
      // A key that sent no text leaves the flag set; clearing it on release lets later text from
      // an input method through.
      nextTextIsEcho_ = false;
      break;
    default:
      break;
  }
}

}  // namespace tarn
