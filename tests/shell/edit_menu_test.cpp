// The edit menu and the party-member chooser, after a real load.

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// Plays key scripts through the editor and checks the screen left when the keys run out, so the
// last key decides what is seen. openEditMenu() supplies the keys that lead to the edit menu, and
// whatever a test appends is typed from there.
TEST(EditMenu, SixLinesInTheFrame) {
  SaveStateFile file;
  const ProgramRun run = runEditorWithKeys(file.openEditMenu());
  const char* lines[] = {"Do you want to edit", "(1) Gold",         "(2) Inventory",
                         "(3) Characters",      "(4) Skill levels", "(5) Back to main menu"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(run.row(3 + i), "        " + std::string(lines[i]));
  }
  // Row text carries no colour, so two single pixels are compared by value.
  EXPECT_EQ(run.frame.pixel(51, 3), 29);
  EXPECT_EQ(run.frame.pixel(60, 12), 20);
}

TEST(EditMenu, DropsKeysItDoesNotKnow) {
  SaveStateFile file;
  const ProgramRun plain = runEditorWithKeys(file.openEditMenu());
  // 0 and 6 sit just outside the valid 1 to 5; the 5 in {F5} is part of a key name, not a typed
  // digit.
  const ProgramRun dropped =
      runEditorWithKeys(file.openEditMenu() + "06aZ {Enter}{Esc}{Up}{Down}{Left}{Right}{F5}");
  // Comparing all pixels also catches a stray mark that the row text would miss.
  EXPECT_EQ(dropped.frame.pixels, plain.frame.pixels);
}

TEST(EditMenu, MemberChooserWaitsForOneToFive) {
  SaveStateFile file;
  const ProgramRun chooser = runEditorWithKeys(file.openEditMenu() + "3{Esc}{Up}x0 6");
  EXPECT_EQ(chooser.row(12), "       Who do you want to edit?");
  EXPECT_EQ(chooser.row(13), "       1 Frionel");
  EXPECT_EQ(chooser.row(16), "       4 Fourth person");
  EXPECT_EQ(chooser.row(17), "       5 I wanna leave!");
  // The chooser takes this 5, so the edit menu is back rather than the main menu.
  const ProgramRun left = runEditorWithKeys(file.openEditMenu() + "3{Esc}5");
  EXPECT_EQ(left.row(12), "");
  EXPECT_EQ(left.row(3), "        Do you want to edit");
}

TEST(EditMenu, FiveReturnsToTheMainMenuWithTheFileStillLoaded) {
  SaveStateFile file;
  const ProgramRun back = runEditorWithKeys(file.openEditMenu() + "5");
  EXPECT_EQ(back.row(3), "         (1) Load Savestate");
  // 5 leaves for the main menu, where 2 opens the edit menu again without a second load.
  const ProgramRun again = runEditorWithKeys(file.openEditMenu() + "52");
  EXPECT_EQ(again.row(3), "        Do you want to edit");
}

TEST(EditMenu, GoldReturnsToAFreshEditMenu) {
  SaveStateFile file;
  // Read as 1 for Gold, 42 as the amount, Enter, then a blank to move on.
  const ProgramRun run = runEditorWithKeys(file.openEditMenu() + "142{Enter} ");
  // Row 13 showed the current gold, so it must be blank again.
  EXPECT_EQ(run.row(13), "");
  EXPECT_EQ(run.row(19), "");
  EXPECT_EQ(run.row(4), "        (1) Gold");
}

}  // namespace
}  // namespace tarn::testing
