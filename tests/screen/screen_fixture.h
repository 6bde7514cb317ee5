#pragma once

// What the tests of the screen layer share: keys by name, key scripts, a screen in graphics
// mode on the headless display, and reading the grid back.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "screen/frame_text.h"
#include "screen/key_press.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "support/trimmed_row.h"

namespace tarn::testing {

inline constexpr KeyPress kEnter = KeyPress::character(keycode::kEnter);
inline constexpr KeyPress kEsc = KeyPress::character(keycode::kEsc);
inline constexpr KeyPress kTab = KeyPress::character(keycode::kTab);
inline constexpr KeyPress kBackspace = KeyPress::character(keycode::kBackspace);
inline constexpr KeyPress kCtrlC = KeyPress::character(keycode::kCtrlC);
inline constexpr KeyPress kUp = KeyPress::extended(scancode::kUp);
inline constexpr KeyPress kDown = KeyPress::extended(scancode::kDown);
inline constexpr KeyPress kLeft = KeyPress::extended(scancode::kLeft);
inline constexpr KeyPress kRight = KeyPress::extended(scancode::kRight);
inline constexpr KeyPress kHome = KeyPress::extended(scancode::kHome);
inline constexpr KeyPress kEnd = KeyPress::extended(scancode::kEnd);
inline constexpr KeyPress kPageUp = KeyPress::extended(scancode::kPageUp);
inline constexpr KeyPress kPageDown = KeyPress::extended(scancode::kPageDown);
inline constexpr KeyPress kInsert = KeyPress::extended(scancode::kInsert);
inline constexpr KeyPress kDelete = KeyPress::extended(scancode::kDelete);
inline constexpr KeyPress kCtrlLeft = KeyPress::extended(scancode::kCtrlLeft);
inline constexpr KeyPress kCtrlRight = KeyPress::extended(scancode::kCtrlRight);
inline constexpr KeyPress kCtrlEnd = KeyPress::extended(scancode::kCtrlEnd);
inline constexpr KeyPress kCtrlHome = KeyPress::extended(scancode::kCtrlHome);
inline constexpr KeyPress kCtrlBreak = KeyPress::extended(scancode::kBreak);

// One piece of a key script: a run of typed characters, or one key.
struct Keys {
  // Implicit, so that a script reads like the keys it types.
  Keys(const std::string& typed) {  // NOLINT
    for (const char c : typed) {
      keys.push_back(KeyPress::character(static_cast<std::uint8_t>(c)));
    }
  }
  Keys(const char* typed) : Keys(std::string(typed)) {}  // NOLINT
  Keys(KeyPress key) : keys{key} {}                      // NOLINT

  std::vector<KeyPress> keys;
};

inline std::vector<KeyPress> script(std::initializer_list<Keys> parts) {
  std::vector<KeyPress> keys;
  for (const Keys& part : parts) {
    keys.insert(keys.end(), part.keys.begin(), part.keys.end());
  }
  return keys;
}

// A screen in graphics mode on the headless display that types `keys`, then ends the run
// (status 3) when the program waits for more.
struct GraphicsScreen {
  explicit GraphicsScreen(std::vector<KeyPress> keys = {}) : screen(backend, std::move(keys)) {
    screen.useGraphicsMode();
  }

  HeadlessBackend backend;
  Screen screen;
};

// A backend whose user has typed ahead: the keys in `typed` enter the buffer at the next poll.
struct TypeAheadBackend : Backend {
  void collectKeys(std::deque<KeyPress>& buffer, bool) override {
    buffer.insert(buffer.end(), typed.begin(), typed.end());
    typed.clear();
  }

  std::vector<KeyPress> typed;
};

// The status the run ends with inside `action`, or -1 when the action returns.
inline int endStatus(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
  return -1;
}

// `length` characters read from (row, column) on, continuing on the next rows.
inline std::string textFrom(const Frame& frame, int row, int column, std::size_t length) {
  std::string text;
  const int columns = frame.mode == DisplayMode::graphics ? kGraphicsColumns : kTextColumns;
  for (; text.size() < length; ++column) {
    if (column > columns) {
      column = 1;
      ++row;
    }
    text += static_cast<char>(characterAt(frame, row, column));
  }
  return text;
}

}  // namespace tarn::testing
