#include "platform/terminal/terminal_picture.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "screen/frame_text.h"
#include "screen/glyphs.h"
#include "screen/palette.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLightGrey = 7;
constexpr int kTextColours = 16;

// The shape bits of the rows the graphics typing mark inverts: all of them, or the lower half.
constexpr std::uint64_t kWholeCell = ~std::uint64_t{0};
constexpr std::uint64_t kLowerHalf = (std::uint64_t{1} << (kGraphicsCellHeight / 2 * 8)) - 1;

// The block elements of a cell's four quadrants: bit 3 top left, 2 top right, 1 bottom left,
// 0 bottom right.
constexpr std::array<char32_t, 16> kQuadrants = {
    U' ', U'▗', U'▖', U'▄', U'▝', U'▐', U'▞', U'▟', U'▘', U'▚', U'▌', U'▙', U'▀', U'▜', U'▛', U'█',
};

// A drawing's cell as the block elements whose quadrants hold any of its lit pixels, in the
// colour most of them have.
TerminalCell drawingCell(const Frame& frame, int row, int column) {
  std::array<int, 256> counts{};
  unsigned quadrants = 0;
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint8_t pixel =
          frame.pixel((column - 1) * kGlyphWidth + x, (row - 1) * kGraphicsCellHeight + y);
      if (pixel != 0) {
        ++counts[pixel];
        const bool bottom = y >= kGraphicsCellHeight / 2;
        const bool right = x >= kGlyphWidth / 2;
        quadrants |= 1u << ((bottom ? 0 : 2) + (right ? 0 : 1));
      }
    }
  }
  const auto most = std::max_element(counts.begin(), counts.end());
  return {kQuadrants[quadrants], static_cast<std::uint8_t>(most - counts.begin()), kBlack};
}

char32_t unicodeOf(std::uint8_t code) {
  const char32_t character = kCp437ToUnicode[code];
  return character == 0 ? U' ' : character;
}

TerminalCell graphicsCell(const Frame& frame, int row, int column) {
  const CellPixels pixels = cellPixels(frame, row, column);
  const TextCursor& mark = frame.textCursor;
  const bool marked = mark.visible && mark.row == row && mark.column == column;
  // Under the typing mark the character is the shape with the mark's rows inverted back; the
  // terminal's cursor shows the mark.
  const std::uint64_t shape =
      marked ? pixels.shape ^ (mark.insert ? kLowerHalf : kWholeCell) : pixels.shape;
  if (pixels.oneColour) {
    if (const auto code = glyphOfShape(shape)) {
      return {unicodeOf(*code), pixels.colour == 0 ? kLightGrey : pixels.colour, kBlack};
    }
  }
  return drawingCell(frame, row, column);
}

void layOutTooSmall(int columns, int rows, TerminalPicture& picture) {
  const std::string lines[] = {
      "tarn needs a terminal of at least " + std::to_string(kSmallestTerminalColumns) + " x " +
          std::to_string(kSmallestTerminalRows) + ";",
      "this one is " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
  };
  int row = 1;
  for (const std::string& line : lines) {
    for (std::size_t at = 0; at < line.size() && row <= rows; ++row) {
      for (int column = 1; column <= columns && at < line.size(); ++column) {
        picture.at(row, column).character = static_cast<unsigned char>(line[at++]);
      }
    }
  }
}

// The 16 ANSI colours in the order of the PC's: black, blue, green, cyan, red, magenta, brown,
// light grey, then their bright forms.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::uint8_t nearestTextColour(std::uint8_t colour) {
  static const std::array<std::uint8_t, 256> nearest = [] {
    const auto& rgb = vgaPalette();
    const auto part = [](std::uint32_t value, int shift) {
      return static_cast<int>((value >> shift) & 0xff);
    };
    std::array<std::uint8_t, 256> table{};
    for (int index = 0; index < 256; ++index) {
      long best = -1;
      for (int text = 0; text < kTextColours; ++text) {
        long distance = 0;
        for (const int shift : {0, 8, 16}) {
          const long d = part(rgb[index], shift) - part(rgb[text], shift);
          distance += d * d;
        }
        if (best < 0 || distance < best) {
          best = distance;
          table[index] = static_cast<std::uint8_t>(text);
        }
      }
    }
    return table;
  }();
  return nearest[colour];
}

namespace {

// One colour of an SGR sequence: `base` is 30 for the foreground, 40 for the background.
void appendColour(std::string& out, std::uint8_t colour, int base, ColourDepth depth) {
  if (depth == ColourDepth::trueColour) {
    const std::uint32_t rgb = vgaPalette()[colour];
    out += std::to_string(base + 8) + ";2;" + std::to_string((rgb >> 16) & 0xff) + ";" +
           std::to_string((rgb >> 8) & 0xff) + ";" + std::to_string(rgb & 0xff);
    return;
  }
  const std::uint8_t text = nearestTextColour(colour);
  const int bright = text >= 8 ? 60 : 0;
  out += std::to_string(base + bright + kAnsiOfPc[text & 7]);
}

void appendCursorMove(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

void layOutFrame(const Frame& frame, int columns, int rows, TerminalPicture& picture) {
  picture.columns = std::max(columns, 0);
  picture.rows = std::max(rows, 0);
  picture.cells.assign(static_cast<std::size_t>(picture.columns) * picture.rows, TerminalCell{});
  picture.cursor = {};
  if (columns < kSmallestTerminalColumns || rows < kSmallestTerminalRows) {
    layOutTooSmall(picture.columns, picture.rows, picture);
    return;
  }
  const TextCursor& mark = frame.textCursor;
  if (frame.mode == DisplayMode::text) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        const TextCell& cell = frame.cell(row, column);
        picture.at(row, column) = {unicodeOf(cell.character), cell.foreground, cell.background};
      }
    }
    // Text mode's insert mark is the taller one.
    picture.cursor = {mark.visible, mark.insert, mark.row, mark.column};
  } else {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kGraphicsColumns; ++column) {
        picture.at(row, kGraphicsFirstColumn + column - 1) = graphicsCell(frame, row, column);
      }
    }
    // Graphics mode's overwrite mark covers the whole cell.
    picture.cursor = {mark.visible, !mark.insert, mark.row, kGraphicsFirstColumn + mark.column - 1};
  }
  picture.cursor.visible = picture.cursor.visible && picture.cursor.row >= 1 &&
                           picture.cursor.row <= rows && picture.cursor.column >= 1 &&
                           picture.cursor.column <= columns;
}

std::string drawChanges(const TerminalPicture& shown, const TerminalPicture& next,
                        ColourDepth depth) {
  const bool whole = shown.columns != next.columns || shown.rows != next.rows;
  std::string out;
  bool drew = false;
  int row = 0;  // where the terminal's cursor stands; 0 when that is not known
  int column = 0;
  int foreground = -1;  // the colours last set; -1 when not known
  int background = -1;
  for (int r = 1; r <= next.rows; ++r) {
    for (int c = 1; c <= next.columns; ++c) {
      const TerminalCell& cell = next.at(r, c);
      if (!whole && shown.at(r, c) == cell) {
        continue;
      }
      if (!drew) {
        out += "\x1b[?25l";  // no cursor flickering over the cells while they change
        drew = true;
      }
      if (r != row || c != column) {
        appendCursorMove(out, r, c);
      }
      if (cell.foreground != foreground || cell.background != background) {
        out += "\x1b[";
        appendColour(out, cell.foreground, 30, depth);
        out += ';';
        appendColour(out, cell.background, 40, depth);
        out += 'm';
        foreground = cell.foreground;
        background = cell.background;
      }
      appendUtf8(out, cell.character);
      row = r;
      column = c + 1;
      if (c == next.columns) {
        row = 0;  // the last column leaves the cursor where each terminal likes
      }
    }
  }
  if (drew || shown.cursor != next.cursor) {
    if (next.cursor.visible) {
      appendCursorMove(out, next.cursor.row, next.cursor.column);
      out += next.cursor.block ? "\x1b[1 q" : "\x1b[3 q";  // blinking, as the PC's
      out += "\x1b[?25h";
    } else if (!drew) {
      out += "\x1b[?25l";
    }
  }
  return out;
}

}  // namespace tarn
