// Each field is read from and written to its own bytes, and no others.
#include <gtest/gtest.h>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;

// A run of bytes expected in the saved file from `offset` on. Numbers stand low byte first: gold
// 9,999,999 is 0x98967F and is listed as 7F 96 98, for offsets 0x1C to 0x1E.
struct Patch {
  std::size_t offset;
  Bytes bytes;
};

// One change to a loaded model and the bytes it must put in the file. `written` has to name each
// place the value goes to: Guy's strength is saved at 0x190 and again 0x10 further on, at 0x1A0.
// `apply` is a plain function pointer, so the lambdas in the table cannot capture.
struct Edit {
  const char* what;
  void (*apply)(SaveStateModel&);
  std::vector<Patch> written;
};

// clang-format off
const Edit kEdits[] = {
    {"gold 9,999,999", [](SaveStateModel& m) { m.gold = 9999999; }, {{0x1C, {0x7F, 0x96, 0x98}}}},
    {"gold at its 24-bit top", [](SaveStateModel& m) { m.gold = 0xFFFFFF; }, {{0x1C, {0xFF, 0xFF, 0xFF}}}},
    {"inventory slot 1 holds 137", [](SaveStateModel& m) { m.inventory[1] = 137; }, {{0x60, {137}}}},
    {"inventory slot 32 holds 130", [](SaveStateModel& m) { m.inventory[32] = 130; }, {{0x7F, {130}}}},
    {"Frionel's HP 300", [](SaveStateModel& m) { m.party[1].hp = {300, 300}; },
     {{0x108, {0x2C, 0x01, 0x2C, 0x01}}}},
    {"Maria's MP 999 and 998", [](SaveStateModel& m) { m.party[2].mp = {999, 998}; },
     {{0x14C, {0xE7, 0x03, 0xE6, 0x03}}}},
    {"Guy's strength 200", [](SaveStateModel& m) { m.party[3].stats[0] = 200; },
     {{0x190, {200}}, {0x1A0, {200}}}},
    {"Fourth's magic power 99", [](SaveStateModel& m) { m.party[4].stats[5] = 99; },
     {{0x1D5, {99}}, {0x1E5, {99}}}},
    {"Frionel's head slot 0", [](SaveStateModel& m) { m.party[1].equipment[0] = 0; }, {{0x119, {0}}}},
    {"Fourth's item 2 slot 255", [](SaveStateModel& m) { m.party[4].equipment[6] = 255; },
     {{0x1DF, {255}}}},
    {"Maria's hands at level 1", [](SaveStateModel& m) { m.party[2].weaponSkills[1] = {0, 42}; },
     {{0x240, {0x00, 0x2A}}}},
    {"Guy's bow", [](SaveStateModel& m) { m.party[3].weaponSkills[8] = {98, 99}; },
     {{0x28E, {98, 99}}}},
    {"Frionel's spell 1", [](SaveStateModel& m) { m.party[1].magicSkills[1] = {7, 8}; },
     {{0x210, {7, 8}}}},
    {"Fourth's spell 16, the highest byte", [](SaveStateModel& m) { m.party[4].magicSkills[16] = {5, 99}; },
     {{0x2EE, {5, 99}}}},
};
// clang-format on

// Random bytes all around each field act as guards: any stray write changes one of them.
TEST(FieldBytes, AnEditWritesOnlyItsOwnBytes) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  const Bytes original = testing::randomBytes(8192, 11);
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.what);
    // Each edit starts from the same bytes again, since the save of the edit before it has changed
    // the file.
    testing::writeBytes(path, original);
    SaveStateModel model;
    ASSERT_EQ(readSaveStateFile(model, path), FileError::none);
    edit.apply(model);
    ASSERT_EQ(writeSaveStateFile(model, path), FileError::none);

    // The baseline is not `original` itself: a save also sets the stats' mirrors, which in random
    // bytes need not match their stats. The patches go on top of that, so they must name an edited
    // stat's mirror too.
    Bytes expected = testing::savedWithoutEdits(original);
    for (const Patch& patch : edit.written) {
      std::copy(patch.bytes.begin(), patch.bytes.end(), expected.begin() + patch.offset);
    }
    EXPECT_TRUE(testing::readBytes(path) == expected);
  }
}

TEST(FieldBytes, LoadedValuesAreTheBytesThemselves) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  // 752 is 0x2F0, so the file ends with the second byte of the last entry put below, at 0x2EF;
  // nothing follows the fields.
  Bytes bytes(752, 0);
  auto put = [&](std::size_t offset, Bytes values) {
    std::copy(values.begin(), values.end(), bytes.begin() + offset);
  };
  put(0x1C, {0x7F, 0x96, 0x98});
  put(0x60, {137});
  put(0x108, {0x2C, 0x01});
  // The stat is put here but not its mirror at 0x160, which stays 0 until the save below fills it.
  put(0x150, {200});
  put(0x199, {0, 192});
  put(0x1DF, {255});
  // Skill entries take two bytes and characters lie 0x40 apart: party[1]'s spell 1 is at 0x210, so
  // party[4]'s is at 0x2D0, and its spell 16, fifteen entries on, at 0x2EE.
  put(0x2EE, {98, 200});
  testing::writeBytes(path, bytes);

  SaveStateModel model;
  ASSERT_EQ(readSaveStateFile(model, path), FileError::none);
  EXPECT_EQ(model.gold, 9999999u);
  EXPECT_EQ(model.inventory[1], 137);
  EXPECT_EQ(model.party[1].hp[0], 300);
  EXPECT_EQ(model.party[2].stats[0], 200);
  EXPECT_EQ(model.party[3].equipment[0], 0);
  EXPECT_EQ(model.party[3].equipment[1], 192);
  EXPECT_EQ(model.party[4].equipment[6], 255);
  EXPECT_EQ(model.party[4].magicSkills[16], (SkillEntry{98, 200}));

  // Values no editor could enter go back as they came, the stat into its mirror too.
  ASSERT_EQ(writeSaveStateFile(model, path), FileError::none);
  const Bytes saved = testing::readBytes(path);
  EXPECT_EQ(saved[0x150], 200);
  EXPECT_EQ(saved[0x160], 200);
  EXPECT_EQ(saved[0x2EF], 200);
}

// A raw file that ends before the last field is no work RAM (an empty file, a line of text): it
// is refused by its length, and the model and the file stay as they were.
TEST(FieldBytes, AFileEndingBeforeTheLastFieldIsNoSaveState) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("short.st1");
  // Gold takes 0x1C to 0x1E, so 31 bytes stop right after it, with later fields missing. The last
  // length is a single byte short of enough.
  for (const std::size_t length :
       {std::size_t{0}, std::size_t{6}, std::size_t{31}, testing::kFieldsEnd - 1}) {
    const Bytes bytes = testing::randomBytes(length, 5);
    testing::writeBytes(path, bytes);
    SaveStateModel model;
    // A gold other than the default 0 makes a model that the refused load had reset differ from
    // `before`.
    model.gold = 4242;
    const SaveStateModel before = model;
    KnownFile file;
    const LoadReport report = loadSaveStateFile(model, file, path);
    EXPECT_TRUE(report.error == StateRefusal::tooShort) << length;
    EXPECT_EQ(report.detail, std::to_string(length) + " bytes");
    EXPECT_TRUE(model == before) << length;
    EXPECT_FALSE(file.known) << length;
    EXPECT_TRUE(testing::readBytes(path) == bytes) << length;
  }
}

TEST(FieldBytes, ASecondLoadReplacesEveryField) {
  testing::TemporaryFolder folder;
  const std::string first = folder.path("first.st1");
  const std::string second = folder.path("second.st1");
  testing::writeBytes(first, testing::randomBytes(8192, 3));
  // Zeros make leftovers visible: a field that the second load passed over would keep its random
  // value from the first and differ from the default model, whose fields are zero.
  testing::writeBytes(second, Bytes(testing::kFieldsEnd, 0));

  SaveStateModel model;
  ASSERT_EQ(readSaveStateFile(model, first), FileError::none);
  ASSERT_EQ(readSaveStateFile(model, second), FileError::none);
  SaveStateModel expected;
  EXPECT_TRUE(model == expected);
}

}  // namespace
}  // namespace tarn
