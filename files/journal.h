#pragma once

// The rollback journal of a save: for every range the save overwrites, the old bytes and the new
// ones, the file's old and new lengths, and which file it is (device and inode, and a checksum of
// the bytes the save leaves alone). It is kept in NAME.tarn-journal beside the file from before
// the first write into the file until the new bytes are on disk (at NAME.tarn-journal-XXXXXX
// when another user's file holds that name). Found at the next load, it is rolled back only when
// it is to be trusted (files/recovery.h); any other journal is kept aside unused. One rolled back
// that cannot be removed is marked as undone (files/undone_mark.h).

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/file_io.h"

namespace tarn {

inline constexpr const char* kJournalSuffix = ".tarn-journal";
// Where a journal that was not applied is kept, for the user to look at.
inline constexpr const char* kKeptJournalSuffix = ".tarn-journal-untrusted";

struct JournalRange {
  off_t offset = 0;
  std::vector<std::uint8_t> oldBytes;
  std::vector<std::uint8_t> newBytes;  // as many as oldBytes
};

struct JournalRecord {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  off_t oldLength = 0;
  off_t grownLength = 0;                // after the save's extension, before any write
  off_t newLength = 0;                  // once the save is done
  std::uint32_t untouchedChecksum = 0;  // of the old bytes outside every range (see below)
  std::vector<JournalRange> ranges;
};

// The checksum of the bytes of `file` (below oldLength) that lie in no range of `record`.
std::uint32_t untouchedChecksum(const JournalRecord& record, std::span<const std::uint8_t> file);

// The longest journal of a file of at most `mostFileBytes`: every byte of it twice.
std::uint64_t mostJournalBytes(std::uint64_t mostFileBytes);

// The journal's bytes: a header with a checksum over the header and the records, the records,
// and a commit mark that goes to disk only after the rest (see writeJournal).
std::vector<std::uint8_t> encodeJournal(const JournalRecord& record);

enum class JournalState {
  committed,   // whole: the go-ahead of a save that may have begun to write
  unfinished,  // tarn's journal without its commit mark: its save never wrote the file
  foreign,     // not a journal of tarn's, damaged, or naming lengths beyond `mostFileBytes`
};
// Reads encoded bytes; `record` is set for a committed journal.
JournalState decodeJournal(std::span<const std::uint8_t> bytes, std::uint64_t mostFileBytes,
                           JournalRecord& record);

// Whether `file` (its whole content now) holds, range by range, the old or the new bytes of the
// save, its untouched bytes as they were, at one of the lengths the save gives it.
bool holdsOldOrNew(const JournalRecord& record, std::span<const std::uint8_t> file);

// Writes the journal of the open `file` at `path`, created exclusively (never through a link),
// readable by whoever may read the file and writable by this user alone, flushed, then its commit
// mark, flushed, then its folder, so that a journal without its mark was never the go-ahead for
// writing the file. A folder that lets this user create nothing in it fails the create with
// EACCES, EPERM or EROFS (see isCreateRefusal); a name taken, with EEXIST.
FileResult writeJournal(FileCalls& calls, const std::string& path, const std::string& folder,
                        std::span<const std::uint8_t> encoded, const fileio::OpenFile& file);
bool isCreateRefusal(const FileResult& result);

// Puts the journal's old bytes and length back into `bytes`, a file's content read whole.
void applyInMemory(const JournalRecord& record, std::vector<std::uint8_t>& bytes);

// Puts the journal's old bytes and length back into the open file and flushes it.
FileResult applyJournal(FileCalls& calls, int descriptor, const JournalRecord& record);

// Removes the journal and flushes its folder.
FileResult removeJournal(FileCalls& calls, const std::string& path, const std::string& folder);

enum class JournalOutcome {
  none,        // no journal, or an unfinished or empty one of tarn's, removed
  rolledBack,  // an interrupted save was undone
  keptAside,   // a journal that is not this save's, renamed to NAME.tarn-journal-untrusted
  leftAlone,   // the same, but it could not even be renamed (another user's, in a sticky folder)
  // An interrupted save undone in what the load read, for a file that this run cannot write:
  // the file and the journal stay as they are.
  shownAsBefore,
};

}  // namespace tarn
