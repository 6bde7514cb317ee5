#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/window_options.h"
#include "screen/backend.h"

// What differs between the hosts at the program's start: app/posix_host.cpp and
// app/win32_host.cpp, one of which each build links.
namespace tarn {

// Prepares the standard streams and returns the program's arguments, its name first, in UTF-8
// (on Windows from the wide command line, which has every character of a path; on POSIX as the
// host gave them).
std::vector<std::string> startHost(int argc, char** argv);

// Opens the program's window into `window`: the SDL module on POSIX hosts, the Win32 window on
// Windows. Returns why it could not, or nothing.
std::string openWindow(const WindowOptions& options, std::unique_ptr<Backend>& window);

// Opens the display in the terminal of the standard streams (POSIX hosts; Windows has none).
// Returns why it could not, or nothing.
std::string openTerminal(std::unique_ptr<Backend>& terminal);

// Whether a run that names no display draws in the terminal: when the host names no display for
// a window and the standard streams are a terminal, or when the window cannot open (`windowFailed`)
// and they are.
bool terminalIsTheDisplay(bool windowFailed);

}  // namespace tarn
