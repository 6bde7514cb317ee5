#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"

namespace tarn {

struct Win32Options {
  int scale = 3;  // the window's picture is 320 x 240 times this, fitted to the screen
  bool fullscreen = false;
};

// Opens the program's window into `window`, drawn with GDI. Returns why no window could be
// opened, or nothing.
std::string openWin32Window(const Win32Options& options, std::unique_ptr<Backend>& window);

}  // namespace tarn
