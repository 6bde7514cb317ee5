#pragma once

#include <array>
#include <cstdint>

namespace tarn {

enum class DisplayMode { text, graphics };

constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kGraphicsColumns = 40;
constexpr int kTextColumns = 80;
constexpr int kRows = 25;
constexpr int kScrollRows = 24;  // rows 1 to 24 scroll; row 25 never does
constexpr int kGraphicsCellHeight = 8;
constexpr int kTextCellHeight = 16;

// One cell of the 80 x 25 text mode: a character and its colours.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// Where the line entry shows its typing mark: text mode's hardware cursor, or in graphics mode
// the cell it inverts (all of it in overwrite mode, its lower half in insert mode).
struct TextCursor {
  bool visible = false;
  bool insert = false;  // insert mode shows a taller mark than overwrite
  int row = 1;
  int column = 1;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

// What the display shows: the truth that backends present and tests read back.
struct Frame {
  DisplayMode mode = DisplayMode::text;
  std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight> pixels{};  // palette indices
  std::array<TextCell, kTextColumns * kRows> cells{};
  TextCursor textCursor;

  std::uint8_t pixel(int x, int y) const { return pixels[y * kGraphicsWidth + x]; }
  const TextCell& cell(int row, int column) const {
    return cells[(row - 1) * kTextColumns + (column - 1)];
  }
};

}  // namespace tarn
