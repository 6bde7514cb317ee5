#pragma once

#include <memory>
#include <string>

#include "platform/window/window_options.h"
#include "screen/backend.h"

namespace tarn {

// Opens the program's window into `window`, drawn with GDI. Returns why no window could be
// opened, or nothing.
std::string openWin32Window(const WindowOptions& options, std::unique_ptr<Backend>& window);

}  // namespace tarn
