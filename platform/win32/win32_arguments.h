#pragma once

#include <string>
#include <vector>

namespace tarn {

// The program's arguments, its name first, in UTF-8. Windows hands main() its arguments in the
// ANSI code page; the wide command line has every character of a path.
std::vector<std::string> commandLineArguments();

}  // namespace tarn
