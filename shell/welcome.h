#pragma once

#include "screen/screen.h"

namespace tarn {

// Prints the welcome screen from row 1, column 1 in text mode, a colour a line.
void showWelcome(Screen& screen);

}  // namespace tarn
