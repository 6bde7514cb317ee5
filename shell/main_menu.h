#pragma once

#include <string_view>

#include "screen/screen.h"
#include "shell/run_state.h"

namespace tarn {

// The main loop: runs until "(4) Quit" ends the program. With the running game as the edited
// game, "(1)" reads it instead of asking for a name, "(3)" writes into it.
[[noreturn]] void runMainMenu(Screen& screen, RunState& run);

// The three dialogs, each drawn over the main menu.
void askCloseLoadedFile(Screen& screen, RunState& run);
void promptFileName(Screen& screen, RunState& run);
void showNoFileError(Screen& screen);

// A file named on the command line (a host path), loaded as "(1)" loads a typed name: the main
// menu with its choice and the file-name prompt showing the name in code page 437 (a stand-in
// for what it cannot show), then the load's message and its key. A file
// that cannot be loaded leaves nothing loaded; the caller shows the main menu either way.
void loadNamedFile(Screen& screen, RunState& run, std::string_view path);

// The running game read at the start of a run with --live, as loadNamedFile loads a file named
// on the command line: the main menu with its choice "1" under the dialog.
void loadGameAtStart(Screen& screen, RunState& run);

}  // namespace tarn
