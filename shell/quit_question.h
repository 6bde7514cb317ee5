#pragma once

#include <string>

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// When the window is closed: true (end the program) unless the model holds unsaved edits and
// the user answers "n" to "Quit without saving? (Y|N)", asked alone on a cleared screen, which
// is then put back as it was.
bool mayQuitOnClose(Screen& screen, const Session& session);

// "tarn", and once a file is loaded "tarn - NAME", with " *" while it holds unsaved edits; UTF-8.
// With the running game as the file, "tarn - live: RetroArch on 127.0.0.1:55355" from the start.
std::string windowTitle(const Session& session);

}  // namespace tarn
