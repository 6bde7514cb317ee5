#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/frame.h"

namespace tarn {

// The smallest terminal that shows a whole screen: text mode's grid.
constexpr int kSmallestTerminalColumns = kTextColumns;
constexpr int kSmallestTerminalRows = kRows;
// Graphics mode's 40 columns stand in the middle of the 80: its cells are one column each.
constexpr int kGraphicsFirstColumn = (kTextColumns - kGraphicsColumns) / 2 + 1;

// One character cell of the terminal: a Unicode character and two colours of the VGA palette
// (the 16 text colours, or any of the 256 that graphics mode draws with).
struct TerminalCell {
  char32_t character = U' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// Where the terminal's cursor stands and how it looks: a block or an underline.
struct TerminalCursor {
  bool visible = false;
  bool block = false;
  int row = 1;
  int column = 1;
  friend bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

// What the whole terminal shows, row after row; empty until something is laid out.
struct TerminalPicture {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;
  TerminalCursor cursor;
  TerminalCell& at(int row, int column) { return cells[(row - 1) * columns + (column - 1)]; }
  const TerminalCell& at(int row, int column) const {
    return cells[(row - 1) * columns + (column - 1)];
  }
};

// Lays the frame out on a terminal of `columns` x `rows` from its top left corner: text mode
// cell for cell, graphics mode as its 40 x 25 grid of characters in the middle 40 columns, each
// cell the character its pixels show (a drawing as the block elements nearest to it). A
// terminal smaller than 80 x 25 says so instead.
void layOutFrame(const Frame& frame, int columns, int rows, TerminalPicture& picture);

// The text colour (0 to 15) nearest to one of the VGA palette's 256, for a terminal of 16.
std::uint8_t nearestTextColour(std::uint8_t colour);

// How the terminal is told a colour: the 16 ANSI colours, or 24-bit values.
enum class ColourDepth { ansi16, trueColour };

// The bytes that turn the terminal from `shown` into `next`: only the cells that differ, the
// whole picture when `shown` is of another size (a terminal just opened or resized).
std::string drawChanges(const TerminalPicture& shown, const TerminalPicture& next,
                        ColourDepth depth);

}  // namespace tarn
