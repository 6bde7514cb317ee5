#pragma once

// What an interrupted save left beside a file, found and undone before the file is read: the
// journals at NAME.tarn-journal and NAME.tarn-journal-XXXXXX. A journal is trusted when it is a
// regular file with one name, no longer than a journal of the longest file, whose owner could have
// written the file itself (the file's owner, root, or a user whom the file's mode, group or
// access control list lets write it) and whom nobody may write who may not write the file. A
// trusted journal is applied when it is committed, names this file (device and inode), and the
// file holds its old or new bytes in every range; a trusted empty or unfinished one (its save
// never wrote the file) is removed; any other is kept aside, unused, and the user told.

#include <cstdint>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/file_io.h"
#include "files/journal.h"

namespace tarn {

// Every journal name beside the file at `filePath` that holds something now, the usual one
// first, and the marks of undone journals that stay (files/undone_mark.h). A folder that cannot
// be listed gives the usual name alone.
FileResult journalsBeside(FileCalls& calls, const std::string& filePath,
                          std::vector<std::string>& journals, std::vector<std::string>& marks);

// Whether a journal that another user can take no name from can be made beside `filePath`: its
// folder can be listed, so that a load finds it again.
bool taggedJournalFindable(FileCalls& calls, const std::string& filePath);

// Whether the open file `side` (a journal or a lock file) may be trusted beside the open `file`.
bool isTrustedBeside(FileCalls& calls, int sideDescriptor, const FileStatus& side,
                     const fileio::OpenFile& file, std::uint64_t mostBytes);

struct Recovery {
  JournalOutcome outcome = JournalOutcome::none;
  // A trusted journal that was undone but could neither be removed (another user's in a sticky
  // folder) nor marked as undone: the removal's failure, which a save must not go past.
  FileResult stale;
};

// Undoes what an interrupted save left in `journals` beside the open `file` at `filePath`, whose
// content is `current` (at most `mostFileBytes`): into the file, when it was opened for writing
// (and is locked); else only into `current`, the file and the journals left as they are. A
// journal that one of `marks` names was undone by an earlier load and is passed over (removed
// where this user may); an undone journal that cannot be removed gets a mark of its own.
FileResult recoverJournals(FileCalls& calls, const std::string& filePath,
                           const std::vector<std::string>& journals,
                           const std::vector<std::string>& marks, fileio::OpenFile& file,
                           std::vector<std::uint8_t>& current, std::uint64_t mostFileBytes,
                           Recovery& recovery);

}  // namespace tarn
