#pragma once

#include <optional>
#include <string>

#include "live/live_target.h"
#include "screen/screen.h"

namespace tarn {

struct EditorOptions {
  bool keepBackup = true;                    // --no-backup turns it off
  std::optional<std::string> saveStatePath;  // named on the command line: a host path
  std::optional<LiveTarget> live;            // --live: the game running there is the file
};

// The program from start-up to its end: clears the text screen, shows the welcome screen,
// fills the item catalogue, waits for a key, loads the save state at `saveStatePath` if one is
// given (see loadNamedFile) and runs the main menu. With `live`, the running game is read instead
// (see loadLiveGameAtStart), and the main menu's load and save read and write it (see
// runMainMenu). Returns the exit status.
int runEditor(Screen& screen, const EditorOptions& options = {});

}  // namespace tarn
