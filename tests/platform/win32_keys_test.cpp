// The Windows window's keyboard: synthetic message sequences, as the keyboard driver and
// TranslateMessage post them, give the KeyPresses of the SDL window and of the PC keyboard.
#include "platform/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn {
namespace {

using win32::kChar;
using win32::kKeyDown;
using win32::kKeyUp;
using win32::kSysChar;
using win32::kSysKeyDown;
using win32::kSysKeyUp;

// Plays synthetic window messages into a Win32KeyTranslator and compares the KeyPresses it leaves
// in a buffer with the expected list. Each step carries a message, its wParam and the modifiers
// held at that moment, and also states what translate must return: true when the editor takes the
// message, false when it stays with the window. Two small builders give the common message orders,
// while system keys, dead keys and lone characters spell out their steps. A last test sends
// messages that are not keys.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kCtrl{true, false};
constexpr KeyModifiers kAlt{false, true};
constexpr KeyModifiers kAltGr{true, true};  // Windows reports AltGr as Ctrl with Alt

// A step may name just the message and wParam: it then has no modifiers and must be taken by the
// editor.
struct Step {
  unsigned message;
  std::uint64_t wParam;  // the virtual key, or the UTF-16 code unit of a WM_CHAR
  KeyModifiers modifiers = kNone;
  // Being taken does not mean giving a KeyPress: a key-up must return true here and yet adds
  // nothing.
  bool editorTakesIt = true;
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<KeyPress> expected;
};

// The cast makes a char above 127 an unsigned byte: 0x82 becomes 130 even where char is signed and
// holds -126.
KeyPress ch(char c) { return KeyPress::character(static_cast<std::uint8_t>(c)); }
KeyPress ext(std::uint8_t scanCode) { return KeyPress::extended(scanCode); }

// A key with a character: its key-down message, its WM_CHAR, its key-up message.
std::vector<Step> typed(unsigned virtualKey, std::uint64_t character,
                        KeyModifiers modifiers = kNone) {
  // Down and character belong to one key press, so the pair must give a single KeyPress:
  // typed('A', 'a') expects ch('a') once.
  return {{kKeyDown, virtualKey, modifiers},
          {kChar, character, modifiers},
          {kKeyUp, virtualKey, modifiers}};
}

// A key without a character.
std::vector<Step> pressed(unsigned virtualKey, KeyModifiers modifiers = kNone) {
  // With no character message, the virtual key alone has to decide the KeyPress; Shift, 0x10,
  // expects none.
  return {{kKeyDown, virtualKey, modifiers}, {kKeyUp, virtualKey, modifiers}};
}

// Several cases pin which message of a key counts. Ctrl+Break expects ext(0x00) alone, so its
// character 3 must not add a Ctrl+C; Ctrl+Enter brings character 10 but must give 13. AltGr must
// not act as Ctrl: with Left it gives 0x4B, where Ctrl gives 0x73.
const SequenceCase kCases[] = {
    {"a letter", typed('A', 'a'), {ch('a')}},
    {"Shift with a letter", typed('A', 'A'), {ch('A')}},
    {"a digit", typed('5', '5'), {ch('5')}},
    {"an accented letter from a dead key",
     {{kKeyDown, 0xDE, kNone}, {kKeyUp, 0xDE, kNone}, {kKeyDown, 'E', kNone}, {kChar, 0xE9, kNone}},
     {ch(static_cast<char>(0x82))}},  // é is CP437 130
    {"a character CP437 lacks", typed('E', 0x20AC), {}},
    {"half of a character beyond the Basic Multilingual Plane",
     {{kChar, 0xD83D}, {kChar, 0xDE00}},
     {}},
    {"Enter", typed(win32::kVkReturn, 13), {ch(13)}},
    {"Ctrl+Enter", typed(win32::kVkReturn, 10, kCtrl), {ch(13)}},
    {"Esc", typed(win32::kVkEscape, 27), {ch(27)}},
    {"Backspace", typed(win32::kVkBack, 8), {ch(8)}},
    {"Tab", typed(win32::kVkTab, 9), {ch(9)}},
    {"Up", pressed(win32::kVkUp), {ext(0x48)}},
    {"Down", pressed(win32::kVkDown), {ext(0x50)}},
    {"Left", pressed(win32::kVkLeft), {ext(0x4B)}},
    {"Right", pressed(win32::kVkRight), {ext(0x4D)}},
    {"Home", pressed(win32::kVkHome), {ext(0x47)}},
    {"End", pressed(win32::kVkEnd), {ext(0x4F)}},
    {"PgUp", pressed(win32::kVkPrior), {ext(0x49)}},
    {"PgDn", pressed(win32::kVkNext), {ext(0x51)}},
    {"Ins", pressed(win32::kVkInsert), {ext(0x52)}},
    {"Del", pressed(win32::kVkDelete), {ext(0x53)}},
    {"Ctrl+Left", pressed(win32::kVkLeft, kCtrl), {ext(0x73)}},
    {"Ctrl+Right", pressed(win32::kVkRight, kCtrl), {ext(0x74)}},
    {"Ctrl+End", pressed(win32::kVkEnd, kCtrl), {ext(0x75)}},
    {"Ctrl+Home", pressed(win32::kVkHome, kCtrl), {ext(0x77)}},
    {"F1", pressed(win32::kVkF1), {ext(0x3B)}},
    {"F9", pressed(win32::kVkF1 + 8), {ext(0x43)}},
    {"F10, which Windows sends as a system key",
     {{kSysKeyDown, win32::kVkF1 + 9}, {kSysKeyUp, win32::kVkF1 + 9}},
     {ext(0x44)}},
    {"F11", pressed(win32::kVkF1 + 10), {ext(0x85)}},
    {"F12", pressed(win32::kVkF12), {ext(0x86)}},
    {"Ctrl+Break, whose WM_CHAR is Ctrl+C", typed(win32::kVkCancel, 3, kCtrl), {ext(0x00)}},
    {"Ctrl+A", typed('A', 1, kCtrl), {ch(1)}},
    {"Ctrl+Z", typed('Z', 26, kCtrl), {ch(26)}},
    {"Alt+X",
     {{kSysKeyDown, 'X', kAlt}, {kSysChar, 'x', kAlt}, {kSysKeyUp, 'X', kAlt}},
     {ext(0x2D)}},
    {"Alt+A", {{kSysKeyDown, 'A', kAlt}, {kSysChar, 'a', kAlt}}, {ext(0x1E)}},
    {"AltGr types its character",
     {{kKeyDown, 'Q', kAltGr}, {kChar, '@', kAltGr}, {kKeyUp, 'Q', kAltGr}},
     {ch('@')}},
    {"AltGr with an arrow is the arrow", pressed(win32::kVkLeft, kAltGr), {ext(0x4B)}},
    {"Shift alone", pressed(0x10), {}},
    {"Alt+F4 is the window's, to close it",
     {{kSysKeyDown, 0x73, kAlt, false}, {kSysKeyUp, 0x73, kAlt}},
     {}},
    {"Alt+Space is the window's, for its menu",
     {{kSysKeyDown, ' ', kAlt, false}, {kSysChar, ' ', kAlt, false}},
     {}},
    {"keys in a row",
     [] {
       // Eight messages, 3 for the digit, 2 for Down and 3 for Enter, go through one translator
       // and must give three KeyPresses, so state left over from one key would show in the next.
       std::vector<Step> steps = typed('1', '1');
       for (const Step& step : pressed(win32::kVkDown)) {
         steps.push_back(step);
       }
       for (const Step& step : typed(win32::kVkReturn, 13)) {
         steps.push_back(step);
       }
       return steps;
     }(),
     {ch('1'), ext(0x50), ch(13)}},
};

TEST(Win32Keys, MessageSequencesGiveThePcKeyboardsKeyPresses) {
  for (const SequenceCase& test : kCases) {
    // New for each case, so that a half-finished sequence, such as a lone surrogate, cannot affect
    // the case after it.
    Win32KeyTranslator translator;
    std::deque<KeyPress> buffer;
    for (const Step& step : test.steps) {
      EXPECT_EQ(translator.translate({step.message, step.wParam, 0}, step.modifiers, buffer),
                step.editorTakesIt)
          << test.name << ": message " << step.message << " of key " << step.wParam;
    }
    // Compares order and number too, so a key reported twice fails as well as a wrong one.
    EXPECT_EQ(std::vector<KeyPress>(buffer.begin(), buffer.end()), test.expected) << test.name;
  }
}

TEST(Win32Keys, OtherMessagesAreTheWindows) {
  constexpr unsigned kPaint = 0x000F;
  constexpr unsigned kMouseMove = 0x0200;
  Win32KeyTranslator translator;
  std::deque<KeyPress> buffer;
  for (const unsigned message : {kPaint, kMouseMove}) {
    EXPECT_FALSE(translator.translate({message, 0, 0}, kNone, buffer)) << message;
  }
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
}  // namespace tarn
