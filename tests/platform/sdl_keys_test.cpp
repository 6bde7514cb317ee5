/*
 * Checks how SDL keyboard events become the DOS-style key presses the program reads, without
 * opening a window. A key can reach the program by two roads: its key-down event, or the text
 * event that may follow. The first tests take the parts separately: which key-downs give a key
 * press, after which ones the text is only an echo, and how UTF-8 text turns into code page 437
 * characters. The last test sends whole event sequences through a translator, which has to join
 * these parts so that a key is typed neither twice nor not at all.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl_events.h"

namespace tarn {
namespace {

// One key-down event, with its modifiers, and the key press it gives by itself.
struct KeyDownCase {
  const char* name;
  SDL_Keysym key;
  // Empty when the key-down types nothing. That covers letters, whose character comes with the
  // text event, as well as keys such as Shift or Pause that have no key press at all.
  std::optional<KeyPress> expected;
};

// Windows reports AltGr as left Ctrl together with right Alt. The cases that use this mask make
// sure that such a key is not taken for a Ctrl or Alt combination, which would lose the character
// it types.
constexpr Uint16 kAltGrOnWindows = KMOD_LCTRL | KMOD_RALT;

// Keys with a character code give that character, and Ctrl with a letter gives the letter's place
// in the alphabet: A is 1, C is 3, Z is 26. The other keys give an extended key press with the PC
// scan code, such as 0x48 for Up. Modifiers can change the result for one and the same key: keypad
// 8 is Up without NumLock and the character 8 with it, and Left changes from 0x4B to 0x73 with
// Ctrl.
const KeyDownCase kKeyDownCases[] = {
    {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), KeyPress::character(13)},
    {"keypad Enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), KeyPress::character(13)},
    {"Esc", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), KeyPress::character(27)},
    {"Backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), KeyPress::character(8)},
    {"Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB), KeyPress::character(9)},
    {"Shift+Tab", keysym(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), KeyPress::character(9)},
    {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), KeyPress::extended(0x48)},
    {"Down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), KeyPress::extended(0x50)},
    {"Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT), KeyPress::extended(0x4B)},
    {"Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), KeyPress::extended(0x4D)},
    {"Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME), KeyPress::extended(0x47)},
    {"End", keysym(SDL_SCANCODE_END, SDLK_END), KeyPress::extended(0x4F)},
    {"PgUp", keysym(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), KeyPress::extended(0x49)},
    {"PgDn", keysym(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN), KeyPress::extended(0x51)},
    {"Ins", keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), KeyPress::extended(0x52)},
    {"Del", keysym(SDL_SCANCODE_DELETE, SDLK_DELETE), KeyPress::extended(0x53)},
    {"keypad 8", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), KeyPress::extended(0x48)},
    {"keypad 2", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), KeyPress::extended(0x50)},
    {"keypad 4", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), KeyPress::extended(0x4B)},
    {"keypad 6", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), KeyPress::extended(0x4D)},
    {"keypad 7", keysym(SDL_SCANCODE_KP_7, SDLK_KP_7), KeyPress::extended(0x47)},
    {"keypad 1", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1), KeyPress::extended(0x4F)},
    {"keypad 9", keysym(SDL_SCANCODE_KP_9, SDLK_KP_9), KeyPress::extended(0x49)},
    {"keypad 3", keysym(SDL_SCANCODE_KP_3, SDLK_KP_3), KeyPress::extended(0x51)},
    {"keypad 0", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0), KeyPress::extended(0x52)},
    {"keypad point", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD), KeyPress::extended(0x53)},
    {"keypad 5", keysym(SDL_SCANCODE_KP_5, SDLK_KP_5), std::nullopt},
    {"NumLock keypad 8", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), KeyPress::character('8')},
    {"NumLock keypad 1", keysym(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM), KeyPress::character('1')},
    {"NumLock keypad 0", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), KeyPress::character('0')},
    {"NumLock keypad point", keysym(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM),
     KeyPress::character('.')},
    {"keypad minus", keysym(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), KeyPress::character('-')},
    {"F1", keysym(SDL_SCANCODE_F1, SDLK_F1), KeyPress::extended(0x3B)},
    {"F5", keysym(SDL_SCANCODE_F5, SDLK_F5), KeyPress::extended(0x3F)},
    {"F10", keysym(SDL_SCANCODE_F10, SDLK_F10), KeyPress::extended(0x44)},
    {"F11", keysym(SDL_SCANCODE_F11, SDLK_F11), KeyPress::extended(0x85)},
    {"F12", keysym(SDL_SCANCODE_F12, SDLK_F12), KeyPress::extended(0x86)},
    {"Ctrl+Left", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL), KeyPress::extended(0x73)},
    {"Ctrl+Right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL), KeyPress::extended(0x74)},
    {"Ctrl+End", keysym(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL), KeyPress::extended(0x75)},
    {"Ctrl+Home", keysym(SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL), KeyPress::extended(0x77)},
    {"Ctrl+keypad 4", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL), KeyPress::extended(0x73)},
    {"Ctrl+A", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), KeyPress::character(1)},
    {"Ctrl+C", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), KeyPress::character(3)},
    {"Ctrl+Shift+C", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL | KMOD_LSHIFT),
     KeyPress::character(3)},
    {"Ctrl+Z", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL), KeyPress::character(26)},
    {"Ctrl+1", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL), std::nullopt},
    // On a French layout the key in the place of Q types A: the letter counts, not the place.
    {"Ctrl+A on AZERTY", keysym(SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL), KeyPress::character(1)},
    {"Alt+A", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), KeyPress::extended(0x1E)},
    {"Alt+M", keysym(SDL_SCANCODE_M, SDLK_m, KMOD_LALT), KeyPress::extended(0x32)},
    {"Alt+Z", keysym(SDL_SCANCODE_Z, SDLK_z, KMOD_LALT), KeyPress::extended(0x2C)},
    {"AltGr+Q", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), std::nullopt},
    {"AltGr+Q on Windows", keysym(SDL_SCANCODE_Q, SDLK_q, kAltGrOnWindows), std::nullopt},
    {"Ctrl+Pause", keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), KeyPress::extended(0)},
    {"Pause", keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), std::nullopt},
    {"Cancel", keysym(SDL_SCANCODE_CANCEL, SDLK_CANCEL), KeyPress::extended(0)},
    {"letter", keysym(SDL_SCANCODE_A, SDLK_a), std::nullopt},
    {"Shift+letter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), std::nullopt},
    {"Shift alone", keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), std::nullopt},
    {"Ctrl alone", keysym(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL), std::nullopt},
    {"Caps Lock", keysym(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), std::nullopt},
};

// Passes each row straight to the key-down function, with no translator and so no memory of
// earlier keys. The row's name is printed on failure, since the values alone would not tell which
// key was meant.
TEST(SdlKeysTest, KeyDownGivesTheKeyPressOfKeysWithoutText) {
  for (const KeyDownCase& test : kKeyDownCases) {
    EXPECT_EQ(keyPressFromKeyDown(test.key), test.expected) << test.name;
  }
}

// The counterpart of the table above: it asks whether text that follows the key-down should be
// dropped. The two answers are not simply opposites. Ctrl+1 gives no key press, and yet its text
// is an echo, so the combination types nothing at all.
TEST(SdlKeysTest, TextAfterKeysTakenFromKeyDownIsAnEcho) {
  const struct {
    const char* name;
    SDL_Keysym key;
    // True when the text that follows must not be typed. NumLock keypad 8 is true because its
    // key-down has already given the 8; AltGr+Q is false because its character arrives only as
    // text.
    bool expected;
  } cases[] = {
      {"letter", keysym(SDL_SCANCODE_A, SDLK_a), false},
      {"Shift+letter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT | KMOD_CAPS), false},
      {"space", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), false},
      {"German u umlaut", keysym(SDL_SCANCODE_LEFTBRACKET, 0xFC), false},
      {"a key SDL does not know", keysym(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN), false},
      {"AltGr+Q", keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), false},
      {"AltGr+Q on Windows", keysym(SDL_SCANCODE_Q, SDLK_q, kAltGrOnWindows), false},
      {"Ctrl+letter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), true},
      {"Alt+letter", keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), true},
      {"Ctrl+digit", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_RCTRL), true},
      {"NumLock keypad 8", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), true},
      {"keypad plus", keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), true},
      {"Enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), true},
      {"Up", keysym(SDL_SCANCODE_UP, SDLK_UP), true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(textEchoesKeyDown(test.key), test.expected) << test.name;
  }
}

// Converts one piece of UTF-8 text, starting from an empty buffer, and returns the key presses as
// a vector that can be compared with a braced list.
std::vector<KeyPress> typedText(const char* utf8) {
  std::deque<KeyPress> buffer;
  appendTypedText(utf8, buffer);
  return {buffer.begin(), buffer.end()};
}

TEST(SdlKeysTest, TextInputTypesCodePage437Characters) {
  using Keys = std::vector<KeyPress>;
  // A character below 128 is one byte in UTF-8 and keeps its value in code page 437.
  EXPECT_EQ(typedText("A"), Keys{KeyPress::character('A')});
  // The extra parentheses are for the preprocessor: without them the comma between the braces
  // would split the list into two macro arguments.
  EXPECT_EQ(typedText("a~"), (Keys{KeyPress::character('a'), KeyPress::character('~')}));
  // Two bytes of UTF-8, C3 A9, become the single code 0x82.
  EXPECT_EQ(typedText("é"), Keys{KeyPress::character(0x82)});
  EXPECT_EQ(typedText("ü½"), (Keys{KeyPress::character(0x81), KeyPress::character(0xAB)}));
  // A character that code page 437 lacks is left out, with no substitute typed in its place.
  EXPECT_EQ(typedText("€"), Keys{}) << "no CP437 code";
  EXPECT_EQ(typedText("♪☺"), Keys{}) << "CP437 13 and 1 would be Enter and Ctrl+A";
  // C3 announces a two-byte character, but the string ends right after it, so the conversion has
  // to stop at the end and type nothing.
  EXPECT_EQ(typedText("\xC3"), Keys{}) << "a sequence cut short";
  // The literal is in two pieces because a hex escape takes every hex digit after it, and b is
  // one: written together it would be read as the single escape FFb. The bad byte is skipped and
  // the conversion goes on with the next character.
  EXPECT_EQ(typedText("\xFF"
                      "b"),
            Keys{KeyPress::character('b')})
      << "a byte that is no lead";
}

// Each key as SDL reports it: a key-down event, the text it types if any, a key-up event.
TEST(SdlKeysTest, EachKeyPressIsTypedOnce) {
  // These cases join the rules tested above, since the right answer often depends on the event
  // before. In the case of Alt+X followed by two texts, the first is dropped as the echo and the
  // second is typed, so a key-down accounts for one text at most.
  const struct {
    const char* name;
    // In the order of arrival. Key-up events are given only where they matter: after Up has been
    // released, the text that comes is typed, although text directly after its key-down would
    // count as an echo.
    std::vector<SDL_Event> events;
    // The complete result in order. An empty list, as for Ctrl+digit, means that neither the
    // key-down nor its text may type anything.
    std::vector<KeyPress> expected;
  } cases[] = {
      {"letter",
       {keyDownEvent(keysym(SDL_SCANCODE_A, SDLK_a)), textEvent("a")},
       {KeyPress::character('a')}},
      {"Shift, then the letter",
       {keyDownEvent(keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)),
        keyDownEvent(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT)), textEvent("A")},
       {KeyPress::character('A')}},
      {"Caps Lock",
       {keyDownEvent(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_CAPS)), textEvent("A")},
       {KeyPress::character('A')}},
      {"Shift+digit",
       {keyDownEvent(keysym(SDL_SCANCODE_1, SDLK_1, KMOD_RSHIFT)), textEvent("!")},
       {KeyPress::character('!')}},
      {"Ctrl+C with a text echo",
       {keyDownEvent(keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)), textEvent("c")},
       {KeyPress::character(3)}},
      {"Alt+A with a text echo",
       {keyDownEvent(keysym(SDL_SCANCODE_A, SDLK_a, KMOD_LALT)), textEvent("a")},
       {KeyPress::extended(0x1E)}},
      {"Ctrl+digit with a text echo",
       {keyDownEvent(keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL)), textEvent("1")},
       {}},
      {"NumLock keypad digit",
       {keyDownEvent(keysym(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM)), textEvent("7")},
       {KeyPress::character('7')}},
      {"keypad plus",
       {keyDownEvent(keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS)), textEvent("+")},
       {KeyPress::character('+')}},
      {"AltGr+Q on a German layout",
       {keyDownEvent(keysym(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT)), textEvent("@")},
       {KeyPress::character('@')}},
      {"a dead key composing with the next",
       {keyDownEvent(keysym(SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN)),
        keyDownEvent(keysym(SDL_SCANCODE_E, SDLK_e)), textEvent("é")},
       {KeyPress::character(0x82)}},
      {"text of its own after an echo",
       {keyDownEvent(keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT)), textEvent("x"), textEvent("é")},
       {KeyPress::extended(0x2D), KeyPress::character(0x82)}},
      {"text of its own after a key without text",
       {keyDownEvent(keysym(SDL_SCANCODE_UP, SDLK_UP)),
        keyUpEvent(keysym(SDL_SCANCODE_UP, SDLK_UP)), textEvent("é")},
       {KeyPress::extended(0x48), KeyPress::character(0x82)}},
      {"Enter between two letters",
       {keyDownEvent(keysym(SDL_SCANCODE_X, SDLK_x)), textEvent("x"),
        keyDownEvent(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)),
        keyDownEvent(keysym(SDL_SCANCODE_Y, SDLK_y)), textEvent("y")},
       {KeyPress::character('x'), KeyPress::character(13), KeyPress::character('y')}},
  };
  for (const auto& test : cases) {
    // The translator carries what it learnt from a key-down over to the next event, so each case
    // needs a new one; otherwise the last key of one case could swallow the first text of the
    // next.
    KeyEventTranslator translator;
    std::deque<KeyPress> buffer;
    for (const SDL_Event& event : test.events) {
      // Key presses are added to the same buffer event by event, so the comparison below also
      // catches a wrong order or a key typed twice.
      translator.translate(event, buffer);
    }
    EXPECT_EQ(std::vector<KeyPress>(buffer.begin(), buffer.end()), test.expected) << test.name;
  }
}

}  // namespace
}  // namespace tarn
