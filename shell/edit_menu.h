#pragma once

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// The hub of the editors: runs until its key "5" leads back to the main menu.
void runEditMenu(Screen& screen, Session& session);

// Clears the screen and draws the edit menu in the main menu's frame.
void drawEditMenu(Screen& screen);

// The party-member list below the frame, printed over what the screen shows.
void drawMemberList(Screen& screen);

// Reads "1" to "5" and opens the stats screen of that member; "5" opens nothing.
void chooseMemberForStats(Screen& screen, Session& session);

// Polls until a one-character key from `lowest` to `highest` comes and returns it; every other
// key is dropped without a sign.
KeyPress waitForChoice(Screen& screen, char lowest, char highest);

}  // namespace tarn
