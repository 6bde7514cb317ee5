#include "shell/edit_menu.h"

#include <string_view>

#include "editors/gold_editor.h"
#include "editors/inventory_editor.h"
#include "editors/skill_editors.h"
#include "editors/stats_editor.h"
#include "screen/placed_text.h"
#include "shell/main_menu.h"

namespace tarn {
namespace {

// clang-format off
constexpr std::string_view kEditMenuLines[] = {
    "Do you want to edit ",
    "(1) Gold",
    "(2) Inventory",
    "(3) Characters",
    "(4) Skill levels",
    "(5) Back to main menu",
};

constexpr std::string_view kMemberListLines[] = {
    "Who do you want to edit?",
    "1 Frionel",
    "2 Maria",
    "3 Guy",
    "4 Fourth person",
    "5 I wanna leave!",
};
// clang-format on

}  // namespace

KeyPress waitForChoice(Screen& screen, char lowest, char highest) {
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.isCharacter() && key.code >= lowest && key.code <= highest) {
      return key;
    }
  }
}

void drawEditMenu(Screen& screen) {
  screen.clearScreen();
  drawMenuFrame(screen);
  printLinesDown(screen, 3, 9, kEditMenuLines);
}

void drawMemberList(Screen& screen) { printLinesDown(screen, 12, 8, kMemberListLines); }

void chooseMemberForStats(Screen& screen, Session& session) {
  const KeyPress memberChoice = waitForChoice(screen, '1', '5');
  if (!memberChoice.is('5')) {
    editCharacterStats(screen, session, static_cast<PartyMember>(memberChoice.code - '0'));
  }
}

void runEditMenu(Screen& screen, Session& session) {
  for (;;) {
    drawEditMenu(screen);
    // Keys the menu does not know are dropped without a change on the screen.
    session.menuChoice = waitForChoice(screen, '1', '5');
    switch (session.menuChoice.code) {
      case '1':
        editGold(screen, session.model);
        break;
      case '2':
        editInventory(screen, session);
        break;
      case '3':
        drawMemberList(screen);
        chooseMemberForStats(screen, session);
        break;
      case '4':
        editSkills(screen, session.model);
        break;
      default:
        return;
    }
  }
}

}  // namespace tarn
