/*
 * Prints several lines, each moved to its own cell first because printLine leaves the cursor at
 * column 1; from row 24 on it also scrolls.
 */
#include "screen/placed_text.h"

namespace tarn {

void printPlacedLines(Screen& screen, std::span<const PlacedLine> lines) {
  for (const PlacedLine& line : lines) {
    screen.moveTo(line.row, line.column);
    screen.printLine(line.text);
  }
}

void printLinesDown(Screen& screen, int firstRow, int column,
                    std::span<const std::string_view> lines) {
  int row = firstRow;
  for (const std::string_view line : lines) {
    screen.moveTo(row++, column);
    screen.printLine(line);
  }
}

}  // namespace tarn
