#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "app/small_file.h"

namespace tarn {

// A key script is a small text file; anything larger is no script somebody wrote.
constexpr std::size_t kMostKeyScriptBytes = 4u << 20;

// Reads the key script at `path` (or "-": `in`) into `text`, as readSmallFile does. Returns why
// it could not, or nothing.
inline std::string readKeyScriptFile(const std::string& path, std::istream& in, std::string& text) {
  return readSmallFile("the key script", path, kMostKeyScriptBytes, in, text);
}

}  // namespace tarn
