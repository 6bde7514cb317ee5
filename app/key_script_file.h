#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace tarn {

// A key script is a small text file; anything larger is no script somebody wrote.
constexpr std::size_t kMostKeyScriptBytes = 4u << 20;

// Reads the key script at `path` into `text`: only a regular file of at most
// kMostKeyScriptBytes is read (a directory, a FIFO or a device is refused without waiting on
// it), or for "-" at most that much of `in`. Returns why it could not, or nothing.
std::string readKeyScriptFile(const std::string& path, std::istream& in, std::string& text);

}  // namespace tarn
