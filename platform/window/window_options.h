#pragma once

namespace tarn {

// How the program's window opens, the same for every window backend (SDL, Win32).
struct WindowOptions {
  int scale = 3;  // the window's picture is 320 x 240 times this, fitted to the screen
  bool fullscreen = false;
};

}  // namespace tarn
