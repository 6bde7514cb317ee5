#pragma once

#include <cstdint>
#include <string>

#include "screen/frame.h"

namespace tarn {

// Reads the text grid back from what the display shows. In graphics mode each 8 x 8 cell is
// matched against the font: a cell whose lit pixels form no glyph or have several colours (frame
// lines, a typing mark over a character) reads as a blank.
std::uint8_t characterAt(const Frame& frame, int row, int column);

// The colour of a cell's lit pixels in graphics mode (0 when none is lit), or the foreground
// colour of a text-mode cell.
std::uint8_t colourAt(const Frame& frame, int row, int column);

// One row of the grid as code page 437 bytes, trailing blanks kept.
std::string rowText(const Frame& frame, int row);

// The 25 rows as UTF-8 text, one line each, trailing blanks removed.
std::string frameTextUtf8(const Frame& frame);

}  // namespace tarn
