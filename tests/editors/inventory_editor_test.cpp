// The inventory screen: its two columns of slots in their frame, the marker, and the slots it
// changes through the item picker; in the file through runs of the whole program.

#include "editors/inventory_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editors/editor_screens.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// Most tests run the editor alone on a session in memory and compare the returned frame and model
// with what they compute themselves; the last two drive the whole program on a file. slotRow
// builds the expected text of a row from the session's catalogue and slots, and kFrameAndBar
// samples the lines around them. Slots count from 1 in the model, with 1 to 16 in the left column
// and 17 to 32 in the right, while the file's slots start at offset 0.
void inventory(Screen& screen, Session& session) { editInventory(screen, session); }

// The ids cover the awkward labels: 130 and 137 share one name, 0 is an empty-looking slot and 200
// shows as a bare character.
Session withOddSlots() {
  Session session = loadedSession();
  session.model.inventory[1] = 130;
  session.model.inventory[2] = 137;
  session.model.inventory[3] = 0;
  session.model.inventory[20] = 200;
  session.currentMember = 3;  // as a stats screen leaves it
  return session;
}

// The five rings and the three bars across row 18, with the pixels just beside them.
const std::vector<PixelColour> kFrameAndBar = {
    {0, 0, 0},      {1, 1, 29},     {319, 199, 29}, {160, 1, 29},   {1, 100, 29},   {2, 2, 28},
    {318, 198, 28}, {3, 100, 27},   {160, 196, 26}, {5, 5, 25},     {315, 195, 25}, {6, 6, 0},
    {6, 137, 25},   {314, 142, 25}, {160, 137, 25}, {160, 142, 25}, {7, 138, 27},   {313, 141, 27},
    {160, 138, 27}, {160, 141, 27}, {8, 139, 29},   {312, 140, 29}, {160, 140, 29}, {160, 136, 0},
    {160, 143, 0},  {160, 170, 0},
};

// Row `row` + 1 as it shows slots `row` and `row` + 16 and perhaps the marker.
std::string slotRow(const Session& session, int row, int markerColumn) {
  // The left label starts at column 4 and the right one at column 24. Each resize pads a short
  // label or cuts a long one, so the right column cannot shift.
  std::string text(kGraphicsColumns, ' ');
  text.replace(3, std::string::npos, slotLabel(session.catalogue, session.model.inventory[row]));
  text.resize(23, ' ');
  text += slotLabel(session.catalogue, session.model.inventory[row + 16]);
  text.resize(kGraphicsColumns, ' ');
  // The glyphs of codes 0 and 255 are blank and read back as blanks.
  std::replace(text.begin(), text.end(), '\0', ' ');
  std::replace(text.begin(), text.end(), '\xFF', ' ');
  if (markerColumn != 0) {
    // Screen columns count from 1 and the string from 0. The marker goes in last, after the blanks
    // are settled, in the cell just left of its label.
    text[markerColumn - 1] = static_cast<char>(kMarker);
  }
  return text;
}

TEST(InventoryEditor, ShowsBothColumnsInsideTheFrameAboveTheBar) {
  const Session session = withOddSlots();
  const ScreenRun run = runOnScreen(session, "", inventory);
  for (int row = 1; row <= 16; ++row) {
    EXPECT_EQ(rowText(run.frame, row + 1), slotRow(session, row, row == 1 ? 3 : 0)) << row;
  }
  EXPECT_EQ(run.row(2).substr(3, 16), "Diamond Armor   ");
  EXPECT_EQ(run.row(3).substr(3, 16), "Diamond Armor   ");
  // Slot 20 is the fourth of the right column, hence screen row 5, and its id appears as the
  // character with that code.
  EXPECT_EQ(characterAt(run.frame, 5, 24), 200);
  EXPECT_EQ(colourAt(run.frame, 2, 4), 15);
  for (int row = 18; row <= 25; ++row) {
    EXPECT_EQ(run.row(row), "") << row;
  }
  expectPixels(run.frame, kFrameAndBar, "on opening");
  // The session came in with member 3. The editor has to reset it to 0, because the picker writes
  // to the inventory only when no member is current.
  EXPECT_EQ(run.session.currentMember, 0);
  EXPECT_TRUE(run.session.model == session.model);
}

// The marker's row and column stand for slot (column - 1) * 16 + row, so row 5 of column 2 is slot
// 21. The columns do not run into one another: Down at slot 16 stays there.
TEST(InventoryEditor, MarkerStopsAtTheEdgesAndEnterPicksForTheMarkedSlot) {
  const struct {
    std::string keys;
    int row, column;
  } cases[] = {
      {"", 1, 1},
      {"{Up}{Left}", 1, 1},
      {"{Down*4}{Right}", 5, 2},  // slot 21
      {"{Down*15}", 16, 1},
      {"{Down*20}", 16, 1},  // Down from slot 16 does not reach 17
      {"{Right*2}{Up}", 1, 2},
      {"{Right}{Down*20}{Right}", 16, 2},
      {"{Right}{Down*20}{Up*3}{Left}", 13, 1},
      {"{Down}x{Tab}{Home}{PgDn}", 2, 1},
  };
  const Session session = loadedSession();
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(session, c.keys, inventory);
    const int markerColumn = c.column == 1 ? 3 : 23;
    EXPECT_EQ(markerCells(run.frame), (std::vector<std::pair<int, int>>{{c.row + 1, markerColumn}}))
        << c.keys;

    // The first Enter opens the picker and the second takes its opening entry, id 1, which shows
    // in the model which slot was marked. The marker has to be back in the same cell afterwards.
    const ScreenRun picked = runOnScreen(session, c.keys + "{Enter}{Enter}", inventory);
    Session expected = session;
    expected.model.inventory[(c.column - 1) * 16 + c.row] = 1;
    EXPECT_TRUE(picked.session.model == expected.model) << c.keys;
    EXPECT_EQ(markerCells(picked.frame),
              (std::vector<std::pair<int, int>>{{c.row + 1, markerColumn}}))
        << c.keys;
  }
}

// The picker's window covers part of the bar and of the lower frame and is erased to black when it
// closes. The editor must therefore draw them again, along with the slot whose label may have
// changed.
TEST(InventoryEditor, RedrawsTheFrameTheBarAndTheSlotAfterThePicker) {
  const Session session = withOddSlots();
  const struct {
    std::string keys;
    int slot;
    // In the first case Esc leaves the old 130 in place. In the second, 200 steps down stop at the
    // last id, 191.
    ItemId written;
  } cases[] = {
      {"{Enter}{Down*3}{Esc}", 1, 130},
      {"{Enter}{Down*200}{Enter}", 1, 191},
      {"{Down*2}{Enter}{Enter}", 3, 1},                  // slot 3 held 0
      {"{Down*3}{Right}{Enter}{Down*3}{Enter}", 20, 4},  // slot 20 held 200
      {"{Down}{Enter}{Down*129}{Enter}", 2, 130},        // 137 becomes 130
  };
  for (const auto& c : cases) {
    const ScreenRun run = runOnScreen(session, c.keys, inventory);
    Session expected = session;
    expected.model.inventory[c.slot] = c.written;
    EXPECT_TRUE(run.session.model == expected.model) << c.keys;
    for (int row = 1; row <= 16; ++row) {
      // Slot 20 gives (20 - 1) % 16 + 1 = 4, the row it shares with slot 4.
      const int marked = (c.slot - 1) % 16 + 1;
      const int markerColumn = row != marked ? 0 : c.slot <= 16 ? 3 : 23;
      EXPECT_EQ(rowText(run.frame, row + 1), slotRow(expected, row, markerColumn))
          << c.keys << " row " << row;
    }
    for (int row = 18; row <= 25; ++row) {
      EXPECT_EQ(run.row(row), "") << c.keys << " row " << row;
    }
    expectPixels(run.frame, kFrameAndBar, c.keys);
  }
}

TEST(InventoryEditor, EveryOpeningStartsOnSlotOne) {
  SaveStateFile file;
  // Esc returns to the edit menu and 2 opens the inventory again, where the marker is back at slot
  // 1.
  const ProgramRun run = runEditorWithKeys(file.openInventory() + "{Down*3}{Right}{Esc}2");
  EXPECT_EQ(markerCells(run.frame), (std::vector<std::pair<int, int>>{{2, 3}}));
}

// Both ids show the same name, so a lookup by name anywhere between load and save would turn one
// into the other. The equipment holds them in the opposite order to the slots, which makes a merge
// in either direction visible.
TEST(InventoryEditor, Ids130And137StayTwoItemsThroughEditsAndTheSave) {
  SaveStateFile file;
  const std::size_t slots = layout::kInventoryOffset;
  file.original[slots] = 130;
  file.original[slots + 1] = 137;
  file.original[characterByte(2, layout::kEquipmentOffset)] = 137;
  file.original[characterByte(2, layout::kEquipmentOffset + 1)] = 130;
  writeBytes(file.path, file.original);
  const std::string editSlotThree = "{Down*2}{Enter}{Down*5}{Enter}";  // id 6

  // This run and the next do not save, so the last run still starts from the file as written
  // above.
  const ProgramRun shown = runEditorWithKeys(file.openInventory() + editSlotThree);
  for (const int row : {2, 3}) {
    EXPECT_EQ(shown.row(row).substr(0, 19), "   Diamond Armor   ") << row;
  }
  EXPECT_EQ(shown.row(4).substr(0, 19), "  \x0FGolden Bell     ");
  const ProgramRun stats = runEditorWithKeys(file.openStats(2));
  EXPECT_EQ(stats.row(11), "  Head            Diamond Armor");
  EXPECT_EQ(stats.row(12), "  Body            Diamond Armor");

  // Nine steps down from row 3 reach "Body" on row 12. The picker still stands on id 6 from the
  // inventory edit, so the second Enter there takes 6 without any movement.
  runEditorWithKeys(file.openInventory() + editSlotThree + "{Esc}32{Down*9}{Enter}{Enter}" +
                    kSaveAndQuit);
  std::vector<std::uint8_t> expected = file.original;
  expected[slots + 2] = 6;
  expected[characterByte(2, layout::kEquipmentOffset + 1)] = 6;  // "Body" through the picker
  expectBytes(readBytes(file.path), withStatsMirrored(expected), "after the save");
}

}  // namespace
}  // namespace tarn::testing
