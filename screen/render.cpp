/*
 * Turns a frame into RGB pixels by looking its colour numbers up in the VGA palette. A graphics
 * frame already holds one colour number per pixel and is translated one to one; a text frame is
 * drawn cell by cell from the glyph bitmaps, with the cursor laid over its cell. Both ways set the
 * image's size and write all its pixels, so an image can be reused from frame to frame.
 */
#include "screen/render.h"

#include "screen/glyphs.h"
#include "screen/palette.h"

namespace tarn {
namespace {

// The text mode's typing mark is the PC's underline cursor: its last two scan lines in
// overwrite mode, the lower half of the cell in insert mode.
constexpr int kOverwriteCursorFrom = kTextCellHeight - 2;
constexpr int kInsertCursorFrom = kTextCellHeight / 2;

void renderText(const Frame& frame, RgbImage& image, const std::array<std::uint32_t, 256>& rgb) {
  image.width = kTextColumns * kGlyphWidth;
  image.height = kRows * kTextCellHeight;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const TextCursor& cursor = frame.textCursor;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = frame.cell(row, column);
      const auto& glyph = kTextGlyphs[cell.character];
      const bool hasCursor = cursor.visible && cursor.row == row && cursor.column == column;
      const int cursorFrom = cursor.insert ? kInsertCursorFrom : kOverwriteCursorFrom;
      for (int y = 0; y < kTextCellHeight; ++y) {
        std::uint32_t* out =
            &image.pixels[((row - 1) * kTextCellHeight + y) * image.width + (column - 1) * 8];
        const bool cursorLine = hasCursor && y >= cursorFrom;
        for (int x = 0; x < kGlyphWidth; ++x) {
          // Bit 7 of a glyph byte is the leftmost pixel.
          const bool set = cursorLine || ((glyph[y] >> (7 - x)) & 1);
          out[x] = rgb[set ? cell.foreground : cell.background];
        }
      }
    }
  }
}

}  // namespace

void renderRgb(const Frame& frame, RgbImage& image) {
  const auto& rgb = vgaPalette();
  if (frame.mode == DisplayMode::text) {
    renderText(frame, image, rgb);
    return;
  }
  image.width = kGraphicsWidth;
  image.height = kGraphicsHeight;
  image.pixels.resize(frame.pixels.size());
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    image.pixels[i] = rgb[frame.pixels[i]];
  }
}

}  // namespace tarn
