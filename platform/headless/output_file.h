#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarn {

// The name that stands for a standard stream: standard output for an output file, standard input
// for an input.
inline constexpr std::string_view kStandardStreamName = "-";

// Writes `bytes` to the file at the host's `path` (UTF-8; UTF-16 on Windows, so that every
// character of the name survives), replacing it, or to standard output for kStandardStreamName.
// Returns the host's reason when it could not, or nothing.
std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace tarn
