#pragma once

#include <string>
#include <string_view>

// Paths are the host's: a path named on the command line (or handed over by a backend) is kept
// as its bytes (on Windows, the UTF-8 of its UTF-16 name), never converted to code page 437; a
// path the user types at the load prompt is code page 437 and becomes a host path here. The
// screens show any host path with text/cp437.h's cp437WithStandIns.
namespace tarn {

// A name typed in code page 437, as the host names files (UTF-8).
std::string hostPathFromTyped(std::string_view typed);

}  // namespace tarn
