#include "editors/stats_editor.h"

#include <cstdint>
#include <string_view>

#include "editors/item_picker.h"
#include "editors/number_entry.h"

namespace tarn {
namespace {

enum class StatsField { hp, mp, stat, equipment };

// One row of the screen: its label and the field of the record it shows and edits.
struct StatsRow {
  std::string_view label;
  StatsField field;
  int index;  // into stats or equipment
};

constexpr int kFirstRow = 3;
constexpr int kLastRow = 17;
constexpr int kFirstEquipmentRow = 11;

// clang-format off
constexpr StatsRow kRows[] = {  // screen rows 3 to 17
    {"Max HP",      StatsField::hp,        0},
    {"Max MP",      StatsField::mp,        0},
    {"Strength",    StatsField::stat,      0},
    {"Agility",     StatsField::stat,      1},
    {"Vitality",    StatsField::stat,      2},
    {"Inteligence", StatsField::stat,      3},
    {"Soul",        StatsField::stat,      4},
    {"MagicPower",  StatsField::stat,      5},
    {"Head",        StatsField::equipment, 0},
    {"Body",        StatsField::equipment, 1},
    {"Arms",        StatsField::equipment, 2},
    {"Right Hand",  StatsField::equipment, 3},
    {"Left Hand",   StatsField::equipment, 4},
    {"Item 1",      StatsField::equipment, 5},
    {"Item 2",      StatsField::equipment, 6},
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

CharacterRecord& recordOf(Session& session, PartyMember member) {
  return session.model.party[static_cast<int>(member)];
}

const FieldLimits& limitsOf(StatsField field) {
  switch (field) {
    case StatsField::hp:
      return fieldEntry(FieldValue::hp).limits;
    case StatsField::mp:
      return fieldEntry(FieldValue::mp).limits;
    default:
      return fieldEntry(FieldValue::stat).limits;
  }
}

void printValue(Screen& screen, const ItemCatalogue& catalogue, const CharacterRecord& record,
                const StatsRow& row) {
  switch (row.field) {
    case StatsField::hp:  // a word of 32768 or more shows as negative
      screen.printNumber(static_cast<std::int16_t>(record.hp[0]), true);
      break;
    case StatsField::mp:
      screen.printNumber(static_cast<std::int16_t>(record.mp[0]), true);
      break;
    case StatsField::stat:
      screen.printNumber(static_cast<std::int16_t>(record.stats[row.index]), true);
      break;
    case StatsField::equipment:
      screen.printLine(slotLabel(catalogue, record.equipment[row.index]));
      break;
  }
}

void enterNumber(Screen& screen, Session& session, PartyMember member, const StatsRow& row) {
  const int value = readWholeNumberWithin(screen, kEntryPlace, limitsOf(row.field));
  CharacterRecord& record = recordOf(session, member);
  switch (row.field) {
    case StatsField::hp:
      record.hp.fill(static_cast<std::uint16_t>(value));
      break;
    case StatsField::mp:
      record.mp.fill(static_cast<std::uint16_t>(value));
      break;
    default:
      record.stats[row.index] = static_cast<std::uint8_t>(value);
      break;
  }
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
  const CharacterRecord& record = recordOf(session, member);
  for (int row = kFirstRow; row <= kLastRow; ++row) {
    screen.moveTo(row, kValueColumn);
    printValue(screen, session.catalogue, record, rowAt(row));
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
