#pragma once

#include <string_view>

namespace tarn {

// True for a path that Windows cannot name a file with, which the editor refuses there as "Bad
// file name": a part named as a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or
// without an extension), or a character Windows reserves (< > : " | ? * and the control
// characters; a colon only after a drive letter). The path is the host's (UTF-8); both / and
// \ separate its parts. Compiled on every host, so that the rule is tested everywhere.
bool isBadWindowsFileName(std::string_view path);

}  // namespace tarn
