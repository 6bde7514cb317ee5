#pragma once

#include "editors/session.h"
#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// One member's hit points, magic points, statistics and equipment on one screen: numbers are
// typed into an entry below the list, equipment is changed through the item picker. Returns on
// Esc.
void editCharacterStats(Screen& screen, Session& session, PartyMember member);

// Prints the member's title, labels and values over what the screen shows, without clearing,
// and makes the member the current one.
void drawStatsScreen(Screen& screen, Session& session, PartyMember member);

}  // namespace tarn
