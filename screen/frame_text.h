#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/frame.h"

namespace tarn {

// The lit pixels of one 8 x 8 cell of graphics mode: its shape (row bytes, top row in the
// highest byte, bit 7 of a row its leftmost pixel) and the colour of its first lit pixel.
struct CellPixels {
  std::uint64_t shape = 0;
  std::uint8_t colour = 0;  // 0 when none is lit
  bool oneColour = true;    // false when lit pixels of several colours make a drawing
};
CellPixels cellPixels(const Frame& frame, int row, int column);

// The code whose graphics-mode glyph has `shape`; the blank shape reads as 32.
std::optional<std::uint8_t> glyphOfShape(std::uint64_t shape);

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
