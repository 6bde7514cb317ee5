#pragma once

// A save-state file for runs of the whole program: a pseudo-random pattern in every byte, so that
// a save that writes a wrong byte shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/layout.h"
#include "support/test_files.h"

namespace tarn::testing {

struct SaveStateFile {
  TemporaryFolder folder;
  std::string path = folder.path("party.st1");
  std::vector<std::uint8_t> original;

  explicit SaveStateFile(std::vector<std::uint8_t> bytes = randomBytes(1024, 3))
      : original(std::move(bytes)) {
    write();
  }
  // Writes `original` again, after a test has changed it.
  void write() const { writeBytes(path, original); }

  // From the welcome screen: load the file and come back to the main menu.
  std::string load() const { return "x1" + path + "{Enter} "; }

  // From the welcome screen: load the file and open the edit menu.
  std::string openEditMenu() const { return load() + "2"; }
  std::string openInventory() const { return openEditMenu() + "2"; }
  std::string openStats(int member) const { return openEditMenu() + "3" + std::to_string(member); }
};

// From an editor that Esc leaves: back to the main menu, save, and quit.
inline const std::string kSaveAndQuit = "{Esc}53 4";

constexpr std::size_t characterByte(int member, std::size_t offset) {
  return layout::characterBlock(member) + offset;
}

// `bytes` as a save leaves them beyond the edited fields: every member's statistics copied into
// their mirror.
inline std::vector<std::uint8_t> withStatsMirrored(std::vector<std::uint8_t> bytes) {
  for (int member = 1; member <= layout::kPartySize; ++member) {
    const auto stats = bytes.begin() + characterByte(member, layout::kStatsOffset);
    std::copy(stats, stats + layout::kStatCount,
              bytes.begin() + characterByte(member, layout::kStatsMirrorOffset));
  }
  return bytes;
}

// Compares a saved file with what it must hold, naming the first offsets that differ.
inline void expectBytes(const std::vector<std::uint8_t>& saved,
                        const std::vector<std::uint8_t>& expected, std::string_view context) {
  ASSERT_EQ(saved.size(), expected.size()) << context;
  int differences = 0;
  for (std::size_t at = 0; at < saved.size() && differences < 8; ++at) {
    if (saved[at] != expected[at]) {
      ++differences;
      ADD_FAILURE() << context << ": byte 0x" << std::hex << at << " is 0x" << int{saved[at]}
                    << ", expected 0x" << int{expected[at]};
    }
  }
}

}  // namespace tarn::testing
