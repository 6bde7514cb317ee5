#pragma once

#include <optional>
#include <string_view>

#include "screen/key_press.h"

namespace tarn {

// Ctrl and Alt as a KeyboardEvent reports them. AltGr, which types characters on most layouts,
// arrives in some browsers as Ctrl with Alt, and counts as neither.
struct WebModifiers {
  bool ctrl = false;
  bool alt = false;
};

// The KeyPress of one `keydown` event, from its `key` (a named key such as "ArrowUp", or the
// character the key types with Shift, Caps Lock, the layout and a dead key applied), the same
// values the other windows give: Enter, Esc, Tab, Backspace, Ctrl+Break ("Cancel"), the keys
// without a character, Ctrl+C, Alt with a letter, and the characters of code page 437. Nothing
// for a key that is not the editor's, which the browser keeps: a modifier alone, a dead key, the
// function keys and Ctrl with another letter, which the editor has no use for (F5, F11, F12,
// Ctrl+R, Ctrl+L ... stay the browser's).
// This has no browser in it, so that it builds and is tested on every host.
std::optional<KeyPress> keyPressFromWebKey(std::string_view key, WebModifiers modifiers);

}  // namespace tarn
