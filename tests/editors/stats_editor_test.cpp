// The character stats screen: what it shows, the number entry of each row, the marker, and the
// item picker behind the equipment rows; in the file through runs of the whole program.

#include "editors/stats_editor.h"

#include <gtest/gtest.h>

#include "editors/editor_screens.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// These tests run the stats screen for one member, mostly on a session in memory, and otherwise
// through the whole program to see the saved bytes. statsOf wraps the editor with its member in
// the form that runOnScreen takes. Rows 3 to 10 hold numbers changed by typing, rows 11 to 17 hold
// equipment changed through the item picker, and Enter acts on the marked row. The editor records
// its member as the current one, which is how the picker knows whose equipment to write.
auto statsOf(PartyMember member) {
  return
      [member](Screen& screen, Session& session) { editCharacterStats(screen, session, member); };
}

// The values reach the display's special cases: a word beyond the signed range, numbers of one to
// three digits, two ids with the same name, an empty slot and an id shown as a bare character. The
// second number of hp and mp does not appear on the screen.
Session withMaria() {
  Session session = loadedSession();
  CharacterRecord& maria = session.model.party[2];
  maria.hp = {65535, 7};
  maria.mp = {300, 8};
  maria.stats = {12, 34, 56, 78, 99, 200};
  maria.equipment = {130, 137, 0, 200, 48, 191, 1};
  return session;
}

// The three frames: their corners, edge midpoints and the pixels just outside them.
const std::vector<PixelColour> kFrames = {
    {10, 13, 9},  {110, 13, 9},  {10, 137, 9},  {110, 137, 9}, {60, 13, 9},  {10, 75, 9},
    {116, 13, 4}, {132, 13, 4},  {116, 137, 4}, {132, 137, 4}, {124, 13, 4}, {132, 75, 4},
    {138, 13, 9}, {305, 13, 9},  {138, 137, 9}, {305, 137, 9}, {220, 13, 9}, {305, 75, 9},
    {9, 13, 0},   {111, 75, 0},  {115, 75, 0},  {133, 75, 0},  {137, 75, 0}, {306, 75, 0},
    {220, 12, 0}, {220, 138, 0},
};

TEST(StatsEditor, MariasScreen) {
  Session session = withMaria();
  // Starting from no member proves that the 2 checked at the end was set by the editor.
  session.currentMember = 0;
  const ScreenRun run = runOnScreen(session, "", statsOf(PartyMember::maria));
  const std::string expected[] = {
      "           Maria's Stats",
      "",
      "  Max HP       \x0F  -1",
      "  Max MP           300",
      "  Strength         12",
      "  Agility          34",
      "  Vitality         56",
      "  Inteligence      78",
      "  Soul             99",
      "  MagicPower       200",
      "  Head            Diamond Armor",
      "  Body            Diamond Armor",
      "  Arms",
      "  Right Hand      \xC8",
      "  Left Hand       UNARMED",
      "  Item 1          ULTIMA",
      "  Item 2          Ring",
  };
  // The rows below the stats are checked too, as they have to be empty until an entry or the
  // picker opens.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(run.row(row), row <= 17 ? expected[row - 1] : "") << "row " << row;
  }
  EXPECT_EQ(colourAt(run.frame, 3, 3), 15);
  EXPECT_EQ(colourAt(run.frame, 4, 20), 15);
  expectPixels(run.frame, kFrames, "frames");
  EXPECT_EQ(run.session.currentMember, 2);
  EXPECT_TRUE(run.session.model == session.model);
}

TEST(StatsEditor, TitleOfEachMember) {
  const struct {
    PartyMember member;
    std::string title;
  } cases[] = {
      {PartyMember::frionel, "Frionel's Stats"},
      {PartyMember::maria, "Maria's Stats"},
      {PartyMember::guy, "Guy's Stats"},
      {PartyMember::fourth, "Fourth's Stats"},
  };
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(loadedSession(), "", statsOf(c.member));
    EXPECT_EQ(run.row(1), std::string(11, ' ') + c.title);
    EXPECT_EQ(run.session.currentMember, static_cast<int>(c.member));
  }
}

// The picker draws the stats again over a screen that shows them: only the cells of the numbers,
// columns 19 to 25 of rows 3 to 10, are blanked first; the rest is printed over.
TEST(StatsEditor, DrawingAgainBlanksOnlyTheNumbersCells) {
  Session session = withMaria();
  session.model.party[2].equipment[0] = 0;  // "Head" shows one character, at column 19
  // The grey ground shows which cells a redraw blanks. With cells of 8 by 8 pixels, columns 19 to
  // 25 and rows 3 to 10 cover x 144 to 199 and y 16 to 79, and the samples lie at or just beyond
  // those borders.
  const ScreenRun run = runOnScreen(session, "", [](Screen& screen, Session& session) {
    screen.drawFilledRectangle(0, 0, 319, 199, 7);
    drawStatsScreen(screen, session, PartyMember::maria);
  });
  expectPixels(run.frame,
               {{190, 16, 0}, {199, 79, 0}, {200, 40, 7}, {143, 40, 7}, {160, 80, 7}, {199, 87, 7}},
               "around the numbers");
}

// The low byte comes first: 2C 01 is 44 + 256 = 300, while FF FF is read as a signed word and
// gives -1.
TEST(StatsEditor, ShowsTheFilesWordsAsSignedNumbers) {
  SaveStateFile file;
  const std::size_t hp = characterByte(2, layout::kHpOffset);
  const std::size_t mp = characterByte(2, layout::kMpOffset);
  file.original[hp] = 0xFF;
  file.original[hp + 1] = 0xFF;
  file.original[mp] = 0x2C;
  file.original[mp + 1] = 0x01;
  writeBytes(file.path, file.original);
  const ProgramRun run = runEditorWithKeys(file.openStats(2));
  EXPECT_EQ(run.row(3), "  Max HP       \x0F  -1");
  EXPECT_EQ(run.row(4), "  Max MP           300");
}

// Hit points and magic points go into two words at once: 9999 is 0x270F, stored as 0F 27 twice. A
// statistic takes a single byte. Values that are zero, negative, fractional, above the limit,
// empty or not a number are refused, and the prompt stays until one passes.
TEST(StatsEditor, AcceptedEntriesReachTheFile) {
  const struct {
    std::string keys;                                         // from the first row
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // in the character block
  } cases[] = {
      {"{Enter}9999{Enter}", {{0x08, 0x0F}, {0x09, 0x27}, {0x0A, 0x0F}, {0x0B, 0x27}}},
      {"{Enter}10000{Enter}0{Enter}-5{Enter}12.5{Enter}1{Enter}",
       {{0x08, 1}, {0x09, 0}, {0x0A, 1}, {0x0B, 0}}},
      {"{Down}{Enter}999{Enter}", {{0x0C, 0xE7}, {0x0D, 0x03}, {0x0E, 0xE7}, {0x0F, 0x03}}},
      {"{Down}{Enter}1000{Enter}0.5{Enter}1{Enter}", {{0x0C, 1}, {0x0D, 0}, {0x0E, 1}, {0x0F, 0}}},
      {"{Down*2}{Enter}50{Enter}", {{0x10, 50}}},
      {"{Down*3}{Enter}100{Enter}1{Enter}", {{0x11, 1}}},
      {"{Down*4}{Enter}{Enter}99.5{Enter}abc{Enter}7{Enter}", {{0x12, 7}}},
      {"{Down*7}{Enter}99{Enter}", {{0x15, 99}}},
  };
  for (int member = 1; member <= 4; ++member) {
    for (const auto& c : cases) {
      SaveStateFile file;
      const ProgramRun run = runEditorWithKeys(file.openStats(member) + c.keys + kSaveAndQuit);
      ASSERT_EQ(run.status, 0) << c.keys;
      std::vector<std::uint8_t> expected = file.original;
      for (const auto& [offset, byte] : c.bytes) {
        expected[characterByte(member, offset)] = byte;
      }
      // The mirroring comes after the edits here, because an edited statistic must also appear in
      // its mirror. Applied before them, it would leave the old value there.
      expectBytes(readBytes(file.path), withStatsMirrored(expected),
                  "member " + std::to_string(member) + " " + c.keys);
    }
  }
  // A statistic and its mirror, named once more.
  SaveStateFile file;
  runEditorWithKeys(file.openStats(2) + "{Down*2}{Enter}50{Enter}" + kSaveAndQuit);
  EXPECT_EQ(readBytes(file.path)[characterByte(2, layout::kStatsOffset)], 50);
  EXPECT_EQ(readBytes(file.path)[characterByte(2, layout::kStatsMirrorOffset)], 50);
}

// The runs end while the entry is still open. A refused value must bring back the same limit and
// an empty prompt, and the model must not change before a value is accepted.
TEST(StatsEditor, EntryAsksUnderItsLimitUntilAValueIsAccepted) {
  const struct {
    std::string keys;
    std::string limit;
  } cases[] = {
      {"{Enter}", "limit 9999"},
      {"{Down}{Enter}", "limit 999"},
      {"{Down*2}{Enter}", "limit 99"},
      {"{Down*7}{Enter}", "limit 99"},
      {"{Enter}10000{Enter}", "limit 9999"},
      {"{Down}{Enter}1000{Enter}", "limit 999"},
      {"{Down*5}{Enter}100{Enter}0{Enter}", "limit 99"},
  };
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(withMaria(), c.keys, statsOf(PartyMember::maria));
    EXPECT_EQ(run.row(20), "            " + c.limit) << c.keys;
    EXPECT_EQ(run.row(22), "            ? " + std::string(kTypingMark)) << c.keys;
    EXPECT_EQ(run.row(23), "") << c.keys;
    EXPECT_TRUE(run.session.model == withMaria().model) << c.keys;
  }
}

// In the first case 5 replaces 9999 on the same row, so any of the old digits not blanked would
// still stand behind it. After an accepted value the marker stays on its row, and the next Enter
// opens the entry there again.
TEST(StatsEditor, AcceptedEntryLeavesNoDigitsNorEntryBehind) {
  const struct {
    std::string keys;
    int row;
    std::string shown;
  } cases[] = {
      {"{Enter}9999{Enter}{Enter}5{Enter}", 3, "  Max HP       \x0F   5"},
      {"{Enter}9999{Enter}", 3, "  Max HP       \x0F   9999"},
      {"{Down}{Enter}7{Enter}", 4, "  Max MP       \x0F   7"},
      {"{Down*7}{Enter}1{Enter}", 10, "  MagicPower   \x0F   1"},
  };
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(withMaria(), c.keys, statsOf(PartyMember::maria));
    EXPECT_EQ(run.row(c.row), c.shown) << c.keys;
    // The limit and the prompt were shown on rows 20 and 22 and have to be gone.
    for (int row = 18; row <= 25; ++row) {
      EXPECT_EQ(run.row(row), "") << c.keys << " row " << row;
    }
    expectPixels(run.frame, kFrames, c.keys);
    EXPECT_EQ(markerCells(run.frame), (std::vector<std::pair<int, int>>{{c.row, 16}})) << c.keys;
  }
}

// Thirty steps down stop at row 17, the last equipment row. The marker also returns to its row
// after an entry and after the picker, whether that was left by Esc or by Enter.
TEST(StatsEditor, MarkerStaysOnRowsThreeToSeventeen) {
  const struct {
    std::string keys;
    int row;
  } cases[] = {
      {"", 3},
      {"{Up*3}", 3},
      {"{Down*30}", 17},
      {"{Down*30}{Up}", 16},
      {"{Down}{Left}{Right}x{Tab}{PgDn}", 4},
      {"{Down*2}{Enter}50{Enter}", 5},
      {"{Down*11}{Enter}{Esc}", 14},
      {"{Down*11}{Enter}{Down}{Enter}", 14},
  };
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(withMaria(), c.keys, statsOf(PartyMember::maria));
    EXPECT_EQ(markerCells(run.frame), (std::vector<std::pair<int, int>>{{c.row, 16}})) << c.keys;
  }
  const ScreenRun left = runOnScreen(withMaria(), "{Down*5}{Esc}", statsOf(PartyMember::maria));
  EXPECT_TRUE(left.returned);
  // The member stays current after the screen is left, which is why the inventory editor has to
  // reset it.
  EXPECT_EQ(left.session.currentMember, 2);
}

TEST(StatsEditor, EquipmentRowsChangeTheirSlotThroughThePicker) {
  for (int slot = 1; slot <= 7; ++slot) {
    const Session before = loadedSession();
    const std::string keys = "{Down*" + std::to_string(7 + slot) + "}{Enter}{Down*6}";
    const ScreenRun picking = runOnScreen(before, keys, statsOf(PartyMember::guy));
    EXPECT_EQ(picking.row(23), "       \x0F Egil Torch") << slot;

    const ScreenRun run = runOnScreen(before, keys + "{Enter}", statsOf(PartyMember::guy));
    Session expected = before;
    // Equipment counts from 0 and party members from 1, unlike the inventory, whose slots count
    // from 1.
    expected.model.party[3].equipment[slot - 1] = 7;
    EXPECT_TRUE(run.session.model == expected.model) << slot;
    EXPECT_EQ(run.row(10 + slot).substr(18), "Egil Torch") << slot;
    for (int row = 18; row <= 25; ++row) {
      EXPECT_EQ(run.row(row), "") << slot << " row " << row;
    }
    // The picker closes by erasing its window, and the frames above must come through whole.
    expectPixels(run.frame, kFrames, "after the picker");
  }
}

// The edit menu has to start afresh: its question is back on row 3, where the first stats row was,
// and nothing of the member list remains.
TEST(StatsEditor, EscLeadsBackToAFreshEditMenu) {
  SaveStateFile file;
  for (int member = 1; member <= 4; ++member) {
    const ProgramRun run = runEditorWithKeys(file.openStats(member) + "{Down*3}{Esc}");
    EXPECT_EQ(run.row(3), "        Do you want to edit") << member;
    EXPECT_EQ(run.row(12), "") << member;  // the member list is gone
  }
}

}  // namespace
}  // namespace tarn::testing
