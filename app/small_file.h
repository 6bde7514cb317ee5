#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace tarn {

// Reads the small text file at `path` whole into `text` (a key script, set's --base), named in
// the messages as `what` ("the key script"): only a regular file of at most `most` bytes is read
// (a directory, a FIFO or a device is refused without waiting on it), or for "-" at most that much
// of `in`. Returns why it could not, or nothing.
std::string readSmallFile(std::string_view what, const std::string& path, std::size_t most,
                          std::istream& in, std::string& text);

}  // namespace tarn
