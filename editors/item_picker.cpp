/*
 * Runs the scrolling list from which an item is chosen. Its position is two numbers in the
 * session, the id on the first line and the marked line, and the marked id is worked out from
 * both. Arrow keys change one of them at a time; Enter stores the marked id where `currentMember`
 * points, so the caller must set that first.
 */
#include "editors/item_picker.h"

#include "editors/stats_editor.h"
#include "model/field_values.h"

namespace tarn {
namespace {

constexpr int kListLines = 5;
constexpr int kRowAboveList = 18;  // line i of the list is row 18 + i
constexpr int kMarkerColumn = 8;
constexpr int kTextColumn = 10;
constexpr int kLastFirstShownId = kLastItemId - kListLines + 1;  // 187: the list ends at 191

int markedId(const PickerPosition& position) {
  return position.firstShownId + position.pickerLine - 1;
}

void drawList(Screen& screen, const Session& session) {
  const PickerPosition& position = session.picker;
  screen.drawMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
  for (int line = 1; line <= kListLines; ++line) {
    screen.moveTo(kRowAboveList + line, kTextColumn);
    screen.printLine(
        fullName(session.catalogue, static_cast<ItemId>(position.firstShownId + line - 1)));
  }
}

// Rows 19 to 25 and the lower half of row 18, columns 8 to 35: the list and a caller's bar below.
void eraseListWindow(Screen& screen) { screen.drawFilledRectangle(50, 140, 280, 200, 0); }

void applyChoice(Screen& screen, Session& session, int slot) {
  const auto id = static_cast<std::uint32_t>(markedId(session.picker));
  if (session.currentMember == 0) {
    setStoredValue(session.model, {&fieldEntry(FieldValue::inventory), 0, slot}, id);
  } else {
    // Equipment slots count from 1 but the table's elements from 0: slot 3 is element 2. The
    // inventory slot above is passed on unchanged.
    const auto element = static_cast<std::size_t>(slot - 1);
    setStoredValue(session.model,
                   {&fieldEntry(FieldValue::equipment, element), session.currentMember, 1}, id);
    drawStatsScreen(screen, session, static_cast<PartyMember>(session.currentMember));
  }
  // Comes after the stats screen is drawn, so nothing that redraw puts in this area stays.
  eraseListWindow(screen);
}

}  // namespace

void pickItem(Screen& screen, Session& session, int slot) {
  PickerPosition& position = session.picker;
  for (;;) {
    const KeyPress key = screen.pollKey();
    const bool up = key.isExtended(scancode::kUp);
    const bool down = key.isExtended(scancode::kDown);
    // At the first or last line the list scrolls under the marker; elsewhere the marker moves.
    if (up && position.pickerLine == 1 && position.firstShownId > 1) {
      --position.firstShownId;
    } else if (down && position.pickerLine == kListLines &&
               position.firstShownId < kLastFirstShownId) {
      ++position.firstShownId;
    } else if (up && position.pickerLine > 1) {
      // The marker's row comes from pickerLine, so it must be erased before the line changes;
      // scrolling leaves the marker in place and needs no erasing.
      screen.eraseMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
      --position.pickerLine;
    } else if (down && position.pickerLine < kListLines) {
      screen.eraseMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
      ++position.pickerLine;
    } else if (key.is(keycode::kEsc)) {
      eraseListWindow(screen);
      return;
    } else if (key.is(keycode::kEnter)) {
      applyChoice(screen, session, slot);
      return;
    }
    // Esc and Enter return before this, so the list is not drawn again over the erased window.
    drawList(screen, session);
  }
}

}  // namespace tarn
