#pragma once

// A journal that a load undid but could not remove (another user's, in a sticky folder) stays
// beside the file. The load then leaves a mark at NAME.tarn-undone-XXXXXX that names the journal
// as it is on disk (device, inode, change time, length and checksum), so that later loads pass
// it over rather than undo later saves with it. A journal made anew, even at a freed inode with
// the same bytes, has another change time and is judged as any other.

#include <cstdint>
#include <span>
#include <vector>

#include "files/file_calls.h"

namespace tarn {

inline constexpr const char* kUndoneSuffix = ".tarn-undone";

struct JournalIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t changed = 0;
  std::uint64_t length = 0;
  std::uint32_t checksum = 0;
  bool operator==(const JournalIdentity&) const = default;
};

// The journal whose status is `status` and whose content is `bytes`.
JournalIdentity identityOf(const FileStatus& status, std::span<const std::uint8_t> bytes);

// Whether `identity` and `status` are the same journal, as far as its status tells.
bool sameEntry(const JournalIdentity& identity, const FileStatus& status);

// The mark's bytes, whose last part writeJournal puts on disk last.
std::vector<std::uint8_t> encodeMark(const JournalIdentity& identity);
// Reads a mark; false for anything but a whole mark.
bool decodeMark(std::span<const std::uint8_t> bytes, JournalIdentity& identity);

}  // namespace tarn
