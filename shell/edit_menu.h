#pragma once

#include <functional>

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// The hub of the editors: runs until its key "5" leads back to the main menu. `beforeScreen` is
// called as each editor screen opens (the running game read again).
void runEditMenu(
    Screen& screen, Session& session, const std::function<void()>& beforeScreen = [] {});

// Reads "1" to "5" and opens the stats screen of that member; "5" opens nothing.
void chooseMemberForStats(
    Screen& screen, Session& session, const std::function<void()>& beforeScreen = [] {});

}  // namespace tarn
