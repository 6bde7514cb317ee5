#include "editors/stats_editor.h"

#include <cstdint>
#include <string_view>

#include "editors/item_picker.h"
#include "editors/number_entry.h"
#include "model/field_values.h"

namespace tarn {
namespace {

// One row of the screen: its label and the value of the field table it shows and edits.
struct StatsRow {
  std::string_view label;
  FieldValue value;
  std::size_t element;  // which statistic or equipment slot
};

constexpr int kFirstRow = 3;
constexpr int kLastRow = 17;
constexpr int kFirstEquipmentRow = 11;

// clang-format off
constexpr StatsRow kRows[] = {  // screen rows 3 to 17
    {"Max HP",      FieldValue::hp,        0},
    {"Max MP",      FieldValue::mp,        0},
    {"Strength",    FieldValue::stat,      0},
    {"Agility",     FieldValue::stat,      1},
    {"Vitality",    FieldValue::stat,      2},
    {"Inteligence", FieldValue::stat,      3},
    {"Soul",        FieldValue::stat,      4},
    {"MagicPower",  FieldValue::stat,      5},
    {"Head",        FieldValue::equipment, 0},
    {"Body",        FieldValue::equipment, 1},
    {"Arms",        FieldValue::equipment, 2},
    {"Right Hand",  FieldValue::equipment, 3},
    {"Left Hand",   FieldValue::equipment, 4},
    {"Item 1",      FieldValue::equipment, 5},
    {"Item 2",      FieldValue::equipment, 6},
};

constexpr std::string_view kTitles[] = {  // for members 1 to 4
    "Frionel's Stats",
    "Maria's Stats",
    "Guy's Stats",
    "Fourth's Stats",
};

// clang-format on

constexpr int kTitleColumn = 12;
constexpr int kLabelColumn = 3;
constexpr int kMarkerColumn = 16;
constexpr int kValueColumn = 19;

// The widest number a value row can show, "-32768 ", spans columns 19 to 25 (x 144 to 199);
// the numbers of rows 3 to 10 are erased there first, so a shorter one leaves nothing behind.
constexpr double kNumberAreaLeft = 144;
constexpr double kNumberAreaRight = 199;
constexpr double kNumberAreaTop = 16;
constexpr double kNumberAreaBottom = 79;

// The limit label at row 20 and the entry at row 22, column 13; the entry area below the frames.
constexpr NumberEntryPlace kEntryPlace = {20, 22, 13, 70, 165, 250, 200};

const StatsRow& rowAt(int row) { return kRows[row - kFirstRow]; }

// The row's value of one member, as the field table names it.
FieldRef fieldOf(const StatsRow& row, PartyMember member) {
  return {&fieldEntry(row.value, row.element), static_cast<int>(member), 1};
}

void printValue(Screen& screen, const Session& session, const FieldRef& field) {
  const std::uint32_t stored = storedValue(session.model, field);
  if (field.entry->kind == FieldKind::item) {
    screen.printLine(slotLabel(session.catalogue, static_cast<ItemId>(stored)));
  } else {  // a word of 32768 or more shows as negative
    screen.printNumber(static_cast<std::int16_t>(stored), true);
  }
}

void enterNumber(Screen& screen, Session& session, PartyMember member, const StatsRow& row) {
  const FieldRef field = fieldOf(row, member);
  const int value = readWholeNumberWithin(screen, kEntryPlace, field.entry->limits);
  setStoredValue(session.model, field, storedFromShown(*field.entry, value));
  drawStatsScreen(screen, session, member);
  screen.drawFilledRectangle(70, 140, 250, 190, 0);  // the limit label and the entry line
}

void drawFrames(Screen& screen) {
  screen.drawOutlineRectangle(10, 13, 110, 137, 9);   // around the labels
  screen.drawOutlineRectangle(116, 13, 132, 137, 4);  // around the marker column
  screen.drawOutlineRectangle(138, 13, 305, 137, 9);  // around the values
}

}  // namespace

void drawStatsScreen(Screen& screen, Session& session, PartyMember member) {
  screen.moveTo(1, kTitleColumn);
  screen.printLine(kTitles[static_cast<int>(member) - 1]);
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    screen.moveTo(row, kLabelColumn);
    screen.printLine(rowAt(row).label);
  }
  screen.drawFilledRectangle(kNumberAreaLeft, kNumberAreaTop, kNumberAreaRight, kNumberAreaBottom,
                             0);
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    screen.moveTo(row, kValueColumn);
    printValue(screen, session, fieldOf(rowAt(row), member));
  }
  session.currentMember = static_cast<int>(member);
}

void editCharacterStats(Screen& screen, Session& session, PartyMember member) {
  screen.clearScreen();
  drawStatsScreen(screen, session, member);
  drawFrames(screen);
  int row = kFirstRow;
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.isExtended(scancode::kUp) && row > kFirstRow) {
      screen.eraseMarker(row, kMarkerColumn);
      --row;
    } else if (key.isExtended(scancode::kDown) && row < kLastRow) {
      screen.eraseMarker(row, kMarkerColumn);
      ++row;
    } else if (key.is(keycode::kEnter) && row < kFirstEquipmentRow) {
      enterNumber(screen, session, member, rowAt(row));
    } else if (key.is(keycode::kEnter)) {
      pickItem(screen, session, row - kFirstEquipmentRow + 1);
    } else if (key.is(keycode::kEsc)) {
      return;
    }
    screen.drawMarker(row, kMarkerColumn);
  }
}

}  // namespace tarn
