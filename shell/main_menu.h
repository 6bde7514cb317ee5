#pragma once

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// The main loop: runs until "(4) Quit" ends the program.
[[noreturn]] void runMainMenu(Screen& screen, Session& session);

// The three dialogs, each drawn over the main menu.
void askCloseLoadedFile(Screen& screen, Session& session);
void promptFileName(Screen& screen, Session& session);
void showNoFileError(Screen& screen);

}  // namespace tarn
