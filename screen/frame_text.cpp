/*
 * Recovers text from a frame, so a picture can be read back as characters. Text mode takes each
 * cell's stored code; graphics mode packs the cell's lit pixels into a 64-bit shape and looks it
 * up in a reverse index of the font. Row and whole-frame reading are built on that per-cell
 * lookup, with rows and columns counted from 1.
 */
#include "screen/frame_text.h"

#include <unordered_map>

#include "screen/glyphs.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

// The first row ends up in the highest byte. cellPixels must build its shape in the same bit
// order, or no lookup would match.
std::uint64_t glyphMask(const std::array<std::uint8_t, 8>& rows) {
  std::uint64_t mask = 0;
  for (const std::uint8_t row : rows) {
    mask = (mask << 8) | row;
  }
  return mask;
}

// Glyph shapes to codes. Codes 0, 32 and 255 share the blank shape, which reads as 32.
const std::unordered_map<std::uint64_t, std::uint8_t>& codesByShape() {
  static const auto map = [] {
    std::unordered_map<std::uint64_t, std::uint8_t> shapes;
    // Counting down lets the lowest code win when several glyphs share a shape, since later writes
    // replace earlier ones.
    for (int code = 255; code >= 0; --code) {
      shapes[glyphMask(kGraphicsGlyphs[code])] = static_cast<std::uint8_t>(code);
    }
    shapes[0] = ' ';
    return shapes;
  }();
  return map;
}

int columnsOf(const Frame& frame) {
  return frame.mode == DisplayMode::graphics ? kGraphicsColumns : kTextColumns;
}

}  // namespace

CellPixels cellPixels(const Frame& frame, int row, int column) {
  CellPixels cell;
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint8_t pixel =
          frame.pixel((column - 1) * kGlyphWidth + x, (row - 1) * kGraphicsCellHeight + y);
      if (pixel == 0) {
        continue;
      }
      if (cell.colour == 0) {
        cell.colour = pixel;
      } else if (pixel != cell.colour) {
        cell.oneColour = false;
      }
      // Top left (x 0, y 0) is bit 63, bottom right (7, 7) is bit 0.
      cell.shape |= std::uint64_t{1} << ((kGraphicsCellHeight - 1 - y) * 8 + (7 - x));
    }
  }
  return cell;
}

std::optional<std::uint8_t> glyphOfShape(std::uint64_t shape) {
  const auto& shapes = codesByShape();
  const auto found = shapes.find(shape);
  return found == shapes.end() ? std::nullopt : std::optional(found->second);
}

std::uint8_t characterAt(const Frame& frame, int row, int column) {
  if (frame.mode == DisplayMode::text) {
    return frame.cell(row, column).character;
  }
  // A printed character is drawn in one colour; lit pixels of several colours are a drawing.
  const CellPixels cell = cellPixels(frame, row, column);
  return cell.oneColour ? glyphOfShape(cell.shape).value_or(' ') : ' ';
}

std::uint8_t colourAt(const Frame& frame, int row, int column) {
  if (frame.mode == DisplayMode::text) {
    return frame.cell(row, column).foreground;
  }
  return cellPixels(frame, row, column).colour;
}

std::string rowText(const Frame& frame, int row) {
  std::string text;
  for (int column = 1; column <= columnsOf(frame); ++column) {
    text += static_cast<char>(characterAt(frame, row, column));
  }
  return text;
}

std::string frameTextUtf8(const Frame& frame) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line;
    for (const char code : rowText(frame, row)) {
      // The cast keeps codes from 128 up from becoming negative indices where char is signed.
      const char32_t character = kCp437ToUnicode[static_cast<std::uint8_t>(code)];
      appendUtf8(line, character == 0 ? U' ' : character);
    }
    // For an all-blank row the search gives npos; adding 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace tarn
