#pragma once

#include <string>

#include "screen/screen.h"
#include "shell/run_state.h"

namespace tarn {

// When the window is closed: true (end the program) unless the model holds unsaved edits and
// the user answers "n" to "Quit without saving? (Y|N)", asked alone on a cleared screen, which
// is then put back as it was.
bool mayQuitOnClose(Screen& screen, const RunState& run);

// "tarn", and once a file is loaded "tarn - NAME", with " *" while it holds unsaved edits; UTF-8.
// With the running game as the file, "tarn - live: RetroArch on 127.0.0.1:55355" from the start.
std::string windowTitle(const RunState& run);

}  // namespace tarn
