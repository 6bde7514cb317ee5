#pragma once

#include <SDL.h>

#include <deque>
#include <optional>

#include "screen/key_press.h"

namespace tarn {

// SDL delivers a typed character twice: as a key-down event and as a text input event that
// follows it. Characters are taken from the text input, which applies Shift, Caps Lock, the
// keyboard layout and dead keys; everything else (Enter, Esc, Tab, Backspace, the keys without
// a character, the keypad, Ctrl and Alt with a key) is taken from the key-down event.

// The KeyPress that a key-down event gives by itself, if any.
std::optional<KeyPress> keyPressFromKeyDown(const SDL_Keysym& key);

// True when a text input event that follows this key-down event only echoes it: the key gave a
// KeyPress by itself or was pressed with Ctrl or Alt (AltGr counts as neither). Every other key,
// a character key, a dead key or one SDL does not know, types through text input.
bool textEchoesKeyDown(const SDL_Keysym& key);

// Appends the characters of a text input event (UTF-8) in code page 437. Characters that CP437
// lacks are dropped, and so are its graphic characters below 32, which would act as control keys.
void appendTypedText(const char* utf8, std::deque<KeyPress>& buffer);

// Turns SDL keyboard events into KeyPresses, each key press exactly once. A key's text input,
// if it has one, comes right after its key-down event and before its key-up event; the echo of
// a key already taken from its key-down event is dropped there. Text input that comes on its
// own, as from an input method, is typed.
class KeyEventTranslator {
 public:
  void translate(const SDL_Event& event, std::deque<KeyPress>& buffer);

 private:
  bool nextTextIsEcho_ = false;
};

}  // namespace tarn
