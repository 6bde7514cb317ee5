// The gold editor through the real program: a file is loaded, its gold shown and changed by
// typed amounts, and the saved bytes checked.

#include <gtest/gtest.h>

#include "screen/frame_text.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// The tests write a save file with chosen gold bytes, drive the whole program to the gold screen
// by typed keys, and check the rows on the screen or the bytes after a save. GoldFile puts the
// bytes in place and supplies the keys that lead to the screen; a test appends the amounts and,
// where the file matters, the keys that save and quit.
constexpr std::size_t kGold = 0x1C;

// A patterned file holding `goldBytes` (low, middle, high) as its gold.
struct GoldFile : SaveStateFile {
  // The bytes go into `original` first and then to the disk, so that later expectations can start
  // from `original`.
  explicit GoldFile(const std::vector<std::uint8_t>& goldBytes) {
    std::copy(goldBytes.begin(), goldBytes.end(), original.begin() + kGold);
    write();
  }
  std::string openGold() const { return openEditMenu() + "1"; }
};

TEST(GoldEditor, ShowsTheFilesAmountInYellow) {
  const struct {
    std::vector<std::uint8_t> bytes;
    // The lowest byte comes first: 03 02 01 is 3 + 2 * 256 + 1 * 65536 = 66051.
    std::string shown;
  } cases[] = {
      {{0x05, 0x01, 0x00}, "261"},
      {{0x03, 0x02, 0x01}, "66051"},
      {{0x00, 0x00, 0x00}, "0"},
      {{0xFF, 0xFF, 0xFF}, "16777215"},
  };
  for (const auto& c : cases) {
    GoldFile file(c.bytes);
    const ProgramRun run = runEditorWithKeys(file.openGold());
    EXPECT_EQ(run.row(13), "  You have this much $ " + c.shown) << c.shown;
    EXPECT_EQ(colourAt(run.frame, 13, 24), 44) << c.shown;
    EXPECT_EQ(colourAt(run.frame, 13, 3), 15);
    EXPECT_EQ(run.row(14), "  The MAX $ is  9,999,999");
    EXPECT_EQ(run.row(19), "        ? \xDB");
    // The edit menu stays above.
    EXPECT_EQ(run.row(4), "        (1) Gold");
  }
}

// In the second case 10000000, 9999999.6, 0, -5 and an empty line are refused in turn before 12 is
// stored. 0.4 passes although it is stored as 0.
TEST(GoldEditor, StoresTheFirstAcceptedAmountRoundedHalfToEven) {
  const struct {
    std::string typed;  // amounts, each ended by Enter
    std::uint32_t stored;
  } cases[] = {
      {"9999999", 9999999},
      {"10000000{Enter}9999999.6{Enter}0{Enter}-5{Enter}{Enter}12", 12},
      {"9999999.4", 9999999},
      {"0.4", 0},
      {"2.5", 2},
      {"3.5", 4},
      {"&H98967F", 9999999},
      {"lots{Enter}7", 7},
  };
  for (const auto& c : cases) {
    // The starting amount, 197121, equals none of the stored ones, so a run that stores nothing
    // fails.
    GoldFile file({1, 2, 3});
    const ProgramRun run = runEditorWithKeys(file.openGold() + c.typed + "{Enter} 53 4");
    ASSERT_EQ(run.status, 0) << c.typed;
    std::vector<std::uint8_t> expected = withStatsMirrored(file.original);
    expected[kGold] = c.stored & 0xFF;
    expected[kGold + 1] = (c.stored >> 8) & 0xFF;
    expected[kGold + 2] = c.stored >> 16;
    expectBytes(readBytes(file.path), expected, c.typed);
  }
}

TEST(GoldEditor, RefusedAmountsComeBackToAnErasedEntryLine) {
  GoldFile file({1, 0, 0});
  const ProgramRun refused = runEditorWithKeys(file.openGold() + "123456789{Enter}");
  EXPECT_EQ(refused.row(19), "        ? \xDB");
  EXPECT_EQ(refused.row(20), "");
  const ProgramRun accepted = runEditorWithKeys(file.openGold() + "42{Enter}");
  EXPECT_EQ(accepted.row(19), "        ? 42");
  EXPECT_EQ(accepted.row(20), "Change successful, press any key");
}

// The answer and the new prompt move down two rows, so the success message follows on row 23
// instead of row 20.
TEST(GoldEditor, TextThatIsNoNumberIsAnsweredLowerDown) {
  GoldFile file({1, 0, 0});
  const ProgramRun run = runEditorWithKeys(file.openGold() + "abc{Enter}");
  EXPECT_EQ(run.row(19), "        ? abc");
  EXPECT_EQ(run.row(20), "");
  EXPECT_EQ(run.row(21), "Redo from start");
  EXPECT_EQ(run.row(22), "? \xDB");
  const ProgramRun accepted = runEditorWithKeys(file.openGold() + "abc{Enter}8{Enter}");
  EXPECT_EQ(accepted.row(22), "? 8");
  EXPECT_EQ(accepted.row(23), "Change successful, press any key");
}

}  // namespace
}  // namespace tarn::testing
