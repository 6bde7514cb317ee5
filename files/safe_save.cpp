// The safe save, step by step in the manner of SQLite's pager: each step below is one short
// function over the save under way, and applyWritePlan calls them in order.
#include "files/safe_save.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "files/backup.h"
#include "files/file_io.h"
#include "files/held_signals.h"
#include "files/side_names.h"

namespace tarn {
namespace {

using namespace fileio;

// One save or load under way: what its steps share.
struct Pass {
  Pass(FileCalls& calls, std::string_view path)
      : calls(calls),
        path(path),
        journal(sideName(path, kJournalSuffix)),
        folder(folderOf(path)),
        file(calls) {}
  FileCalls& calls;
  const std::string path;
  const std::string journal;
  const std::string folder;
  OpenFile file;
  std::vector<std::uint8_t> current;  // the file's bytes, read under the lock
  JournalOutcome found = JournalOutcome::none;
};

// The file's bytes, in two reads when `bound` looks at its head first.
FileResult readCurrent(Pass& pass, const ReadBound& bound) {
  const auto length = static_cast<std::uint64_t>(pass.file.status.length);
  std::vector<std::uint8_t>& bytes = pass.current;
  std::size_t done = 0;
  if (bound.refuses) {
    bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(length, bound.headSize)), 0);
    if (const FileResult error = readAt(pass.calls, pass.file.descriptor.get(), 0, bytes);
        error != FileError::none) {
      return error;
    }
    if (bound.refuses(bytes, length)) {
      return FileError::refused;
    }
    done = bytes.size();
  }
  if (length > kMostFileBytes) {
    return FileError::tooLarge;
  }
  bytes.resize(static_cast<std::size_t>(length));
  return readAt(pass.calls, pass.file.descriptor.get(), static_cast<off_t>(done),
                std::span(bytes).subspan(done));
}

// Whether anything (a link too) is at the journal's name. Journals are made under the file's
// lock, so under it the answer holds.
FileResult lookForJournal(const Pass& pass, bool& found) {
  FileStatus status;
  found = statPath(pass.calls, pass.journal, status, /*followLinks=*/false);
  return found || errno == ENOENT ? FileError::none : errorFromErrno(errno);
}

// Only a run that may write the file, and holds its lock, may roll a journal back into it. An
// interrupted save is undone before `bound` judges the file: half-written, it may no longer
// look like a file of its kind. A file beyond kMostFileBytes holds no save's bytes to undo.
FileResult lockAndRecover(Pass& pass, const ReadBound& bound) {
  if (const FileResult error = lockFile(pass.calls, pass.file.descriptor.get());
      error != FileError::none) {
    return error;
  }
  bool found = false;
  if (const FileResult error = lookForJournal(pass, found); error != FileError::none) {
    return error;
  }
  if (found) {
    if (const FileResult error = readCurrent(pass, ReadBound{}); error == FileError::none) {
      if (const FileResult recovery = recoverJournal(pass.calls, pass.path, pass.file, pass.current,
                                                     kMostFileBytes, pass.found);
          recovery != FileError::none) {
        return recovery;
      }
    } else if (error != FileError::tooLarge) {
      return error;
    }
    if (pass.found == JournalOutcome::rolledBack) {
      if (const FileResult error = refreshLength(pass.calls, pass.file); error != FileError::none) {
        return error;
      }
    }
  }
  return readCurrent(pass, bound);
}

// A file that tarn read and that is gone now has changed as much as a file can: asked first.
FileResult openForSave(Pass& pass, const SaveGuards& guards) {
  FileResult error = openRegularFile(pass.calls, pass.path, guards.expected == nullptr, pass.file);
  if (error == FileError::fileNotFound && guards.expected) {
    if (!(guards.saveChangedFile && guards.saveChangedFile())) {
      return FileError::declined;
    }
    error = openRegularFile(pass.calls, pass.path, true, pass.file);
  }
  if (error == FileError::none && !pass.file.writable) {
    error = errorFromErrno(pass.file.writeRefusal);
  }
  return error;
}

bool holdsExpected(const Pass& pass, const ExpectedContent& expected) {
  if (static_cast<off_t>(pass.current.size()) != expected.length) {
    return false;
  }
  // Bytes at or beyond the end read as 0, as they did when the caller read them.
  const auto byteAt = [&](std::size_t at) {
    return at < pass.current.size() ? pass.current[at] : 0;
  };
  return std::all_of(expected.ranges.begin(), expected.ranges.end(), [&](const FileBytes& range) {
    for (std::size_t index = 0; index < range.bytes.size(); ++index) {
      if (byteAt(static_cast<std::size_t>(range.offset) + index) != range.bytes[index]) {
        return false;
      }
    }
    return true;
  });
}

// Whether the file still holds what the caller expects.
bool hasChanged(const Pass& pass, const SaveGuards& guards) {
  return guards.expected && !pass.file.created && !holdsExpected(pass, *guards.expected);
}

// The old and new bytes of every range, the lengths, and which file this is.
JournalRecord journalOf(const Pass& pass, const WritePlan& plan) {
  JournalRecord record;
  record.device = pass.file.status.device;
  record.inode = pass.file.status.inode;
  record.oldLength = static_cast<off_t>(pass.current.size());
  record.grownLength = std::max(record.oldLength, plan.extendTo);
  record.newLength = plan.cutTo.value_or(record.grownLength);
  for (const FileBytes& range : plan.ranges) {
    JournalRange kept{range.offset, std::vector<std::uint8_t>(range.bytes.size()), range.bytes};
    const auto at = static_cast<std::size_t>(range.offset);
    for (std::size_t index = 0; index < kept.oldBytes.size() && at + index < pass.current.size();
         ++index) {
      kept.oldBytes[index] = pass.current[at + index];  // beyond the end: 0, as a read gives
    }
    record.ranges.push_back(std::move(kept));
  }
  record.untouchedChecksum = untouchedChecksum(record, pass.current);
  return record;
}

// The journal goes to disk before the first write. A file this save created has no old bytes:
// a failure removes it again. A folder that lets this user write the file but create nothing
// beside it cannot hold a journal: such a file is saved as before journals, undone in memory.
FileResult writeJournalFirst(const Pass& pass, const JournalRecord& record, bool& journalled) {
  journalled = false;
  if (pass.file.created) {
    return FileError::none;
  }
  bool folderRefused = false;
  // Readable by whoever may read the file, so that their loads can roll it back; writable by
  // this user alone, so that it is trusted.
  const mode_t mode = pass.file.status.mode & 0644;
  if (const FileResult error = writeJournal(pass.calls, pass.journal, pass.folder,
                                            encodeJournal(record), mode, folderRefused);
      error != FileError::none) {
    if (folderRefused) {
      return FileError::none;
    }
    // A journal left half-written is never taken for a committed one; one in the way (another
    // user's) stays.
    if (error.hostError != EEXIST) {
      unlinkFile(pass.calls, pass.journal);
    }
    return error;
  }
  journalled = true;
  return FileError::none;
}

// The plan's own writes, flushed.
FileResult writePlanned(const Pass& pass, const WritePlan& plan) {
  const int descriptor = pass.file.descriptor.get();
  if (pass.file.status.length < plan.extendTo) {
    if (const int error = allocateFile(pass.calls, descriptor, plan.extendTo); error != 0) {
      return errorFromErrno(error);
    }
  }
  for (const FileBytes& range : plan.ranges) {
    if (const FileResult error = writeAt(pass.calls, descriptor, range.offset, range.bytes);
        error != FileError::none) {
      return error;
    }
  }
  if (plan.cutTo && !truncateFile(pass.calls, descriptor, *plan.cutTo)) {
    return errorFromErrno(errno);
  }
  return syncFile(pass.calls, descriptor) ? FileError::none : errorFromErrno(errno);
}

// An emulator may have put a new file at the path (a rename over it) while the old one was
// written: the edits are then in a file that no name shows.
FileResult checkStillNamed(const Pass& pass) {
  FileStatus named;
  if (!statPath(pass.calls, pass.path, named, /*followLinks=*/true)) {
    return errno == ENOENT ? FileError::replacedDuringSave : errorFromErrno(errno);
  }
  return named.device == pass.file.status.device && named.inode == pass.file.status.inode
             ? FileError::none
             : FileError::replacedDuringSave;
}

// A failed write puts the old bytes back and flushes them before the journal goes; when even
// that fails, the journal stays for the next load.
FileResult undo(const Pass& pass, const JournalRecord& record, bool journalled, FileResult cause) {
  if (applyJournal(pass.calls, pass.file.descriptor.get(), record) != FileError::none) {
    return journalled ? FileError::saveUndoneAtNextLoad : cause;
  }
  if (journalled) {
    // The journal now holds what the file holds; should it stay, the next load changes nothing.
    removeJournal(pass.calls, pass.journal, pass.folder);
  }
  return cause;
}

// The new bytes stand once the journal's removal is flushed with its folder. `journalled` is
// cleared as soon as the journal is gone.
FileResult commit(const Pass& pass, bool& journalled) {
  if (!journalled) {
    return FileError::none;
  }
  if (!unlinkFile(pass.calls, pass.journal)) {
    return errorFromErrno(errno);
  }
  journalled = false;
  return syncFolder(pass.calls, pass.folder) ? FileError::none : errorFromErrno(errno);
}

// Everything a save does once its file is open and locked.
FileResult saveIntoOpenFile(Pass& pass, const PlanMaker& makePlan, const SaveGuards& guards,
                            SaveReport& report, bool& committed) {
  // A plan that cannot be made (a file of another kind now) needs no question first.
  const bool changed = hasChanged(pass, guards);
  WritePlan plan;
  if (!makePlan(pass.current, changed, plan)) {
    return FileError::refused;
  }
  if (changed && !(guards.saveChangedFile && guards.saveChangedFile())) {
    return FileError::declined;
  }
  if (guards.keepBackup && !pass.file.created) {
    if (const FileResult error =
            writeBackup(pass.calls, pass.path, pass.current, pass.file.status.mode);
        error != FileError::none) {
      return error;
    }
    report.backupWritten = true;
  }
  const JournalRecord record = journalOf(pass, plan);
  bool journalled = false;
  if (const FileResult error = writeJournalFirst(pass, record, journalled);
      error != FileError::none) {
    return error;
  }
  // From here on nothing allocates: a failure puts the old bytes back.
  FileResult error = writePlanned(pass, plan);
  if (error == FileError::none) {
    error = checkStillNamed(pass);
    if (error == FileError::replacedDuringSave) {
      // The journal belongs to a file no name shows; the new file at the path is left alone.
      removeJournal(pass.calls, pass.journal, pass.folder);
      return error;
    }
  }
  if (error == FileError::none) {
    error = commit(pass, journalled);
  }
  if (error != FileError::none) {
    // Also when the journal's removal failed: undone now, the file matches what is said.
    return undo(pass, record, journalled, error);
  }
  committed = true;
  return FileError::none;
}

}  // namespace

SaveReport applyWritePlan(std::string_view path, const PlanMaker& makePlan,
                          const SaveGuards& guards, FileCalls& calls) {
  SaveReport report;
  if (isBadFileName(path)) {
    report.error = FileError::badFileName;
    return report;
  }
  const HeldSignals held;
  try {
    Pass pass(calls, path);
    FileResult error = openForSave(pass, guards);
    bool committed = false;
    if (error == FileError::none) {
      error = lockAndRecover(pass, guards.bound);
      report.journal = pass.found;
    }
    if (error == FileError::none) {
      error = saveIntoOpenFile(pass, makePlan, guards, report, committed);
    }
    if (!pass.file.descriptor.close() && error == FileError::none) {
      // The data is on disk already; only the report can still tell of the failure.
      error = {FileError::savedButCloseFailed, errno};
    } else if (error != FileError::none && pass.file.created && !committed) {
      unlinkFile(calls, pass.path);  // created by this save, which did not go through
    }
    report.error = error;
  } catch (const std::bad_alloc&) {
    // Every allocation of a save comes before its first write into the file.
    report.error = FileError::outOfMemory;
  }
  return report;
}

FileResult readWholeFile(std::string_view path, LoadedBytes& loaded, const ReadBound& bound,
                         FileCalls& calls) {
  if (isBadFileName(path)) {
    return FileError::badFileName;
  }
  const HeldSignals held;
  try {
    Pass pass(calls, path);
    if (const FileResult error = openRegularFile(calls, pass.path, false, pass.file);
        error != FileError::none) {
      return error;
    }
    FileResult error = pass.file.writable ? lockAndRecover(pass, bound) : readCurrent(pass, bound);
    if (!pass.file.descriptor.close() && error == FileError::none) {
      error = errorFromErrno(errno);
    }
    if (error == FileError::none) {
      loaded.bytes = std::move(pass.current);
      loaded.journal = pass.found;
    }
    return error;
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  }
}

}  // namespace tarn
