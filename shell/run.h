#pragma once

#include "screen/screen.h"

namespace tarn {

struct EditorOptions {
  bool keepBackup = true;  // --no-backup turns it off
};

// The program from start-up to its end: clears the text screen, shows the welcome screen,
// fills the item catalogue, waits for a key and runs the main menu. Returns the exit status.
int runEditor(Screen& screen, const EditorOptions& options = {});

}  // namespace tarn
