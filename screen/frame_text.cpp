/*
 * Recovers text and colours from a frame, whichever display mode it is in. Text cells already
 * store their character, while a graphics cell is reduced to a 64-bit mask of its lit pixels and
 * looked up in a map built from the font. frameTextUtf8 builds on rowText, which calls characterAt
 * for each column; rows and columns count from 1 throughout.
 */
#include "screen/frame_text.h"

#include <unordered_map>

#include "screen/glyphs.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

// The top row ends up in the highest byte; eight rows of eight bits fill the mask exactly, so
// different shapes never share a key.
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
    // Runs downward so that, where several codes share a shape, the lowest one is stored last and
    // wins.
    for (int code = 255; code >= 0; --code) {
      shapes[glyphMask(kGraphicsGlyphs[code])] = static_cast<std::uint8_t>(code);
    }
    // Has to follow the loop, which leaves the blank shape mapped to code 0.
    shapes[0] = ' ';
    return shapes;
  }();
  return map;
}

int columnsOf(const Frame& frame) {
  return frame.mode == DisplayMode::graphics ? kGraphicsColumns : kTextColumns;
}

}  // namespace

std::uint8_t characterAt(const Frame& frame, int row, int column) {
  if (frame.mode == DisplayMode::text) {
    return frame.cell(row, column).character;
  }
  // A printed character is drawn in one colour; lit pixels of several colours are a drawing.
  std::array<std::uint8_t, 8> lit{};
  std::uint8_t litColour = 0;
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint8_t pixel =
          frame.pixel((column - 1) * kGlyphWidth + x, (row - 1) * kGraphicsCellHeight + y);
      if (pixel == 0) {
        continue;
      }
      if (litColour != 0 && pixel != litColour) {
        return ' ';
      }
      litColour = pixel;
      // Bit 7 is the leftmost pixel, as in the font: x = 0 sets 0x80 and x = 7 sets 0x01.
      lit[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  const auto& shapes = codesByShape();
  const auto found = shapes.find(glyphMask(lit));
  return found == shapes.end() ? ' ' : found->second;
}

std::uint8_t colourAt(const Frame& frame, int row, int column) {
  if (frame.mode == DisplayMode::text) {
    return frame.cell(row, column).foreground;
  }
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint8_t pixel =
          frame.pixel((column - 1) * kGlyphWidth + x, (row - 1) * kGraphicsCellHeight + y);
      // The first lit pixel, scanning from the top left, decides the colour even when the cell
      // holds several.
      if (pixel != 0) {
        return pixel;
      }
    }
  }
  return 0;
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
    // On an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace tarn
