#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "formats/state_error.h"
#include "support/test_files.h"

namespace tarn {

inline void PrintTo(FileError error, std::ostream* out) {
  *out << (error == FileError::none ? "no error" : errorText(error));
}
inline void PrintTo(const FileResult& result, std::ostream* out) { PrintTo(result.error, out); }
inline void PrintTo(const StateError& error, std::ostream* out) {
  *out << (error.failed() ? errorText(error) : "no error");
}

}  // namespace tarn

namespace tarn::testing {

using Bytes = std::vector<std::uint8_t>;

// The positions of the save-state fields, written out from the file's description rather than
// taken from model/layout.h, so that a wrong constant there shows up here.
constexpr std::size_t kCharacterBlocks[] = {0x100, 0x140, 0x180, 0x1C0};
constexpr std::size_t kSkillBlocks[] = {0x200, 0x240, 0x280, 0x2C0};
constexpr std::size_t kFieldsEnd = 0x2F0;

// The 311 bytes a load reads.
inline std::vector<std::size_t> readPositions() {
  std::vector<std::size_t> positions;
  auto range = [&](std::size_t first, std::size_t last) {
    for (std::size_t at = first; at <= last; ++at) {
      positions.push_back(at);
    }
  };
  range(0x1C, 0x1E);
  range(0x60, 0x7F);
  for (int member = 0; member < 4; ++member) {
    range(kCharacterBlocks[member] + 0x08, kCharacterBlocks[member] + 0x15);
    range(kCharacterBlocks[member] + 0x19, kCharacterBlocks[member] + 0x1F);
    range(kSkillBlocks[member], kSkillBlocks[member] + 0x2F);
  }
  return positions;
}

// What a save without edits makes of a file: at least kFieldsEnd bytes, zeros where the file was
// shorter, and each member's six stats copied into the statistics mirror 0x10 bytes above them.
inline Bytes savedWithoutEdits(Bytes bytes) {
  if (bytes.size() < kFieldsEnd) {
    bytes.resize(kFieldsEnd, 0);
  }
  for (const std::size_t block : kCharacterBlocks) {
    for (std::size_t stat = 0; stat < 6; ++stat) {
      bytes[block + 0x20 + stat] = bytes[block + 0x10 + stat];
    }
  }
  return bytes;
}

}  // namespace tarn::testing
