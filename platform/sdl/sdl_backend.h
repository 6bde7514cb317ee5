#pragma once

#include <memory>
#include <string>

#include "platform/window/window_picture.h"
#include "screen/backend.h"

namespace tarn {

struct SdlOptions {
  int scale = 3;  // the window is 320 x 240 times this, fitted to the display (windowScale)
  bool fullscreen = false;
};

// Opens the program's window into `window`. Returns SDL's reason when no window can be opened,
// for example when there is no display, or nothing.
std::string openSdlWindow(const SdlOptions& options, std::unique_ptr<Backend>& window);

}  // namespace tarn
