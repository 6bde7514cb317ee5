/*
 * Lets the user pick a party member and a kind of skill, then edits that member's levels and
 * experience on one screen. Weapons and magic share the drawing and cursor code; the kind only
 * selects the layout, labels, skill array and field. The screen is drawn before the cursor loop
 * starts, and each entered number goes into the model through the field table, after which the
 * screen is redrawn from the model. Members and skills are numbered from 1.
 */
#include "editors/skill_editors.h"

#include <string>
#include <string_view>

#include "editors/number_entry.h"
#include "menus/menus.h"
#include "model/field_values.h"
#include "screen/placed_text.h"

namespace tarn {
namespace {

enum class SkillKind { weapon, magic };

struct TitlePlace {
  std::string_view text;
  int column;
};

// Where each kind of skill screen puts its parts. Rows of the skills are the skill index + 4.
struct SkillScreenLayout {
  int skillCount;
  std::string_view header;  // at row 3, column 12
  std::string_view gap;     // printed between a level and its experience
  NumberEntryPlace entry;   // "limit 99" and the entry at column 10
  TitlePlace titles[4];     // at row 1, for members 1 to 4
};

// clang-format off
constexpr SkillScreenLayout kWeaponLayout = {
    8, "Level  Exp", "   ", {16, 18, 10, 70, 131, 200, 150},
    {{"Frionel's Weapon Skills", 9}, {"Maria's Weapon Skills", 9},
     {"Guy's Weapon Skills", 9},     {"Someones Weapon Skills", 13}},
};
// Sixteen spells fill rows 5 to 20, so the limit label and the entry sit at rows 22 and 23; the
// weapon list ends at row 12 and has them at 16 and 18.
constexpr SkillScreenLayout kMagicLayout = {
    16, "Level/Exp", "  ", {22, 23, 10, 70, 175, 200, 200},
    {{"Frionel's Magic Skills", 10}, {"Maria's Magic Skills", 10},
     {"Guy's Magic Skills", 12},     {"Someones Magic Skills", 10}},
};

constexpr std::string_view kKindSubmenu[] = {  // rows 20 to 22, column 8
    "1  Weapon skills",
    "2  Magic skills",
    "3  Lemme go!!!!!",
};

constexpr std::string_view kWeaponLabels[] = {
    "Hands", "Shield", "Kniffe", "Club", "Spear", "Sword", "Axe", "Bow",
};
// clang-format on

constexpr int kFirstSkillRow = 5;
constexpr int kLabelColumn = 3;
constexpr int kValueColumn = 13;
constexpr int kMarkerColumn = 11;  // the level column's marker; the experience's is 6 further
constexpr int kMarkerStep = 6;

const SkillScreenLayout& layoutOf(SkillKind kind) {
  return kind == SkillKind::weapon ? kWeaponLayout : kMagicLayout;
}

std::string labelOf(SkillKind kind, int index) {
  return kind == SkillKind::weapon ? std::string(kWeaponLabels[index - 1])
                                   : "Spell" + std::to_string(index);
}

// A skill of a record, writable or read-only as the record is.
template <typename Record>
auto& skillOf(Record& record, SkillKind kind, int index) {
  // The index is used as it is, from 1, unlike the label table's index - 1, so the loops here do
  // not touch element 0 of either array.
  return kind == SkillKind::weapon ? record.weaponSkills[index] : record.magicSkills[index];
}

void drawSkillScreen(Screen& screen, const SaveStateModel& model, PartyMember member,
                     SkillKind kind) {
  const SkillScreenLayout& layout = layoutOf(kind);
  // Titles start at 0 but model.party is indexed by the member number itself: member 4 takes
  // titles[3] and party[4].
  const TitlePlace& title = layout.titles[static_cast<int>(member) - 1];
  screen.clearScreen();
  screen.moveTo(1, title.column);
  screen.printLine(title.text);
  screen.moveTo(3, 12);
  screen.printLine(layout.header);
  for (int index = 1; index <= layout.skillCount; ++index) {
    screen.moveTo(kFirstSkillRow + index - 1, kLabelColumn);
    screen.printLine(labelOf(kind, index));
  }
  const CharacterRecord& record = model.party[static_cast<int>(member)];
  for (int index = 1; index <= layout.skillCount; ++index) {
    const SkillEntry& skill = skillOf(record, kind, index);
    screen.moveTo(kFirstSkillRow + index - 1, kValueColumn);
    // A level is shown one higher than it is stored, so a stored 0 prints as 1; experience prints
    // without that shift.
    screen.printNumber(static_cast<std::int16_t>(skill.level + 1), false);
    screen.printText(layout.gap);
    screen.printNumber(static_cast<std::int16_t>(skill.experience), true);
  }
}

void runSkillCursor(Screen& screen, SaveStateModel& model, PartyMember member, SkillKind kind) {
  const SkillScreenLayout& layout = layoutOf(kind);
  const int lastRow = kFirstSkillRow + layout.skillCount - 1;
  int row = kFirstSkillRow;
  int column = 1;
  // Gives 11 for the level and 17 for the experience, from the column at the time of the call. A
  // marker must therefore be erased before row or column changes, or the erase would hit the new
  // place and leave the old marker standing.
  auto markerColumn = [&] { return kMarkerColumn + kMarkerStep * (column - 1); };
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.isExtended(scancode::kUp) && row > kFirstSkillRow) {
      screen.eraseMarker(row, markerColumn());
      --row;
    } else if (key.isExtended(scancode::kDown) && row < lastRow) {
      screen.eraseMarker(row, markerColumn());
      ++row;
    } else if (key.isExtended(scancode::kLeft) && column == 2) {
      screen.eraseMarker(row, markerColumn());
      column = 1;
    } else if (key.isExtended(scancode::kRight) && column == 1) {
      screen.eraseMarker(row, markerColumn());
      column = 2;
    } else if (key.is(keycode::kEnter)) {
      const FieldValue value =
          kind == SkillKind::weapon
              ? (column == 1 ? FieldValue::weaponLevel : FieldValue::weaponExperience)
              : (column == 1 ? FieldValue::magicLevel : FieldValue::magicExperience);
      const FieldEntry& entry = fieldEntry(value);
      const int typed = readWholeNumberWithin(screen, layout.entry, entry.limits);
      // The row gives the skill number: row 7 is 7 - 5 + 1 = 3, the third skill.
      setStoredValue(model, {&entry, static_cast<int>(member), row - kFirstSkillRow + 1},
                     storedFromShown(entry, typed));
      // The redraw clears the limit label and the typed text, and the marker with them; the end of
      // the loop draws the marker again at the same row and column.
      drawSkillScreen(screen, model, member, kind);
    } else if (key.is(keycode::kEsc)) {
      return;
    }
    screen.drawMarker(row, markerColumn());
  }
}

}  // namespace

void drawMagicSkillScreen(Screen& screen, const SaveStateModel& model, PartyMember member) {
  drawSkillScreen(screen, model, member, SkillKind::magic);
}

void editSkills(Screen& screen, SaveStateModel& model) {
  drawMemberList(screen);
  const KeyPress memberChoice = waitForChoice(screen, '1', '5');
  if (!memberChoice.is('5')) {
    const auto member = static_cast<PartyMember>(memberChoice.code - '0');
    printLinesDown(screen, 20, 8, kKindSubmenu);
    const KeyPress kindChoice = waitForChoice(screen, '1', '3');
    if (!kindChoice.is('3')) {
      const SkillKind kind = kindChoice.is('1') ? SkillKind::weapon : SkillKind::magic;
      drawSkillScreen(screen, model, member, kind);
      runSkillCursor(screen, model, member, kind);
    }
  }
  drawEditMenu(screen);
}

}  // namespace tarn
