#pragma once

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// The 32 inventory slots in two columns; Enter changes the marked slot through the item
// picker. Returns on Esc.
void editInventory(Screen& screen, Session& session);

// The frame, the bar and both columns of slots, drawn without clearing the screen.
void drawInventoryScreen(Screen& screen, const Session& session);

}  // namespace tarn
