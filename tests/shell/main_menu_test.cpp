// Start-up, the welcome screen and the main menu with its dialogs, driven by key scripts.

#include <gtest/gtest.h>

#include "screen/frame_text.h"
#include "support/program_run.h"

namespace tarn::testing {
namespace {

// With no keys the run stops at its first wait, so the frame is the welcome screen itself. Status
// 3 is how a run ends when its script is used up while the program still wants a key.
TEST(Welcome, TenLinesInTheirColoursWaitingForAKey) {
  const ProgramRun run = runEditorWithKeys("");
  ASSERT_EQ(run.status, 3);
  ASSERT_EQ(run.frame.mode, DisplayMode::text);
  // Each text row and its colour; the rows between are empty.
  const std::pair<int, int> rowsAndColours[] = {{1, 1}, {3, 2},  {4, 3},  {5, 4},  {6, 5},
                                                {8, 6}, {10, 7}, {12, 8}, {14, 9}, {16, 10}};
  // Column 1 is blank on rows 4 and 5, so there the colour is checked on an empty cell and not on
  // a letter.
  for (const auto& [row, colour] : rowsAndColours) {
    EXPECT_NE(run.row(row), "") << row;
    EXPECT_EQ(colourAt(run.frame, row, 1), colour) << row;
  }
  for (const int row : {2, 7, 9, 11, 13, 15, 17}) {
    EXPECT_EQ(run.row(row), "") << row;
  }
  EXPECT_EQ(run.row(1), "Welcome to the Varnholt savestate editor.");
  // The sentence has 41 characters, so 42 take in one blank after it: rowText keeps the blanks
  // that row leaves off at the end.
  EXPECT_EQ(rowText(run.frame, 1).substr(0, 42), "Welcome to the Varnholt savestate editor. ");
  EXPECT_EQ(run.row(3).substr(0, 26), "Originally By Pellimor => ");
  // Only the indent is compared; that some text follows it comes from the non-empty check in the
  // loop above.
  EXPECT_EQ(rowText(run.frame, 4).substr(0, 17), std::string(17, ' '));
  EXPECT_EQ(run.row(5), "  Re-vamped, Re-written, fixed, improved... by Druvenko");
  EXPECT_EQ(run.row(6), "NOTES: Make sure you back up your savestate before");
  EXPECT_EQ(run.row(8), "using this utility. We are not responsible for anything");
  EXPECT_EQ(run.row(10), "Item names are my own interpretation of the shortend name");
  EXPECT_EQ(run.row(12), "Character names taken from someplace.     Enjoy.");
  EXPECT_EQ(run.row(16), "Press any key to continue");
}

TEST(MainMenu, FrameRingsAndLines) {
  const ProgramRun run = runEditorWithKeys("x");
  ASSERT_EQ(run.frame.mode, DisplayMode::graphics);
  // The rings shrink by one pixel on each side and darken by one colour number: ring 1 spans 51,3
  // to 249,79 in colour 29, ring 10 spans 60,12 to 240,70 in colour 20. Four corners and one point
  // on each side are sampled per ring.
  for (int ring = 1; ring <= 10; ++ring) {
    const int left = 50 + ring, top = 2 + ring, right = 250 - ring, bottom = 80 - ring;
    const int colour = 30 - ring;
    for (const auto& [x, y] : {std::pair{left, top},
                               {right, bottom},
                               {left, bottom},
                               {right, top},
                               {150, top},
                               {150, bottom},
                               {left, 40},
                               {right, 40}}) {
      EXPECT_EQ(run.frame.pixel(x, y), colour) << "ring " << ring << " at " << x << "," << y;
    }
  }
  // x 50 lies just outside ring 1 and x 61 just inside ring 10, so the frame is ten pixels thick
  // and no more.
  EXPECT_EQ(run.frame.pixel(50, 40), 0);
  EXPECT_EQ(run.frame.pixel(61, 40), 0);
  EXPECT_EQ(run.row(3), "         (1) Load Savestate");
  EXPECT_EQ(run.row(4), "         (2) Edit savestate");
  EXPECT_EQ(run.row(5), "         (3) Save Changes");
  EXPECT_EQ(run.row(6), "         (4) Quit");
  EXPECT_EQ(run.row(7), "         ===================");
  EXPECT_EQ(run.row(8), "         Input menu choice");
  // Nine blanks come first, so column 10 holds the "(" of the first choice.
  EXPECT_EQ(colourAt(run.frame, 3, 10), 15);
}

// Comparing all pixels with those of an untouched menu also catches an echoed character or a moved
// cursor, which a check of a few rows could miss.
TEST(MainMenu, DropsEveryKeyButOneToFour) {
  const ProgramRun plain = runEditorWithKeys("x");
  const ProgramRun dropped = runEditorWithKeys("x50aZ {Enter}{Esc}{Up}{Down}{Left}{Right}{F1}");
  EXPECT_EQ(dropped.frame.pixels, plain.frame.pixels);
  EXPECT_EQ(dropped.beeps, 0);
}

TEST(MainMenu, EditOrSaveWithoutAFileSaysSoAndEchoesTheDigit) {
  for (const char* keys : {"x2", "x3"}) {
    const ProgramRun run = runEditorWithKeys(keys);
    // The prompt ends in column 26, so the digit is echoed after one blank, in column 28. keys[1]
    // is that digit, as keys[0] is the "x" that leaves the welcome screen.
    EXPECT_EQ(characterAt(run.frame, 8, 28), keys[1]) << keys;
    EXPECT_EQ(run.row(14), "      Error No file loaded!!") << keys;
    EXPECT_EQ(run.row(15), "  Press any key to go to main menu") << keys;
  }
  // A key later the main menu is drawn again and waits.
  const ProgramRun again = runEditorWithKeys("x2 ");
  // The empty row shows that the error text is wiped when the menu comes back, not just drawn
  // around.
  EXPECT_EQ(again.row(14), "");
  EXPECT_EQ(again.row(8), "         Input menu choice");
}

// Each empty line asks again in the same place: after two of them there is still one "?" on row
// 16, and row 17 holds neither a second prompt nor an error.
TEST(MainMenu, LoadAsksForTheFileNameAgainOnAnEmptyLine) {
  const ProgramRun run = runEditorWithKeys("x1{Enter}{Enter}");
  EXPECT_EQ(run.row(13), "  Please type the directory and");
  EXPECT_EQ(run.row(14), "   filename of your savestate.");
  EXPECT_EQ(run.row(15), "    ex. C:\\nes\\saves\\tarn.st1");
  // The typing mark, a whole inverted cell in overwrite mode, waits in column 5.
  EXPECT_EQ(run.row(16), "  ? \xDB");
  EXPECT_EQ(run.row(17), "");
}

// The menu is drawn in graphics mode, so quitting has to switch back to text mode, and the empty
// first row shows that the welcome text does not reappear.
TEST(MainMenu, QuitEndsWithStatusZeroInTextMode) {
  const ProgramRun run = runEditorWithKeys("x4");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.frame.mode, DisplayMode::text);
  EXPECT_EQ(run.row(1), "");
}

// The first run stops at the wait after the break, where its message can be read; the second
// supplies the key and reaches the end. They also use the two different break keys, Ctrl+Break,
// which is extended code 0, and Ctrl+C, which is character 3.
TEST(MainMenu, BreakWhileTypingTheFileNameStopsTheProgram) {
  const ProgramRun run = runEditorWithKeys("x1abc{Ctrl+Break}");
  EXPECT_EQ(run.row(16), "  ? abc*Break*");
  EXPECT_EQ(run.row(17), "Hit any key to return to system");
  const ProgramRun ended = runEditorWithKeys("x1abc{Ctrl+C}q");
  EXPECT_EQ(ended.status, 255);
  EXPECT_EQ(ended.frame.mode, DisplayMode::text);
}

}  // namespace
}  // namespace tarn::testing
