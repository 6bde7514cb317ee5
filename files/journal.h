#pragma once

// The rollback journal of a save: the old bytes of every range the save will overwrite and the
// file's old length, kept in NAME.tarn-journal beside the file from before the first write into
// it until its new bytes are on disk. Found at the next load, it puts the old bytes back.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/write_plan.h"

namespace tarn {

inline constexpr const char* kJournalSuffix = ".tarn-journal";

struct JournalRecord {
  std::optional<off_t> oldLength;  // none: the save created the file
  std::vector<FileBytes> oldBytes;
};

// The journal's bytes: a header with a checksum over the header and the records, the records,
// and a commit mark that goes to disk only after the rest (see writeJournal).
std::vector<std::uint8_t> encodeJournal(const JournalRecord& record);
// How many of the encoded bytes precede the commit mark.
constexpr std::size_t kCommitMarkSize = 8;
// The record of a whole, committed journal; none for a torn, unfinished or foreign one.
std::optional<JournalRecord> decodeJournal(std::span<const std::uint8_t> bytes);

// Writes the journal at `path`, flushed, then its commit mark, flushed, then its folder, so that
// a journal without its mark was never the go-ahead for writing the file. `folderRefused` tells
// that the folder does not let this user create a file in it at all.
FileError writeJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                       std::span<const std::uint8_t> encoded, bool& folderRefused);

// Puts the journal's old bytes and length back into the open file and flushes it.
FileError applyJournal(FileCalls& calls, int descriptor, const JournalRecord& record);

// Removes the journal and flushes its folder.
FileError removeJournal(FileCalls& calls, const std::string& path, const std::string& folder);

struct JournalRecovery {
  bool rolledBack = false;   // old bytes were put back
  bool fileRemoved = false;  // the interrupted save had created the file, which is gone again
};

// What an interrupted save left: the journal at `path` is read; a committed one is rolled back
// into the open file `descriptor` (an absent old length removes the file at `filePath`) and then
// removed, any other is removed unused. A `descriptor` of -1 removes any journal unused: it is a
// stale one beside a file that a save has just created.
FileError recoverJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                         int descriptor, const std::string& filePath, JournalRecovery& recovery);

}  // namespace tarn
