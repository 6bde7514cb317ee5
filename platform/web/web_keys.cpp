#include "platform/web/web_keys.h"

#include <array>
#include <cstdint>
#include <string>

#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

struct NamedKey {
  std::string_view name;
  KeyPress plain;
  KeyPress withCtrl;
};

constexpr KeyPress character(char code) {
  return KeyPress::character(static_cast<std::uint8_t>(code));
}

// The keys the page gets by name; Ctrl moves by words and to the ends with the arrows and Home
// and End, as on the PC keyboard.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", character(keycode::kEnter), character(keycode::kEnter)},
    NamedKey{"Escape", character(keycode::kEsc), character(keycode::kEsc)},
    NamedKey{"Backspace", character(keycode::kBackspace), character(keycode::kBackspace)},
    NamedKey{"Tab", character(keycode::kTab), character(keycode::kTab)},
    NamedKey{"Cancel", KeyPress::extended(scancode::kBreak), KeyPress::extended(scancode::kBreak)},
    NamedKey{"ArrowUp", KeyPress::extended(scancode::kUp), KeyPress::extended(scancode::kUp)},
    NamedKey{"ArrowDown", KeyPress::extended(scancode::kDown), KeyPress::extended(scancode::kDown)},
    NamedKey{"ArrowLeft", KeyPress::extended(scancode::kLeft),
             KeyPress::extended(scancode::kCtrlLeft)},
    NamedKey{"ArrowRight", KeyPress::extended(scancode::kRight),
             KeyPress::extended(scancode::kCtrlRight)},
    NamedKey{"Home", KeyPress::extended(scancode::kHome), KeyPress::extended(scancode::kCtrlHome)},
    NamedKey{"End", KeyPress::extended(scancode::kEnd), KeyPress::extended(scancode::kCtrlEnd)},
    NamedKey{"PageUp", KeyPress::extended(scancode::kPageUp),
             KeyPress::extended(scancode::kPageUp)},
    NamedKey{"PageDown", KeyPress::extended(scancode::kPageDown),
             KeyPress::extended(scancode::kPageDown)},
    NamedKey{"Insert", KeyPress::extended(scancode::kInsert),
             KeyPress::extended(scancode::kInsert)},
    NamedKey{"Delete", KeyPress::extended(scancode::kDelete),
             KeyPress::extended(scancode::kDelete)},
};

// The one character a `key` of a single character is, if it is one.
std::optional<char32_t> singleCharacter(std::string_view key) {
  std::size_t at = 0;
  const auto decoded = decodeUtf8(key, at);
  if (!decoded || at != key.size()) {
    return std::nullopt;
  }
  return decoded;
}

}  // namespace

std::optional<KeyPress> keyPressFromWebKey(std::string_view key, WebModifiers modifiers) {
  if (modifiers.ctrl && modifiers.alt) {
    modifiers = {};  // AltGr
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == key) {
      return modifiers.ctrl ? named.withCtrl : named.plain;
    }
  }
  const auto typed = singleCharacter(key);
  if (!typed) {
    return std::nullopt;  // "Shift", "Dead", "Unidentified" and the other names
  }
  const char32_t lower = (*typed >= U'A' && *typed <= U'Z') ? *typed - U'A' + U'a' : *typed;
  if (modifiers.alt && lower >= U'a' && lower <= U'z') {
    return KeyPress::extended(scancode::kAltLetters[static_cast<std::size_t>(lower - U'a')]);
  }
  // Ctrl+C stops the editor, as on the PC; the editor has no use for Ctrl with another letter,
  // and the browser keeps those (Ctrl+R, Ctrl+L, Ctrl+F, Ctrl+P, Ctrl+S, Ctrl+O ...).
  if (modifiers.ctrl && lower == U'c') {
    return KeyPress::character(keycode::kCtrlC);
  }
  if (modifiers.alt || modifiers.ctrl) {
    return std::nullopt;  // Ctrl or Alt with another key types nothing on the PC keyboard either
  }
  const auto code = cp437FromUnicode(*typed);
  if (!code || *code < 32) {
    return std::nullopt;  // CP437's graphic characters below 32 would act as control keys
  }
  return KeyPress::character(*code);
}

}  // namespace tarn
