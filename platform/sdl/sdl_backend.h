#pragma once

#include <memory>
#include <string>

#include "platform/window/window_options.h"
#include "platform/window/window_picture.h"
#include "screen/backend.h"

namespace tarn {

// Opens the program's window into `window`. Returns SDL's reason when no window can be opened,
// for example when there is no display, or nothing.
std::string openSdlWindow(const WindowOptions& options, std::unique_ptr<Backend>& window);

}  // namespace tarn
