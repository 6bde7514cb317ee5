#pragma once

#include <memory>
#include <string>

#include "screen/backend.h"

namespace tarn {

// Loads the window module (platform/sdl/window_module.h) and opens the window into `window`.
// Returns why it could not, or nothing.
std::string openWindow(int scale, bool fullscreen, std::unique_ptr<Backend>& window);

}  // namespace tarn
