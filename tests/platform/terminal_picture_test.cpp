// The terminal's picture of a frame and the bytes that draw it: text mode cell for cell, graphics
// mode's 40 columns in the middle, the typing mark as the cursor, and only the cells that changed
// sent again.
#include "platform/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_backend.h"
#include "screen/screen.h"
#include "text/utf8.h"

namespace tarn {
namespace {

std::string rowOf(const TerminalPicture& picture, int row) {
  std::string text;
  for (int column = 1; column <= picture.columns; ++column) {
    appendUtf8(text, picture.at(row, column).character);
  }
  return text.erase(text.find_last_not_of(' ') + 1);
}

TerminalPicture laidOut(const Frame& frame, int columns = 80, int rows = 25) {
  TerminalPicture picture;
  layOutFrame(frame, columns, rows, picture);
  return picture;
}

TEST(TerminalPicture, TextModeIsLaidOutCellForCellWithTheTypingMarkAsTheCursor) {
  HeadlessBackend backend;
  Screen screen(backend);
  screen.setColour(12);
  screen.moveTo(3, 5);
  screen.printText("\x01 Gold");
  screen.paintCell(25, 80, '!', CellMark::insert);
  const TerminalPicture picture = laidOut(screen.frame(), 120, 40);
  EXPECT_EQ(rowOf(picture, 3), "    ☺ Gold");
  EXPECT_EQ(rowOf(picture, 25), std::string(79, ' ') + "!");
  EXPECT_EQ(picture.at(3, 5), (TerminalCell{U'☺', 12, 0}));
  EXPECT_EQ(picture.cursor, (TerminalCursor{true, true, 25, 80}));  // the insert mark is taller
  EXPECT_EQ(rowOf(picture, 26), "");
}

TEST(TerminalPicture, GraphicsModeIsItsCharactersInTheMiddleFortyColumns) {
  HeadlessBackend backend;
  Screen screen(backend);
  screen.useGraphicsMode();
  screen.moveTo(2, 1);
  screen.printText("Potion");
  screen.drawFilledRectangle(0, 32, 3, 35, 4);    // the top left quarter of cell (5, 1)
  screen.drawOutlineRectangle(8, 32, 15, 39, 9);  // a frame around cell (5, 2)
  screen.paintCell(2, 40, 'Z', CellMark::overwrite);
  screen.paintCell(3, 1, 'Q', CellMark::none);
  const TerminalPicture picture = laidOut(screen.frame());
  EXPECT_EQ(rowOf(picture, 2), std::string(20, ' ') + "Potion" + std::string(33, ' ') + "Z");
  EXPECT_EQ(rowOf(picture, 3), std::string(20, ' ') + "Q");
  EXPECT_EQ(picture.at(2, 21), (TerminalCell{U'P', 15, 0}));
  EXPECT_EQ(picture.at(5, 21), (TerminalCell{U'▘', 4, 0}));
  EXPECT_EQ(picture.at(5, 22), (TerminalCell{U'█', 9, 0}));
  // The overwrite mark inverts the whole cell: the cursor's block stands over its character.
  EXPECT_EQ(picture.cursor, (TerminalCursor{true, true, 2, 60}));
}

TEST(TerminalPicture, ATerminalTooSmallSaysSo) {
  const TerminalPicture picture = laidOut(Frame{}, 30, 5);
  EXPECT_EQ(rowOf(picture, 1), "tarn needs a terminal of at le");
  EXPECT_EQ(rowOf(picture, 2), "ast 80 x 25;");
  EXPECT_EQ(rowOf(picture, 3), "this one is 30 x 5.");
  EXPECT_FALSE(picture.cursor.visible);
  EXPECT_EQ(rowOf(laidOut(Frame{}, 80, 24), 2), "this one is 80 x 24.");
}

TEST(TerminalPicture, OnlyTheCellsThatChangedAreSentAgain) {
  Frame frame;
  const TerminalPicture before = laidOut(frame);
  frame.cells[2 * 80 + 4] = {'A', 4, 0};
  frame.cells[2 * 80 + 5] = {'B', 4, 0};
  frame.cells[2 * 80 + 9] = {'C', 15, 0};
  const TerminalPicture after = laidOut(frame);
  EXPECT_EQ(drawChanges(before, after, ColourDepth::ansi16),
            "\x1b[?25l\x1b[3;5H\x1b[31;40mAB\x1b[3;10H\x1b[97;40mC");
  EXPECT_EQ(drawChanges(before, after, ColourDepth::trueColour),
            "\x1b[?25l\x1b[3;5H\x1b[38;2;170;0;0;48;2;0;0;0mAB"
            "\x1b[3;10H\x1b[38;2;255;255;255;48;2;0;0;0mC");
  EXPECT_EQ(drawChanges(after, after, ColourDepth::ansi16), "");

  frame.textCursor = {true, false, 3, 6};
  EXPECT_EQ(drawChanges(after, laidOut(frame), ColourDepth::ansi16), "\x1b[3;6H\x1b[3 q\x1b[?25h");
  EXPECT_EQ(drawChanges(laidOut(frame), after, ColourDepth::ansi16), "\x1b[?25l");
}

TEST(TerminalPicture, GraphicsColoursBeyondSixteenAreTheNearestTextColourIn16Colours) {
  const struct {
    std::uint8_t colour;
    std::uint8_t nearest;
  } cases[] = {{12, 12}, {44, 14}, {31, 15}, {20, 8}, {40, 4}, {0, 0}};
  for (const auto& test : cases) {
    EXPECT_EQ(nearestTextColour(test.colour), test.nearest) << int(test.colour);
  }
  HeadlessBackend backend;
  Screen screen(backend);
  screen.useGraphicsMode();
  screen.setColour(44);
  screen.printText("$");
  TerminalPicture shown;
  EXPECT_NE(drawChanges(shown, laidOut(screen.frame()), ColourDepth::ansi16).find("\x1b[93;40m$"),
            std::string::npos);
}

TEST(TerminalPicture, ATerminalOfANewSizeIsDrawnWhole) {
  Frame frame;
  frame.cells[0] = {'A', 7, 0};
  const std::string bytes =
      drawChanges(laidOut(frame, 80, 25), laidOut(frame, 81, 26), ColourDepth::ansi16);
  // Without the control sequences: every cell, row after row; each row starts with a move, as
  // nothing wraps at the last column.
  std::string cells;
  int moves = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\x1b') {
      cells += bytes[at];
      continue;
    }
    at = bytes.find_first_of("Hmlh", at);
    moves += bytes[at] == 'H' ? 1 : 0;
  }
  EXPECT_EQ(cells, "A" + std::string(81 * 26 - 1, ' '));
  EXPECT_EQ(moves, 26);
}

}  // namespace
}  // namespace tarn
