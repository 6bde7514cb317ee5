// The item picker: its list, its marker and scrolling, what Enter writes, and the position it
// keeps for the whole run.

#include "editors/item_picker.h"

#include <gtest/gtest.h>

#include "editors/editor_screens.h"
#include "support/program_run.h"
#include "support/save_state_file.h"

namespace tarn::testing {
namespace {

// Runs the item picker on scripted keys and checks the rows drawn, the PickerPosition left in the
// session and the inventory entry written. pickIntoInventory is the screen function handed to
// runOnScreen, startingAt sets where the picker opens, and expectList rebuilds the five rows from
// the catalogue. The item under the marker is firstShownId + pickerLine - 1, so with 191 as the
// last id the list stops at firstShownId 187. Tests that start from a SaveStateFile drive the
// whole program instead and compare the saved bytes or the final frame.
constexpr int kSlot = 7;

// The picker called by the inventory editor for slot 7.
void pickIntoInventory(Screen& screen, Session& session) {
  session.currentMember = 0;
  pickItem(screen, session, kSlot);
}

// The picker opens at session.picker, so a case can begin deep in the list without the keys to get
// there. Use positions the list can show: firstShownId 1 to 187 and pickerLine 1 to 5.
Session startingAt(PickerPosition position) {
  Session session = loadedSession();
  session.picker = position;
  return session;
}

// Rows 19 to 23 as the list shows them, in full: the marker at column 8 and the full texts
// from column 10, with nothing left over to their right.
void expectList(const Frame& frame, const ItemCatalogue& catalogue, PickerPosition position,
                std::string_view context) {
  for (int line = 1; line <= 5; ++line) {
    std::string expected(7, ' ');
    expected += line == position.pickerLine ? std::string(1, kMarker) : " ";
    expected += " " + fullName(catalogue, static_cast<ItemId>(position.firstShownId + line - 1));
    expected.resize(kGraphicsColumns, ' ');
    EXPECT_EQ(rowText(frame, 18 + line), expected) << context << ", line " << line;
  }
}

TEST(ItemPicker, FirstOpeningShowsTheFirstFiveAndEnterWritesRing) {
  const Session session = loadedSession();
  const ScreenRun open = runOnScreen(session, "", pickIntoInventory);
  expectList(open.frame, session.catalogue, {1, 1}, "first opening");
  // expectList takes its texts from the catalogue, so a wrong catalogue would satisfy it; these
  // literal rows do not depend on it.
  EXPECT_EQ(open.row(19), "       \x0F Ring");
  EXPECT_EQ(open.row(23), "         Ice Sled");

  const ScreenRun picked = runOnScreen(session, "{Enter}", pickIntoInventory);
  EXPECT_TRUE(picked.returned);
  // Comparing the whole model also catches a write to another slot or field.
  Session expected = session;
  expected.model.inventory[kSlot] = 1;
  EXPECT_TRUE(picked.session.model == expected.model);
}

TEST(ItemPicker, MarkerMovesWithinTheListWhichScrollsAtItsEnds) {
  const struct {
    PickerPosition from;
    std::string keys;
    PickerPosition to;
  } cases[] = {
      {{1, 1}, "{Down*4}", {1, 5}},     {{1, 1}, "{Down*5}", {2, 5}},
      {{1, 1}, "{Up}", {1, 1}},         {{1, 1}, "{Down*190}", {187, 5}},
      {{187, 5}, "{Down}", {187, 5}},   {{187, 5}, "{Up*4}", {187, 1}},
      {{187, 5}, "{Up*5}", {186, 1}},   {{98, 3}, "{Up*200}", {1, 1}},
      {{98, 3}, "{Up}{Down}", {98, 3}}, {{50, 3}, "{Left}{Right}5{Tab}{Ins}", {50, 3}},
  };
  for (const auto& c : cases) {
    const Session session = startingAt(c.from);
    const ScreenRun moved = runOnScreen(session, c.keys, pickIntoInventory);
    EXPECT_EQ(moved.session.picker.firstShownId, c.to.firstShownId) << c.keys;
    EXPECT_EQ(moved.session.picker.pickerLine, c.to.pickerLine) << c.keys;
    expectList(moved.frame, session.catalogue, c.to, c.keys);

    // Enter erases the window, so the list is checked in the run above and the write in a second
    // run from the same start.
    const ScreenRun picked = runOnScreen(session, c.keys + "{Enter}", pickIntoInventory);
    Session expected = session;
    expected.model.inventory[kSlot] = static_cast<ItemId>(c.to.firstShownId + c.to.pickerLine - 1);
    EXPECT_TRUE(picked.session.model == expected.model) << c.keys;
  }
}

TEST(ItemPicker, PagesEndsAndLettersJumpKeepingTheMarkersLineWhereTheListCanScroll) {
  const struct {
    PickerPosition from;
    std::string keys;
    PickerPosition to;
  } cases[] = {
      {{1, 1}, "{PgDn}", {6, 1}},     {{98, 3}, "{PgDn}", {103, 3}},
      {{98, 3}, "{PgUp}", {93, 3}},   {{1, 3}, "{PgUp}", {1, 1}},
      {{187, 2}, "{PgDn}", {187, 5}}, {{1, 1}, "{PgDn*40}{PgUp}", {182, 5}},
      {{98, 3}, "{Home}", {1, 1}},    {{98, 3}, "{End}", {187, 5}},
      {{1, 1}, "r", {63, 1}},         {{1, 1}, "RrR", {121, 1}},  // Ring, Ribbon at 121
      {{187, 5}, "r", {1, 1}},        {{187, 3}, "u", {187, 5}},  // round past 191; to the end
      {{72, 3}, "j", {72, 3}},        {{72, 3}, "z", {72, 3}},    // only 74 starts with J; no Z
  };
  for (const auto& c : cases) {
    const Session session = startingAt(c.from);
    const ScreenRun moved = runOnScreen(session, c.keys, pickIntoInventory);
    EXPECT_EQ(moved.session.picker.firstShownId, c.to.firstShownId) << c.keys;
    EXPECT_EQ(moved.session.picker.pickerLine, c.to.pickerLine) << c.keys;
    expectList(moved.frame, session.catalogue, c.to, c.keys);  // no marker left on another line
  }
}

TEST(ItemPicker, JumpsReachTheirItemsInTheSavedFile) {
  SaveStateFile file;
  // Slot 1 to Ribbon by its letter, slot 2 to the first page's end from the top, slot 3 to a
  // page above the last item.
  runEditorWithKeys(file.openInventory() + "{Enter}rrr{Enter}{Down}{Enter}{Home}{PgDn}{Enter}" +
                    "{Down}{Enter}{End}{PgUp}{Enter}" + kSaveAndQuit);
  std::vector<std::uint8_t> expected = file.original;
  const std::size_t slots = layout::kInventoryOffset;
  // Each picker opens where the last one closed, at {121, 1} for slot 2, hence the Home before
  // PgDn leads to {6, 1}. End and PgUp then give {182, 5}, id 186.
  expected[slots] = 121;
  expected[slots + 1] = 6;
  expected[slots + 2] = 186;
  expectBytes(readBytes(file.path), withStatsMirrored(expected), "after the save");
}

TEST(ItemPicker, BothExitsEraseTheWindowAndEscWritesNothing) {
  auto onGreyScreen = [](Screen& screen, Session& session) {
    // On a grey ground an erased window, colour 0, can be told from pixels the picker never
    // touched.
    screen.drawFilledRectangle(0, 0, 319, 199, 7);
    pickIntoInventory(screen, session);
  };
  const Session session = loadedSession();
  for (const std::string keys : {"{Down*2}{Esc}", "{Down*2}{Enter}"}) {
    const ScreenRun run = runOnScreen(session, keys, onGreyScreen);
    EXPECT_TRUE(run.returned);
    int unerased = 0;
    for (int y = 140; y <= 199; ++y) {
      for (int x = 50; x <= 280; ++x) {
        unerased += run.frame.pixel(x, y) != 0;
      }
    }
    EXPECT_EQ(unerased, 0) << keys;
    // These points lie outside the window, three of them one pixel beyond its left, right and top
    // edges, so erasing too much fails here.
    expectPixels(run.frame, {{49, 150, 7}, {281, 150, 7}, {100, 139, 7}, {160, 100, 7}}, keys);
  }
  const ScreenRun left = runOnScreen(session, "{Down*2}{Esc}", onGreyScreen);
  EXPECT_TRUE(left.session.model == session.model);
  EXPECT_EQ(left.session.picker.pickerLine, 3);
}

TEST(ItemPicker, RowsStayCleanWhereTheTextsChangeLength) {
  for (const int last : {47, 58, 114, 152}) {  // the last id of its length
    const Session session = startingAt({last - 4, 5});
    const ScreenRun onward = runOnScreen(session, "{Down}", pickIntoInventory);
    expectList(onward.frame, session.catalogue, {last - 3, 5},
               "onward from " + std::to_string(last));
    const ScreenRun back = runOnScreen(session, "{Down}{Up*5}", pickIntoInventory);
    expectList(back.frame, session.catalogue, {last - 4, 1}, "back to " + std::to_string(last));
  }
}

TEST(ItemPicker, PositionOutlastsItsCallerAndALoad) {
  SaveStateFile file;
  const ItemCatalogue catalogue = fillItemCatalogue();
  // From {1, 1}, 101 Downs are four marker moves and 97 scrolls, giving {98, 5}; two Ups then
  // leave {98, 3}, id 100.
  const std::string toHundredOnLineThree = "{Enter}{Down*101}{Up*2}{Esc}";
  const struct {
    std::string keys;
    std::string what;
  } cases[] = {
      {file.openInventory() + toHundredOnLineThree + "{Esc}32{Down*11}{Enter}",
       "from the inventory to the stats screen"},
      {file.openStats(2) + "{Down*11}" + toHundredOnLineThree + "{Esc}2{Enter}",
       "from the stats screen to the inventory"},
      {file.openInventory() + toHundredOnLineThree + "{Esc}51y " + file.path + "{Enter} 22{Enter}",
       "over a new load"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = runEditorWithKeys(c.keys);
    expectList(run.frame, catalogue, {98, 3}, c.what);
  }
  // The Esc wrote nothing.
  runEditorWithKeys(file.openInventory() + toHundredOnLineThree + kSaveAndQuit);
  expectBytes(readBytes(file.path), withStatsMirrored(file.original), "after an Esc");
}

}  // namespace
}  // namespace tarn::testing
