/*
 * Runs the edit menu as a loop: draw it, wait for a key, open the chosen editor, and draw it again
 * when that returns. beforeScreen runs right before an editor opens, and not when the member
 * choice is left with "5".
 */
#include "shell/edit_menu.h"

#include "editors/gold_editor.h"
#include "editors/inventory_editor.h"
#include "editors/skill_editors.h"
#include "editors/stats_editor.h"
#include "menus/menus.h"

namespace tarn {

void chooseMemberForStats(Screen& screen, Session& session,
                          const std::function<void()>& beforeScreen) {
  const KeyPress memberChoice = waitForChoice(screen, '1', '5');
  if (!memberChoice.is('5')) {
    beforeScreen();
    // Keys '1' to '4' become the numbers 1 to 4: '3' - '0' is 3.
    editCharacterStats(screen, session, static_cast<PartyMember>(memberChoice.code - '0'));
  }
}

void runEditMenu(Screen& screen, Session& session, const std::function<void()>& beforeScreen) {
  for (;;) {
    drawEditMenu(screen);
    // Keys the menu does not know are dropped without a change on the screen.
    const KeyPress choice = waitForChoice(screen, '1', '5');
    switch (choice.code) {
      case '1':
        beforeScreen();
        editGold(screen, session.model);
        break;
      case '2':
        beforeScreen();
        editInventory(screen, session);
        break;
      case '3':
        // The list has to be drawn first; chooseMemberForStats reads the key without drawing one.
        drawMemberList(screen);
        chooseMemberForStats(screen, session, beforeScreen);
        break;
      case '4':
        beforeScreen();
        editSkills(screen, session.model);
        break;
      default:
        return;
    }
  }
}

}  // namespace tarn
