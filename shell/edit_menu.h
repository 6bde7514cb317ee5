#pragma once

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// The hub of the editors: runs until its key "5" leads back to the main menu.
void runEditMenu(Screen& screen, Session& session);

// Reads "1" to "5" and opens the stats screen of that member; "5" opens nothing.
void chooseMemberForStats(Screen& screen, Session& session);

}  // namespace tarn
