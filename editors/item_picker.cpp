#include "editors/item_picker.h"

#include <algorithm>
#include <string>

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

// An ASCII letter in lower case; any other character as it is.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool isLetter(std::uint8_t code) {
  const char lower = lowerCase(static_cast<char>(code));
  return lower >= 'a' && lower <= 'z';
}

// The next id after the marked one whose name starts with `letter`, in either case, going round
// past 191 to 1; the marked id when no other one does.
int nextIdStartingWith(const ItemCatalogue& catalogue, int marked, char letter) {
  const char wanted = lowerCase(letter);
  for (int step = 1; step < kLastItemId; ++step) {
    const int id = (marked - 1 + step) % kLastItemId + 1;
    if (lowerCase(fullName(catalogue, static_cast<ItemId>(id)).front()) == wanted) {
      return id;
    }
  }
  return marked;
}

// The id the picker's further keys mark (a page up or down, the ends, the next name starting
// with a letter), or 0 for any other key.
int jumpTarget(KeyPress key, const Session& session) {
  const int marked = markedId(session.picker);
  if (key.isExtended(scancode::kPageUp)) {
    return std::max(marked - kListLines, 1);
  }
  if (key.isExtended(scancode::kPageDown)) {
    return std::min(marked + kListLines, static_cast<int>(kLastItemId));
  }
  if (key.isExtended(scancode::kHome)) {
    return 1;
  }
  if (key.isExtended(scancode::kEnd)) {
    return kLastItemId;
  }
  if (key.isCharacter() && isLetter(key.code)) {
    return nextIdStartingWith(session.catalogue, marked, static_cast<char>(key.code));
  }
  return 0;
}

// Marks `id` with the marker on the same line where the list can scroll that far, else on the
// line that shows it with the list at its end.
void markId(Screen& screen, PickerPosition& position, int id) {
  const int first = std::clamp(id - position.pickerLine + 1, 1, kLastFirstShownId);
  const int line = id - first + 1;
  if (line != position.pickerLine) {
    screen.eraseMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
  }
  position.firstShownId = first;
  position.pickerLine = line;
}

// After a move by one id each text covers the one before it (the catalogue's widths see to
// that); after a jump the texts are `padded` to the longest one's width to cover any of them.
void drawList(Screen& screen, const Session& session, bool padded) {
  const PickerPosition& position = session.picker;
  screen.drawMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
  for (int line = 1; line <= kListLines; ++line) {
    screen.moveTo(kRowAboveList + line, kTextColumn);
    std::string text =
        fullName(session.catalogue, static_cast<ItemId>(position.firstShownId + line - 1));
    if (padded) {
      text.resize(kLongestFullNameLength, ' ');
    }
    screen.printLine(text);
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
    const int target = jumpTarget(key, session);
    // At the first or last line the list scrolls under the marker; elsewhere the marker moves.
    if (up && position.pickerLine == 1 && position.firstShownId > 1) {
      --position.firstShownId;
    } else if (down && position.pickerLine == kListLines &&
               position.firstShownId < kLastFirstShownId) {
      ++position.firstShownId;
    } else if (up && position.pickerLine > 1) {
      screen.eraseMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
      --position.pickerLine;
    } else if (down && position.pickerLine < kListLines) {
      screen.eraseMarker(kRowAboveList + position.pickerLine, kMarkerColumn);
      ++position.pickerLine;
    } else if (target != 0) {
      markId(screen, position, target);
    } else if (key.is(keycode::kEsc)) {
      eraseListWindow(screen);
      return;
    } else if (key.is(keycode::kEnter)) {
      applyChoice(screen, session, slot);
      return;
    }
    drawList(screen, session, target != 0);
  }
}

}  // namespace tarn
