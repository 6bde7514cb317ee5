// What the load and the save show, and the demo save state a new user starts from.
#include <gtest/gtest.h>

#include <string>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "model/demo_save_state.h"
#include "screen/frame_text.h"
#include "screen/program_end.h"
#include "shell/game_dialogs.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;

// The copy in the source tree. The test that saves works on a duplicate in its temporary folder,
// so a run never rewrites the committed file.
const std::string kDemoPath = std::string(TARN_SOURCE_DIR) + "/samples/demo.st1";

// A headless screen in graphics mode with the cursor where the file-name entry leaves it.
class SaveStateScreens : public ::testing::Test {
 protected:
  // The keys are all the input the screen will get. The default single space answers one "Press
  // any key"; a second wait finds the script used up and throws ProgramEnd.
  explicit SaveStateScreens(std::vector<KeyPress> keys = {KeyPress::character(' ')})
      : screen_(backend_, std::move(keys)) {
    screen_.useGraphicsMode();
    screen_.moveTo(17, 1);
  }

  // Rows and columns count from 1, so column 13 starts at index 12 of the row's text. Trailing
  // blanks are kept, which lets a test check the cells just after a message.
  std::string text(int row, int column, std::size_t length) const {
    return rowText(screen_.frame(), row).substr(static_cast<std::size_t>(column - 1), length);
  }

  testing::TemporaryFolder folder_;
  // Must stay declared before screen_, whose constructor takes it: members are built in
  // declaration order.
  Backend backend_;
  Screen screen_;
};

TEST_F(SaveStateScreens, ALoadSaysSoUnderTheEntryAndWaitsForAKey) {
  const std::string path = folder_.path("game.st1");
  testing::writeBytes(path, testing::randomBytes(752, 51));
  SaveStateModel model;
  const auto game = fileGame(path);
  EXPECT_TRUE(loadGame(screen_, *game, model));
  EXPECT_TRUE(model == game->lastRead());
  EXPECT_EQ(game->name(), path);
  EXPECT_EQ(text(17, 1, 14), "File loaded.  ");
  EXPECT_EQ(text(18, 1, 26), "Press any key to continue ");
  EXPECT_THROW(screen_.waitAnyKey(), ProgramEnd);  // the one key was taken
}

TEST_F(SaveStateScreens, AFailedLoadSaysWhyAndLeavesTheModel) {
  SaveStateModel model;
  // Gives the model a value to lose, so that a failed load that cleared it would show in the
  // comparison.
  model.gold = 99;
  const SaveStateModel before = model;
  EXPECT_FALSE(loadGame(screen_, *fileGame(folder_.path("missing.st1")), model));
  EXPECT_TRUE(model == before);
  EXPECT_EQ(text(17, 1, 15), "File not found ");
  EXPECT_EQ(text(18, 1, 26), "Press any key to continue ");
}

TEST_F(SaveStateScreens, ASaveSaysSoOverTheMenu) {
  const std::string path = folder_.path("game.st1");
  // The file exists but is empty, and nothing is loaded before the save.
  testing::writeBytes(path, {});
  SaveStateModel model;
  const auto game = fileGame(path);
  model.gold = 300;
  saveGame(screen_, *game, model);
  EXPECT_EQ(text(13, 13, 14), "File saved!!! ");
  EXPECT_EQ(text(14, 7, 26), "Press any key to continue ");
  EXPECT_EQ(game->name(), path);
  // The second byte of the little-endian gold at 0x1C: 300 is 0x012C, so 0x2C lies at 0x1C and
  // 0x01 here.
  EXPECT_EQ(testing::readBytes(path)[0x1D], 0x01);
}

TEST_F(SaveStateScreens, AFailedSaveSaysWhyWhereTheConfirmationWouldStand) {
  SaveStateModel model;
  // The folders are missing too, not just the file, which gives "Path not found" instead of "File
  // not found".
  saveGame(screen_, *fileGame(folder_.path("no/such/folder.st1")), model);
  EXPECT_EQ(text(13, 13, 15), "Path not found ");
  EXPECT_EQ(text(14, 7, 26), "Press any key to continue ");
}

class SaveStateScreensWithoutKeys : public SaveStateScreens {
 protected:
  // With no keys at all, the first wait throws.
  SaveStateScreensWithoutKeys() : SaveStateScreens({}) {}
};

TEST_F(SaveStateScreensWithoutKeys, BothWaitForAKey) {
  const std::string path = folder_.path("game.st1");
  testing::writeBytes(path, {});
  SaveStateModel model;
  const auto game = fileGame(path);
  // The exception leaves loadGame at its wait, before it can return a result; the save below then
  // has to reach a wait of its own.
  EXPECT_THROW(loadGame(screen_, *game, model), ProgramEnd);
  EXPECT_THROW(saveGame(screen_, *game, model), ProgramEnd);
}

TEST(DemoSaveState, TheCommittedFileIsTheGeneratorsOutput) {
  // A change to the generator's output needs the sample file written again, or this comparison
  // fails.
  EXPECT_TRUE(testing::readBytes(kDemoPath) == demoSaveState());
  EXPECT_EQ(demoSaveState().size(), 8192u);
}

TEST(DemoSaveState, HoldsPlausibleValues) {
  SaveStateModel model;
  // Stops the test on a failed read, since the checks below would then judge a model that was not
  // filled.
  ASSERT_EQ(readSaveStateFile(model, kDemoPath), FileError::none);
  EXPECT_EQ(model.gold, 12345u);
  int emptySpellSlots = 0;
  for (int member = 1; member <= 4; ++member) {
    const CharacterRecord& record = model.party[member];
    for (const std::uint8_t stat : record.stats) {
      EXPECT_TRUE(stat >= 1 && stat <= 99) << "member " << member;
    }
    for (const ItemId item : record.equipment) {
      EXPECT_TRUE(item >= kFirstItemId && item <= kLastItemId) << "member " << member;
    }
    for (int type = 1; type <= 8; ++type) {
      // The file holds the level less one, so 98 stands for level 99.
      EXPECT_LE(record.weaponSkills[type].level, 98);
      EXPECT_LE(record.weaponSkills[type].experience, 99);
    }
    for (int slot = 1; slot <= 16; ++slot) {
      const SkillEntry& spell = record.magicSkills[slot];
      EXPECT_LE(spell.level, 98);
      EXPECT_LE(spell.experience, 99);
      // The comparison adds 1 for an empty slot and 0 otherwise. Over 4 members with 16 slots,
      // exactly one of the 64 must be empty.
      emptySpellSlots += spell == SkillEntry{0, 0};
    }
    EXPECT_GT(record.hp[0], 0);
  }
  EXPECT_EQ(emptySpellSlots, 1);
}

// Load the demo through the screens, save it, and find it unchanged: its mirrors already hold
// the stats.
TEST_F(SaveStateScreens, TheDemoLoadsAndSavesBackUnchanged) {
  const std::string path = folder_.path("demo.st1");
  const Bytes demo = testing::readBytes(kDemoPath);
  testing::writeBytes(path, demo);
  // The load and the save each wait for a key, so this needs two; the fixture's own screen has
  // one.
  Screen screen(backend_, {KeyPress::character(' '), KeyPress::character(' ')});
  SaveStateModel model;
  const auto game = fileGame(path);
  ASSERT_TRUE(loadGame(screen, *game, model));
  saveGame(screen, *game, model);
  EXPECT_TRUE(testing::readBytes(path) == demo);
}

}  // namespace
}  // namespace tarn
