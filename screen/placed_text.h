#pragma once

#include <span>
#include <string_view>

#include "screen/screen.h"

namespace tarn {

// A line of a screen's text at its cell, for screens laid out as tables of texts.
struct PlacedLine {
  int row;
  int column;
  std::string_view text;
};

// Prints each line with printLine at its place, in order.
void printPlacedLines(Screen& screen, std::span<const PlacedLine> lines);

// Prints the lines with printLine at `column` of consecutive rows from `firstRow`.
void printLinesDown(Screen& screen, int firstRow, int column,
                    std::span<const std::string_view> lines);

}  // namespace tarn
