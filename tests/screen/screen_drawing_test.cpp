// Modes, printing, the line end and scrolling, numbers, rectangles and the marker, read back
// from the frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "screen/glyphs.h"
#include "screen_fixture.h"

namespace tarn::testing {
namespace {

// The letters a to z over and over: a text whose every character shows where it landed.
std::string letters(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    // After z the letters start again at a, so letters(40) ends in n. Neighbouring cells differ,
    // and text shifted by a column is noticed.
    text += static_cast<char>('a' + i % 26);
  }
  return text;
}

// The pixels of rows first to last (pixel rows, both included).
std::vector<std::uint8_t> pixelRows(const Frame& frame, int first, int last) {
  // The end of the range is the start of the row after last, which makes last itself part of the
  // result. Text row 25, for example, is pixel rows 192 to 199.
  return {frame.pixels.begin() + first * kGraphicsWidth,
          frame.pixels.begin() + (last + 1) * kGraphicsWidth};
}

// True when every pixel of the cell has colour 0.
bool cellBlank(const Frame& frame, int row, int column) {
  // Looks at the colours and not at the glyph, so a cell filled evenly with another colour does
  // not count as blank. Cell (5, 10) starts at pixel (72, 32).
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      if (frame.pixel((column - 1) * 8 + x, (row - 1) * 8 + y) != 0) {
        return false;
      }
    }
  }
  return true;
}

TEST(ScreenModes, StartsInTextModeAndSwitchesToGraphicsOnce) {
  HeadlessBackend backend;
  Screen screen(backend);
  EXPECT_EQ(screen.mode(), DisplayMode::text);
  screen.setColour(3);
  screen.printText("Hi");
  EXPECT_EQ(screen.frame().cell(1, 1).character, 'H');
  EXPECT_EQ(screen.frame().cell(1, 2).foreground, 3);

  // The first switch starts afresh: the colour 3 set in text mode gives way to 15 and the cursor
  // goes home.
  screen.useGraphicsMode();
  EXPECT_EQ(screen.mode(), DisplayMode::graphics);
  EXPECT_EQ(screen.colour(), 15);
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_TRUE(std::all_of(screen.frame().pixels.begin(), screen.frame().pixels.end(),
                          [](std::uint8_t p) { return p == 0; }));

  // Leave a picture, a colour and a cursor position behind that a second switch would wipe if it
  // started afresh again.
  screen.printText("A");
  screen.drawFilledRectangle(100, 100, 120, 110, 44);
  screen.setColour(44);
  screen.moveTo(5, 6);
  // This has to be a copy; a reference to the frame would compare the picture with itself.
  const Frame before = screen.frame();
  screen.useGraphicsMode();
  EXPECT_EQ(screen.frame().pixels, before.pixels);
  EXPECT_EQ(screen.colour(), 44);
  EXPECT_EQ(screen.row(), 5);
  EXPECT_EQ(screen.column(), 6);
}

TEST(ScreenModes, ClearScreenBlanksAndHomesButKeepsTheColour) {
  GraphicsScreen g;
  g.screen.printText("text");
  g.screen.drawOutlineRectangle(10, 10, 300, 190, 29);
  g.screen.setColour(44);
  g.screen.moveTo(12, 20);
  g.screen.clearScreen();
  const auto& pixels = g.screen.frame().pixels;
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(g.screen.row(), 1);
  EXPECT_EQ(g.screen.column(), 1);
  EXPECT_EQ(g.screen.colour(), 44);

  // The same in text mode, tried on the very last cell. Printing there fills the row but does not
  // scroll yet, so z is still in place when the screen is cleared.
  HeadlessBackend backend;
  Screen text(backend);
  text.setColour(4);
  text.moveTo(25, 80);
  text.printText("z");
  text.clearScreen();
  // The cleared cell is a default one, although the current colour is still 4.
  EXPECT_EQ(text.frame().cell(25, 80), TextCell{});
  EXPECT_EQ(text.row(), 1);
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(text.colour(), 4);
}

TEST(ScreenPrinting, ACharacterWhollyReplacesItsCellInTheColourOfItsTime) {
  GraphicsScreen g;
  // The strip behind the text shows whether printing also clears the unlit pixels of a cell: they
  // must become 0 and not stay 20. The change to 15 before B must leave A in 44.
  g.screen.drawFilledRectangle(0, 0, 319, 7, 20);
  g.screen.setColour(44);
  g.screen.printText("A");
  g.screen.setColour(15);
  g.screen.printText("B");
  const Frame& frame = g.screen.frame();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool lit = (kGraphicsGlyphs['A'][y] >> (7 - x)) & 1;
      EXPECT_EQ(frame.pixel(x, y), lit ? 44 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(characterAt(frame, 1, 2), 'B');
  EXPECT_EQ(colourAt(frame, 1, 2), 15);
  EXPECT_EQ(frame.pixel(16, 0), 20);  // the rectangle beside the text stays
}

TEST(ScreenPrinting, EveryCodeIsDrawnAsItsGlyph) {
  GraphicsScreen g;
  // Codes a PC would treat as controls, the marker and the code of an unnamed item slot.
  const std::string codes = {7, 9, 10, 13, 15, 28, 31, 0, 'x'};
  g.screen.printText(codes);
  EXPECT_EQ(g.screen.row(), 1);
  // Nine codes move the cursor nine columns, so none of them acted as a tab, a line end or the
  // like.
  EXPECT_EQ(g.screen.column(), 10);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(characterAt(g.screen.frame(), 1, i + 1), static_cast<std::uint8_t>(codes[i]));
  }
  // The glyph of code 0 is blank, so its cell is checked for being empty instead of being read
  // back as a character.
  EXPECT_TRUE(cellBlank(g.screen.frame(), 1, 8));
  EXPECT_EQ(characterAt(g.screen.frame(), 1, 9), 'x');
}

// endColumn can be one past the width, 41 or 81: after a full row the cursor waits beyond the edge
// and does not move to the next row.
struct FitCase {
  DisplayMode mode;
  int column;  // where the cursor stands on row 5
  int length;
  int firstRow, firstColumn;  // where the text starts
  int endRow, endColumn;      // the cursor afterwards
};

// A text that does not fit in the rest of its row starts on the next one, unless the cursor is at
// column 1 already; there it stays and wraps. From column 38, six letters meet three free columns,
// so they go to row 6 and end at column 7. From column 3, 81 letters start on row 6, fill rows 6
// and 7 and put one on row 8, which leaves the cursor at column 2.
TEST(ScreenPrinting, FitRuleAndWrapping) {
  const auto graphics = DisplayMode::graphics;
  const auto text = DisplayMode::text;
  const std::vector<FitCase> cases = {
      {graphics, 38, 6, 6, 1, 6, 7},    // too long for the 3 columns left: next row
      {graphics, 37, 4, 5, 37, 5, 41},  // fills the row exactly
      {graphics, 1, 45, 5, 1, 6, 6},    // longer than a row: wraps
      {graphics, 1, 40, 5, 1, 5, 41},   // a whole row from column 1
      {graphics, 2, 40, 6, 1, 6, 41},
      {graphics, 40, 1, 5, 40, 5, 41},
      {graphics, 40, 2, 6, 1, 6, 3},
      {graphics, 3, 81, 6, 1, 8, 2},  // a line end first, then two full rows and one more
      {graphics, 1, 0, 5, 1, 5, 1},   // nothing
      {text, 78, 3, 5, 78, 5, 81},    // 80 columns in text mode
      {text, 78, 4, 6, 1, 6, 5},
      {text, 38, 6, 5, 38, 5, 44},
      {text, 1, 85, 5, 1, 6, 6},
  };
  for (const FitCase& c : cases) {
    HeadlessBackend backend;
    Screen screen(backend);
    if (c.mode == graphics) {
      screen.useGraphicsMode();
    }
    screen.moveTo(5, c.column);
    screen.printText(letters(c.length));
    const std::string where = "column " + std::to_string(c.column) + ", length " +
                              std::to_string(c.length) +
                              (c.mode == graphics ? " (graphics)" : " (text)");
    EXPECT_EQ(textFrom(screen.frame(), c.firstRow, c.firstColumn, c.length), letters(c.length))
        << where;
    // A text that moved on must not leave its first letters behind on row 5.
    if (c.firstRow != 5) {
      EXPECT_EQ(trimmedRow(screen.frame(), 5), "") << where;
    }
    EXPECT_EQ(screen.row(), c.endRow) << where;
    EXPECT_EQ(screen.column(), c.endColumn) << where;
  }
}

// The cursor waiting behind a full row is what keeps printLine from leaving an empty row: forty
// letters and a line end on row 3 lead to row 4, not to row 5. Without a line end, the next
// character makes the move and lands in column 1.
TEST(ScreenPrinting, AFullRowWaitsForTheNextCharacterBeforeMovingOn) {
  GraphicsScreen g;
  g.screen.moveTo(3, 1);
  g.screen.printLine(letters(40));
  EXPECT_EQ(g.screen.row(), 4);
  EXPECT_EQ(g.screen.column(), 1);

  g.screen.moveTo(7, 1);
  g.screen.printText(letters(40));
  g.screen.printText("y");
  EXPECT_EQ(characterAt(g.screen.frame(), 8, 1), 'y');
  EXPECT_EQ(g.screen.row(), 8);
  EXPECT_EQ(g.screen.column(), 2);

  g.screen.moveTo(10, 5);
  g.screen.printLine("");
  EXPECT_EQ(g.screen.row(), 11);
  EXPECT_EQ(g.screen.column(), 1);
}

// A screen with something on every row that the scroll must move or keep: "gone" on row 1,
// "second" on row 2, a filled rectangle over rows 11 and 12, an outline on row 20 and
// "bottom" on row 25.
struct ScrollScene {
  // Draws everything without a line end, so that building the scene does not scroll it. The
  // outline covers pixel rows 152 to 159, exactly text row 20.
  ScrollScene() {
    Screen& s = g.screen;
    s.printText("gone");
    s.moveTo(2, 1);
    s.printText("second");
    s.drawFilledRectangle(100, 81, 150, 94, 44);
    s.drawOutlineRectangle(0, 152, 319, 159, 20);
    s.moveTo(25, 1);
    s.printText("bottom");
    // Taken last, when row 25 is complete.
    bottomRow = pixelRows(s.frame(), 192, 199);
  }

  // One scroll moves pixels up by 8, so the filled rectangle goes from rows 81 to 94 to rows 73 to
  // 86, and the outline's top from 152 to 144. The pixels just above and below the rectangle must
  // be 0, which also rules out a second scroll or a copy left behind.
  void expectScrolledOnce() const {
    const Frame& frame = g.screen.frame();
    EXPECT_EQ(trimmedRow(frame, 1), "second");
    EXPECT_EQ(frame.pixel(100, 73), 44);
    EXPECT_EQ(frame.pixel(150, 86), 44);
    EXPECT_EQ(frame.pixel(100, 72), 0);
    EXPECT_EQ(frame.pixel(150, 87), 0);
    EXPECT_EQ(pixelRows(frame, 144, 144), std::vector<std::uint8_t>(kGraphicsWidth, 20));
    EXPECT_EQ(frame.pixel(0, 148), 20);
    EXPECT_EQ(frame.pixel(1, 148), 0);
    // The outline's old place now holds what was on row 21, which is empty.
    EXPECT_EQ(pixelRows(frame, 152, 159), std::vector<std::uint8_t>(8 * kGraphicsWidth, 0));
    EXPECT_EQ(pixelRows(frame, 192, 199), bottomRow);
  }

  GraphicsScreen g;
  // The pixels that row 25 must still have after the scroll; a test that prints on row 25 has to
  // take them again.
  std::vector<std::uint8_t> bottomRow;
};

TEST(ScreenScrolling, LineEndOnRow24ScrollsRows1To24ByEightPixels) {
  ScrollScene scene;
  Screen& s = scene.g.screen;
  s.moveTo(24, 30);
  s.printLine("last");
  scene.expectScrolledOnce();
  EXPECT_EQ(trimmedRow(s.frame(), 23), std::string(29, ' ') + "last");
  // The row freed by the scroll must be blank in every pixel.
  EXPECT_EQ(pixelRows(s.frame(), 184, 191), std::vector<std::uint8_t>(8 * kGraphicsWidth, 0));
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 1);
}

TEST(ScreenScrolling, LineEndOnRow25ScrollsRows1To24AndKeepsRow25) {
  ScrollScene scene;
  Screen& s = scene.g.screen;
  s.moveTo(25, 10);
  s.printText("z");
  // The z has changed row 25, so the saved pixels are renewed before the line end.
  scene.bottomRow = pixelRows(s.frame(), 192, 199);
  s.printLine("");
  scene.expectScrolledOnce();
  EXPECT_EQ(trimmedRow(s.frame(), 25), "bottom   z");
  // The cursor goes up to row 24, the row the scroll has just freed, and not to the start of row
  // 25.
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 1);
}

// Filling row 24 to the edge leaves the cursor waiting there, so "gone" is still on row 1. The y
// needs a new row and causes the scroll.
TEST(ScreenScrolling, FortyCharactersOnRow24ScrollOnlyWithTheNextCharacter) {
  ScrollScene scene;
  Screen& s = scene.g.screen;
  s.moveTo(24, 1);
  s.printText(letters(40));
  EXPECT_EQ(trimmedRow(s.frame(), 1), "gone");
  EXPECT_EQ(trimmedRow(s.frame(), 24), letters(40));
  s.printText("y");
  scene.expectScrolledOnce();
  EXPECT_EQ(trimmedRow(s.frame(), 23), letters(40));
  EXPECT_EQ(trimmedRow(s.frame(), 24), "y");
}

TEST(ScreenScrolling, TextModeScrollsTheSameRows) {
  HeadlessBackend backend;
  Screen screen(backend);
  screen.printText("gone");
  screen.moveTo(2, 1);
  screen.printText("second");
  screen.moveTo(25, 1);
  screen.printText("bottom");
  screen.moveTo(24, 1);
  // Eighty letters fill the row exactly, and the line end after them still makes a single scroll:
  // they end up on row 23, not on row 22.
  screen.printLine(letters(80));
  EXPECT_EQ(trimmedRow(screen.frame(), 1), "second");
  EXPECT_EQ(trimmedRow(screen.frame(), 23), letters(80));
  EXPECT_EQ(trimmedRow(screen.frame(), 24), "");
  EXPECT_EQ(trimmedRow(screen.frame(), 25), "bottom");
}

struct NumberCase {
  std::variant<std::int16_t, float, double> value;
  std::string printed;
};

TEST(ScreenNumbers, PrintWithSignPositionAndTrailingBlank) {
  const std::vector<NumberCase> cases = {
      {std::int16_t{0}, " 0 "},  {std::int16_t{7}, " 7 "}, {std::int16_t{255}, " 255 "},
      {std::int16_t{-3}, "-3 "}, {65535.0f, " 65535 "},    {16777215.0, " 16777215 "},
  };
  for (const NumberCase& c : cases) {
    for (const bool lineEnd : {false, true}) {
      GraphicsScreen g;
      g.screen.moveTo(4, 2);
      // The visit hands over the value in its own type, so printNumber is called with an integer,
      // a float or a double as the table says.
      std::visit([&](auto value) { g.screen.printNumber(value, lineEnd); }, c.value);
      // The row is read without its trailing blanks, so one is added back; the blank put in front
      // stands for column 1, as printing starts at column 2.
      EXPECT_EQ(trimmedRow(g.screen.frame(), 4) + std::string(1, ' '), " " + c.printed)
          << c.printed;
      EXPECT_EQ(g.screen.row(), lineEnd ? 5 : 4) << c.printed;
      // The trailing blank counts as printed: " 7 " from column 2 leaves the cursor at column 5.
      EXPECT_EQ(g.screen.column(), lineEnd ? 1 : 2 + static_cast<int>(c.printed.size()))
          << c.printed;
    }
  }
}

TEST(ScreenNumbers, FitRuleCountsSignAndTrailingBlank) {
  GraphicsScreen g;
  g.screen.moveTo(2, 36);
  g.screen.printNumber(std::int16_t{255}, false);  // five characters in five columns
  EXPECT_EQ(textFrom(g.screen.frame(), 2, 36, 5), " 255 ");
  // From column 37 only four columns are left for the five characters, so the whole number moves
  // to row 5, though its visible digits would have fitted.
  g.screen.moveTo(4, 37);
  g.screen.printNumber(std::int16_t{255}, false);
  EXPECT_EQ(trimmedRow(g.screen.frame(), 4), "");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 5), " 255");
}

// The pixels a rectangle set: how many, and the box around them.
struct Drawn {
  int count = 0;
  // The box starts inside out, so the first pixel found sets all four sides. With no pixel it
  // keeps these values and equals Drawn{}, which the cases wholly off the screen expect.
  int left = kGraphicsWidth, top = kGraphicsHeight, right = -1, bottom = -1;
  friend bool operator==(const Drawn&, const Drawn&) = default;
};

// Counts as drawn whatever is not 0, so it needs a screen that was blank before and a rectangle in
// another colour.
Drawn drawnPixels(const Frame& frame) {
  Drawn drawn;
  for (int y = 0; y < kGraphicsHeight; ++y) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (frame.pixel(x, y) != 0) {
        ++drawn.count;
        drawn.left = std::min(drawn.left, x);
        drawn.right = std::max(drawn.right, x);
        drawn.top = std::min(drawn.top, y);
        drawn.bottom = std::max(drawn.bottom, y);
      }
    }
  }
  return drawn;
}

// Lets a failed comparison print the count and the box in readable form.
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
  return out << d.count << " pixels in (" << d.left << "," << d.top << ")-(" << d.right << ","
             << d.bottom << ")";
}

struct RectangleCase {
  bool filled;
  double x1, y1, x2, y2;
  Drawn drawn;
};

TEST(ScreenRectangles, BothCornersIncludedClippedAndRounded) {
  // Both corners belong to the rectangle, so 51 to 249 is 199 pixels wide and 3 to 79 is 77 high.
  // The outline has 2 * 199 + 2 * 75 pixels, as the corners count once. A clipped outline gets no
  // new edge at the border: from (-10, -10) to (5, 5) only the right and bottom sides show, 6 + 6
  // - 1 = 11 pixels. The corners 10.4, 20.6 and 30.7, 40.2 round to 10, 21 and 31, 40, which gives
  // 22 * 20.
  const std::vector<RectangleCase> cases = {
      {false, 51, 3, 249, 79, {2 * 199 + 2 * 75, 51, 3, 249, 79}},
      {true, 51, 3, 249, 79, {199 * 77, 51, 3, 249, 79}},
      {true, 5, 5, 5, 5, {1, 5, 5, 5, 5}},
      {false, 7, 9, 7, 20, {12, 7, 9, 7, 20}},
      // Off the screen's edges: what lies outside is not drawn, nothing wraps round.
      {true, 300, 190, 330, 210, {20 * 10, 300, 190, 319, 199}},
      {true, 70, 165, 250, 200, {181 * 35, 70, 165, 250, 199}},
      {false, -10, -10, 5, 5, {11, 0, 0, 5, 5}},
      {false, 310, 195, 330, 205, {10 + 5 - 1, 310, 195, 319, 199}},
      {true, 400, 10, 500, 20, {}},
      {false, -20, -20, -1, -1, {}},
      // Fractional corners go to the nearest pixel.
      {true, 10.4, 20.6, 30.7, 40.2, {22 * 20, 10, 21, 31, 40}},
      {false, 99.8, 0.3, 120.2, 10.9, {2 * 21 + 2 * 10, 100, 0, 120, 11}},
  };
  for (const RectangleCase& c : cases) {
    GraphicsScreen g;
    c.filled ? g.screen.drawFilledRectangle(c.x1, c.y1, c.x2, c.y2, 29)
             : g.screen.drawOutlineRectangle(c.x1, c.y1, c.x2, c.y2, 29);
    EXPECT_EQ(drawnPixels(g.screen.frame()), c.drawn)
        << (c.filled ? "filled " : "outline ") << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(ScreenRectangles, CornersInEitherOrderDrawTheSamePixels) {
  for (const bool filled : {false, true}) {
    std::vector<std::array<std::uint8_t, kGraphicsWidth * kGraphicsHeight>> pictures;
    // The same rectangle given by each pair of opposite corners, in both orders; each picture is
    // compared with the first.
    for (const auto& [x1, y1, x2, y2] : std::vector<std::array<double, 4>>{
             {51, 3, 249, 79}, {249, 79, 51, 3}, {51, 79, 249, 3}, {249, 3, 51, 79}}) {
      GraphicsScreen g;
      filled ? g.screen.drawFilledRectangle(x1, y1, x2, y2, 25)
             : g.screen.drawOutlineRectangle(x1, y1, x2, y2, 25);
      pictures.push_back(g.screen.frame().pixels);
    }
    for (const auto& picture : pictures) {
      EXPECT_EQ(picture, pictures.front()) << (filled ? "filled" : "outline");
    }
  }
}

TEST(ScreenRectangles, OutlineIsOnePixelWideInItsColour) {
  GraphicsScreen g;
  g.screen.drawOutlineRectangle(51, 3, 249, 79, 29);
  const Frame& frame = g.screen.frame();
  // The four corners and a point on each side.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {51, 3}, {249, 3}, {51, 79}, {249, 79}, {150, 3}, {150, 79}, {51, 40}, {249, 40}}) {
    EXPECT_EQ(frame.pixel(x, y), 29) << x << "," << y;
  }
  // Points one pixel inside or outside the line, and one in the middle, show that the line is no
  // thicker and the inside is not filled.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {52, 4}, {248, 78}, {150, 40}, {50, 3}, {250, 79}, {150, 2}, {150, 80}}) {
    EXPECT_EQ(frame.pixel(x, y), 0) << x << "," << y;
  }
}

TEST(ScreenMarker, EraseMarkerLeavesTheWholeCellInColour0) {
  GraphicsScreen g;
  g.screen.drawMarker(5, 10);
  EXPECT_EQ(characterAt(g.screen.frame(), 5, 10), kCursorGlyph);
  EXPECT_EQ(colourAt(g.screen.frame(), 5, 10), 15);
  // Drawing the marker leaves the cursor at the start of the next row, and after erasing it stands
  // there too, so later printing does not go on beside the marker.
  EXPECT_EQ(g.screen.row(), 6);
  EXPECT_EQ(g.screen.column(), 1);
  g.screen.eraseMarker(5, 10);
  EXPECT_TRUE(cellBlank(g.screen.frame(), 5, 10));
  EXPECT_EQ(g.screen.row(), 6);
  EXPECT_EQ(g.screen.column(), 1);
}

}  // namespace
}  // namespace tarn::testing
