#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"

namespace tarn {

// True when the standard input and output are both a terminal, where the terminal display can
// draw and read keys.
bool standardStreamsAreATerminal();

// Opens the display in the terminal of the standard streams into `terminal`: raw keys, the
// alternate screen, restored on every way out (the backend's end, exit, a signal that ends the
// program, a crash). Returns why it could not, or nothing.
std::string openTerminalDisplay(std::unique_ptr<Backend>& terminal);

}  // namespace tarn
