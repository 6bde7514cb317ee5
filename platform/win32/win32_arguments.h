#pragma once

#include <string>
#include <vector>

namespace tarn {

// The program's arguments, its name first, in UTF-8. Windows hands main() its arguments in the
// ANSI code page; the wide command line has every character of a path.
std::vector<std::string> commandLineArguments();

// A wide, zero-ended text of Windows (a path) in UTF-8.
std::string utf8FromWide(const wchar_t* wide);

}  // namespace tarn
