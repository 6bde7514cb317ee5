#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarn {

// Bytes at an offset of a file.
struct FileBytes {
  off_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

// What a save does to its file, in order: a shorter file first gets `extendTo` bytes (allocated,
// so that a full disk shows before anything is written), then every range is written, then the
// file is cut to `cutTo` when that is set. A raw file gets its field runs; a container is
// written whole from offset 0 and cut to its new length.
struct WritePlan {
  off_t extendTo = 0;
  std::vector<FileBytes> ranges;
  std::optional<off_t> cutTo;
};

// What the file must still hold for a save to go ahead unasked: its length, and its bytes at
// some ranges (those tarn read).
struct ExpectedContent {
  off_t length = 0;
  std::vector<FileBytes> ranges;
};

}  // namespace tarn
