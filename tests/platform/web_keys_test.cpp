// The page's keyboard: a keydown's `key` and modifiers give the KeyPresses of the other windows
// and of the PC keyboard.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tarn {
namespace {

constexpr WebModifiers kNone{};
constexpr WebModifiers kCtrl{true, false};
constexpr WebModifiers kAlt{false, true};
constexpr WebModifiers kAltGr{true, true};  // some browsers report AltGr as Ctrl with Alt

KeyPress ch(char c) { return KeyPress::character(static_cast<std::uint8_t>(c)); }
KeyPress ext(std::uint8_t scanCode) { return KeyPress::extended(scanCode); }

TEST(WebKeys, EachKeydownGivesThePcKeyboardsKeyPress) {
  const struct {
    std::string_view key;
    WebModifiers modifiers;
    std::optional<KeyPress> expected;
  } cases[] = {
      {"a", kNone, ch('a')},
      {"A", kNone, ch('A')},
      {"5", kNone, ch('5')},
      {" ", kNone, ch(' ')},
      {"\xC3\xA9", kNone, ch(static_cast<char>(0x82))},  // é is CP437 130
      {"\xE2\x82\xAC", kNone, std::nullopt},             // CP437 has no euro sign
      {"\xE2\x98\xBA", kNone, std::nullopt},             // nor a smiley as a typed character
      {"\xF0\x9F\x98\x80", kNone, std::nullopt},         // beyond the Basic Multilingual Plane
      {"@", kAltGr, ch('@')},
      {"Enter", kNone, ch(keycode::kEnter)},
      {"Enter", kCtrl, ch(keycode::kEnter)},
      {"Escape", kNone, ch(keycode::kEsc)},
      {"Backspace", kNone, ch(keycode::kBackspace)},
      {"Tab", kNone, ch(keycode::kTab)},
      {"Cancel", kCtrl, ext(scancode::kBreak)},
      {"ArrowUp", kNone, ext(scancode::kUp)},
      {"ArrowDown", kNone, ext(scancode::kDown)},
      {"ArrowLeft", kNone, ext(scancode::kLeft)},
      {"ArrowRight", kNone, ext(scancode::kRight)},
      {"ArrowLeft", kCtrl, ext(scancode::kCtrlLeft)},
      {"ArrowRight", kCtrl, ext(scancode::kCtrlRight)},
      {"Home", kNone, ext(scancode::kHome)},
      {"Home", kCtrl, ext(scancode::kCtrlHome)},
      {"End", kNone, ext(scancode::kEnd)},
      {"End", kCtrl, ext(scancode::kCtrlEnd)},
      {"PageUp", kNone, ext(scancode::kPageUp)},
      {"PageDown", kNone, ext(scancode::kPageDown)},
      {"Insert", kNone, ext(scancode::kInsert)},
      {"Delete", kNone, ext(scancode::kDelete)},
      // The browser's keys that the editor has no use for stay the browser's.
      {"F5", kNone, std::nullopt},
      {"F11", kNone, std::nullopt},
      {"F12", kNone, std::nullopt},
      {"F4", kAlt, std::nullopt},
      {"r", kCtrl, std::nullopt},
      {"L", kCtrl, std::nullopt},
      {"f", kCtrl, std::nullopt},
      {"p", kCtrl, std::nullopt},
      {"s", kCtrl, std::nullopt},
      {"o", kCtrl, std::nullopt},
      {"c", kCtrl, ch(keycode::kCtrlC)},
      {"C", kCtrl, ch(keycode::kCtrlC)},
      {"x", kAlt, ext(0x2D)},
      {"Q", kAlt, ext(0x10)},
      {"1", kCtrl, std::nullopt},
      {"Shift", kNone, std::nullopt},
      {"Control", kCtrl, std::nullopt},
      {"Dead", kNone, std::nullopt},
      {"Unidentified", kNone, std::nullopt},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(keyPressFromWebKey(entry.key, entry.modifiers), entry.expected)
        << entry.key << " ctrl " << entry.modifiers.ctrl << " alt " << entry.modifiers.alt;
  }
}

}  // namespace
}  // namespace tarn
