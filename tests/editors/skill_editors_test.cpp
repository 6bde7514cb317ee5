// The weapon and magic skill screens through the real program, checked on the screen and in the
// saved file.

#include <gtest/gtest.h>

#include <algorithm>

#include "screen/frame_text.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// These tests reach the skill screens by keys through the whole program and read the rows shown or
// the bytes saved. A member's block takes 0x40 bytes from 0x200 on, so the fourth starts at 0x2C0;
// it holds pairs of a level and an experience byte, eight for weapons and then sixteen for spells
// from 0x10. Levels are stored one less than they are shown, experience as it is. SkillFile keeps
// both within the range that can be typed, and a test that needs other values overwrites them
// after construction.
constexpr std::size_t skillBlock(int member) { return 0x200 + 0x40 * (member - 1); }
constexpr std::uint8_t kMarker = 15;

// A patterned file whose skill blocks hold levels 0 to 98 and experience 0 to 99, so that every
// value shows as it would be typed.
struct SkillFile : SaveStateFile {
  SkillFile() {
    // The range spans the four blocks. Even offsets are levels, where 98 shows as 99, and odd ones
    // are experience.
    for (std::size_t i = 0x200; i < 0x300; i += 2) {
      original[i] %= 99;
      original[i + 1] %= 100;
    }
    write();
  }
  // The skills of `member`, kind 1 (weapons) or 2 (magic).
  std::string open(int member, int kind) const {
    // 4 opens the member list, and the next two digits choose the member and the kind of skill.
    return openEditMenu() + "4" + std::to_string(member) + std::to_string(kind);
  }
};

std::string number(int value) { return std::to_string(value); }

// A row with the selection marker blanked, to compare with the list's own text.
std::string withoutMarker(std::string row) {
  // The marker shares the row with the list, and the expected texts are built without it.
  std::replace(row.begin(), row.end(), static_cast<char>(kMarker), ' ');
  return row;
}

TEST(SkillEditors, TitlesAtTheirColumns) {
  SkillFile file;
  const struct {
    int member, kind;
    std::string title;
    int column;
  } cases[] = {
      {1, 1, "Frionel's Weapon Skills", 9}, {2, 1, "Maria's Weapon Skills", 9},
      {3, 1, "Guy's Weapon Skills", 9},     {4, 1, "Someones Weapon Skills", 13},
      {1, 2, "Frionel's Magic Skills", 10}, {2, 2, "Maria's Magic Skills", 10},
      {3, 2, "Guy's Magic Skills", 12},     {4, 2, "Someones Magic Skills", 10},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runEditorWithKeys(file.open(c.member, c.kind));
    EXPECT_EQ(run.row(1), std::string(c.column - 1, ' ') + c.title);
    EXPECT_EQ(run.row(3), c.kind == 1 ? "           Level  Exp" : "           Level/Exp");
  }
}

// Nothing aligns the experience to a fixed column: five blanks follow the level, so it starts at
// column 20 after a level of one digit and at column 21 after two.
TEST(SkillEditors, WeaponScreenShowsLevelsPlusOneAndExperience) {
  SkillFile file;
  for (int member = 1; member <= 4; ++member) {
    const ProgramRun run = runEditorWithKeys(file.open(member, 1));
    const char* labels[] = {"Hands", "Shield", "Kniffe", "Club", "Spear", "Sword", "Axe", "Bow"};
    for (int t = 1; t <= 8; ++t) {
      const std::size_t at = skillBlock(member) + 2 * (t - 1);
      std::string expected = "  " + std::string(labels[t - 1]);
      expected.resize(12, ' ');
      expected +=
          " " + number(file.original[at] + 1) + " " + "   " + " " + number(file.original[at + 1]);
      EXPECT_EQ(withoutMarker(run.row(4 + t)), expected) << "member " << member << " type " << t;
    }
    EXPECT_EQ(characterAt(run.frame, 5, 11), kMarker);
  }
}

TEST(SkillEditors, MagicScreenListsSixteenSpells) {
  SkillFile file;
  const ProgramRun run = runEditorWithKeys(file.open(3, 2));
  for (int s = 1; s <= 16; ++s) {
    // The spells follow the eight weapon pairs, which take up the first 0x10 bytes of the block.
    const std::size_t at = skillBlock(3) + 0x10 + 2 * (s - 1);
    std::string expected = "  Spell" + number(s);
    expected.resize(12, ' ');
    // Four blanks separate the numbers here, one fewer than on the weapon screen.
    expected +=
        " " + number(file.original[at] + 1) + " " + "  " + " " + number(file.original[at + 1]);
    EXPECT_EQ(withoutMarker(run.row(4 + s)), expected) << s;
  }
}

// Whole numbers from 1 to 99 are accepted. 100, 0, -1 and 2.5 are refused in turn and the prompt
// stays, so the 7 after them is what gets stored: as 6 for a level, as 7 for experience.
TEST(SkillEditors, EntriesAreStoredAsTheFileHoldsThem) {
  const struct {
    int kind;
    std::string keys;    // from the list's first row and column
    // Too many steps down stop at the last row, so the offsets follow from it: 2 * 7 + 1 = 0x0F
    // for the eighth weapon and 0x10 + 2 * 15 + 1 = 0x2F for the sixteenth spell.
    std::size_t offset;  // relative to the skill block
    std::uint8_t stored;
  } cases[] = {
      {1, "{Enter}1{Enter}", 0x00, 0},
      {1, "{Enter}99{Enter}", 0x00, 98},
      {1, "{Right}{Enter}99{Enter}", 0x01, 99},
      {1, "{Down*20}{Right}{Enter}42{Enter}", 0x0F, 42},
      {1, "{Enter}100{Enter}0{Enter}-1{Enter}2.5{Enter}7{Enter}", 0x00, 6},
      {2, "{Right}{Enter}100{Enter}0{Enter}-1{Enter}2.5{Enter}7{Enter}", 0x11, 7},
      {2, "{Down*30}{Right}{Enter}55{Enter}", 0x2F, 55},
      {2, "{Down*3}{Enter}12{Enter}", 0x16, 11},
  };
  for (int member = 1; member <= 4; ++member) {
    for (const auto& c : cases) {
      // A new file for each case keeps one run's save out of the next one's expectation.
      SkillFile file;
      const ProgramRun run = runEditorWithKeys(file.open(member, c.kind) + c.keys + kSaveAndQuit);
      ASSERT_EQ(run.status, 0) << c.keys;
      std::vector<std::uint8_t> expected = withStatsMirrored(file.original);
      expected[skillBlock(member) + c.offset] = c.stored;
      expectBytes(readBytes(file.path), expected,
                  "member " + std::to_string(member) + " " + c.keys);
    }
  }
}

// Column 11 marks the level and column 17 the experience. Two steps down, Right and one step up
// give row 6, column 17: a sideways move keeps the row and a vertical one keeps the column.
TEST(SkillEditors, MarkerStopsAtTheEdgesAndLeftRightKeepTheRow) {
  SkillFile file;
  const struct {
    int kind;
    std::string keys;
    int row, column;
  } cases[] = {
      {1, "{Up}", 5, 11},
      {1, "{Left}", 5, 11},
      {1, "{Down*20}", 12, 11},
      {2, "{Down*20}", 20, 11},
      {1, "{Right*3}", 5, 17},
      {1, "{Down*2}{Right}{Up}", 6, 17},
      {2, "{Down*19}{Right}{Enter}9{Enter}", 20, 17},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runEditorWithKeys(file.open(1, c.kind) + c.keys);
    EXPECT_EQ(characterAt(run.frame, c.row, c.column), kMarker) << c.keys;
    // Counting over the whole screen catches a marker left behind in a cell it has moved away
    // from.
    int markers = 0;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 40; ++column) {
        markers += characterAt(run.frame, row, column) == kMarker;
      }
    }
    EXPECT_EQ(markers, 1) << c.keys;
  }
}

TEST(SkillEditors, EntryShowsTheLimitAndRedrawsAfterAnAcceptedValue) {
  SkillFile file;
  const ProgramRun asking = runEditorWithKeys(file.open(1, 1) + "{Enter}");
  EXPECT_EQ(asking.row(16), "         limit 99");
  EXPECT_EQ(asking.row(18), "         ? \xDB");
  const ProgramRun magic = runEditorWithKeys(file.open(1, 2) + "{Enter}");
  EXPECT_EQ(magic.row(22), "         limit 99");
  EXPECT_EQ(magic.row(23), "         ? \xDB");
  const ProgramRun done = runEditorWithKeys(file.open(1, 1) + "{Enter}50{Enter}");
  EXPECT_EQ(done.row(16), "");
  EXPECT_EQ(done.row(18), "");
  // The level typed as 50 is shown as 50 again, and the experience beside it still comes from the
  // file.
  EXPECT_EQ(done.row(5).substr(12), " 50     " + number(file.original[0x201]));
}

// The limit of 99 applies to typed entries only. Bytes beyond it are shown, the level still plus
// one, and go back to the file as they were.
TEST(SkillEditors, ValuesAboveNinetyNineShowAsTheirNumberAndSaveUnchanged) {
  SkillFile file;
  file.original[0x200] = 200;
  file.original[0x201] = 255;
  file.write();
  const ProgramRun run = runEditorWithKeys(file.open(1, 1));
  EXPECT_EQ(withoutMarker(run.row(5)), "  Hands      201     255");
  runEditorWithKeys(file.open(1, 1) + kSaveAndQuit);
  EXPECT_EQ(readBytes(file.path)[0x200], 200);
  EXPECT_EQ(readBytes(file.path)[0x201], 255);
}

TEST(SkillEditors, LeavingLeadsBackToTheEditMenu) {
  SkillFile file;
  const std::string load = file.openEditMenu();
  // The four ways out are the member list's choice 5, the submenu's choice 3, and Esc from the
  // weapon and the magic screen.
  for (const std::string keys : {"45", "413", "411{Esc}", "422{Esc}"}) {
    const ProgramRun run = runEditorWithKeys(load + keys);
    EXPECT_EQ(run.row(3), "        Do you want to edit") << keys;
    EXPECT_EQ(run.row(12), "") << keys;  // the member list is gone
    EXPECT_EQ(run.row(20), "") << keys;  // and the submenu too
  }
  // The letter and the arrow are ignored by the member list, so the 2 still picks a member and the
  // submenu opens below the list.
  const ProgramRun submenu = runEditorWithKeys(load + "4x{Up}2");
  EXPECT_EQ(submenu.row(12), "       Who do you want to edit?");
  EXPECT_EQ(submenu.row(20), "       1  Weapon skills");
  EXPECT_EQ(submenu.row(22), "       3  Lemme go!!!!!");
}

}  // namespace
}  // namespace tarn::testing
