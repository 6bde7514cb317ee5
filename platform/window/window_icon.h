#pragma once

#include "screen/render.h"

namespace tarn {

// The program's icon, `size` pixels square (16 and more): the marker glyph (the sun that points
// at the value being edited) in yellow inside the grey rings of the menu frame, on black, drawn
// from the program's own glyphs and palette. The windows show it, and the build draws the
// desktop's icon files from it.
constexpr int kSmallestIconSize = 16;
RgbImage drawIcon(int size);

}  // namespace tarn
