#include "files/safe_save.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <utility>

#include "files/file_io.h"
#include "files/held_signals.h"
#include "files/journal.h"

namespace tarn {
namespace {

using namespace fileio;

struct SavePaths {
  std::string file;
  std::string journal;
  std::string backup;
  std::string folder;
};

SavePaths pathsFor(std::string_view typed) {
  SavePaths paths;
  paths.file = hostPath(typed);
  paths.journal = paths.file + kJournalSuffix;
  paths.backup = paths.file + kBackupSuffix;
  paths.folder = folderOf(paths.file);
  return paths;
}

// Closes the descriptor when it is left by an exception (a question that ends the program, or
// an allocation that fails); the normal ways out close it themselves and check the result.
struct OpenDescriptor {
  FileCalls& calls;
  int descriptor = -1;
  ~OpenDescriptor() {
    if (descriptor >= 0) {
      closeFile(calls, descriptor);
    }
  }
  bool close() { return closeFile(calls, std::exchange(descriptor, -1)); }
};

FileError compareWithExpected(FileCalls& calls, const OpenFile& file,
                              const ExpectedContent& expected, bool& same) {
  same = file.length == expected.length;
  for (const FileBytes& range : expected.ranges) {
    if (!same) {
      break;
    }
    std::vector<std::uint8_t> now(range.bytes.size());
    if (const FileError error = readAt(calls, file.descriptor, range.offset, now);
        error != FileError::none) {
      return error;
    }
    same = now == range.bytes;
  }
  return FileError::none;
}

// NAME.bak, replaced whole, flushed with its folder. It gets the permissions of the file it keeps.
FileError writeBackup(FileCalls& calls, const SavePaths& paths, std::span<const std::uint8_t> bytes,
                      mode_t mode) {
  const int descriptor = openFile(calls, paths.backup, O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (descriptor < 0) {
    return errorFromErrno(errno);
  }
  FileError error = writeAt(calls, descriptor, 0, bytes);
  if (error == FileError::none && !syncFile(calls, descriptor)) {
    error = errorFromErrno(errno);
  }
  if (!closeFile(calls, descriptor) && error == FileError::none) {
    error = errorFromErrno(errno);
  }
  if (error == FileError::none && !syncFolder(calls, paths.folder)) {
    error = errorFromErrno(errno);
  }
  return error;
}

// The plan's own writes, flushed.
FileError writePlanned(FileCalls& calls, const OpenFile& file, const WritePlan& plan) {
  if (file.length < plan.extendTo) {
    if (const int error = allocateFile(calls, file.descriptor, plan.extendTo); error != 0) {
      return errorFromErrno(error);
    }
  }
  for (const FileBytes& range : plan.ranges) {
    if (const FileError error = writeAt(calls, file.descriptor, range.offset, range.bytes);
        error != FileError::none) {
      return error;
    }
  }
  if (plan.cutTo && !truncateFile(calls, file.descriptor, *plan.cutTo)) {
    return errorFromErrno(errno);
  }
  return syncFile(calls, file.descriptor) ? FileError::none : errorFromErrno(errno);
}

// Everything a save does once its file is open, up to the folder's flush after the journal's
// removal. `committed` is set once the journal is gone and the new bytes stand.
FileError saveIntoOpenFile(FileCalls& calls, const SavePaths& paths, OpenFile& file,
                           const WritePlan& plan, const SaveGuards& guards, SaveReport& report,
                           bool& committed) {
  if (!file.writable) {
    return errorFromErrno(file.writeRefusal);
  }
  if (const FileError error = lockFile(calls, file.descriptor); error != FileError::none) {
    return error;
  }
  // A journal found now is one a load has not seen yet: the old bytes it holds go back first,
  // so that this save starts from a whole file. Beside a file this save created it is stale.
  JournalRecovery recovery;
  if (const FileError error =
          recoverJournal(calls, paths.journal, paths.folder, file.created ? -1 : file.descriptor,
                         paths.file, recovery);
      error != FileError::none) {
    return error;
  }
  if (recovery.rolledBack) {
    if (const FileError error = refreshLength(calls, file); error != FileError::none) {
      return error;
    }
  }
  if (guards.expected && !file.created) {
    bool same = true;
    if (const FileError error = compareWithExpected(calls, file, *guards.expected, same);
        error != FileError::none) {
      return error;
    }
    if (!same && !(guards.saveChangedFile && guards.saveChangedFile())) {
      return FileError::declined;
    }
  }
  if (guards.backup) {
    if (const FileError error = writeBackup(calls, paths, *guards.backup, file.mode);
        error != FileError::none) {
      return error;
    }
    report.backupWritten = true;
  }

  // The old bytes of every range, and the old length, kept in memory to undo a failed write and
  // in the journal to undo a kill or a power cut. A file this save created has no old bytes: a
  // failure removes it again.
  JournalRecord journal;
  if (!file.created) {
    journal.oldLength = file.length;
  }
  for (const FileBytes& range : plan.ranges) {
    FileBytes old{range.offset, std::vector<std::uint8_t>(range.bytes.size())};
    if (const FileError error = readAt(calls, file.descriptor, range.offset, old.bytes);
        error != FileError::none) {
      return error;
    }
    journal.oldBytes.push_back(std::move(old));
  }
  // A folder that lets this user write the file but create nothing beside it cannot hold a
  // journal: such a file is saved as before journals, undone in memory on a failure.
  bool journalled = false;
  if (!file.created) {
    const std::vector<std::uint8_t> encoded = encodeJournal(journal);
    bool folderRefused = false;
    if (const FileError error =
            writeJournal(calls, paths.journal, paths.folder, encoded, folderRefused);
        error != FileError::none && !folderRefused) {
      // The file is untouched; a journal left half-written is never taken for a committed one.
      unlinkFile(calls, paths.journal);
      return error;
    }
    journalled = !folderRefused;
  }

  // From here on a failure puts the old bytes back, and the journal is the fallback if even
  // that fails.
  FileError error = writePlanned(calls, file, plan);
  if (error == FileError::none && journalled && !unlinkFile(calls, paths.journal)) {
    error = errorFromErrno(errno);
  }
  if (error != FileError::none) {
    if (applyJournal(calls, file.descriptor, journal) != FileError::none) {
      return journalled ? FileError::saveUndoneAtNextLoad : error;
    }
    if (journalled) {
      // The journal now holds what the file holds; should it stay, the next load changes nothing.
      removeJournal(calls, paths.journal, paths.folder);
    }
    return error;
  }
  if (!journalled) {
    committed = true;
    return FileError::none;
  }
  committed = true;
  return syncFolder(calls, paths.folder) ? FileError::none : errorFromErrno(errno);
}

}  // namespace

SaveReport applyWritePlan(std::string_view path, const WritePlan& plan, const SaveGuards& guards,
                          FileCalls& calls) {
  SaveReport report;
  if (isBadFileName(path)) {
    report.error = FileError::badFileName;
    return report;
  }
  const HeldSignals held;
  OpenDescriptor open{calls};
  try {
    const SavePaths paths = pathsFor(path);
    OpenFile file;
    // A file that tarn read and that is gone now has changed as much as a file can: asked first.
    FileError error = openRegularFile(calls, paths.file, guards.expected == nullptr, file);
    if (error == FileError::fileNotFound && guards.expected) {
      if (!(guards.saveChangedFile && guards.saveChangedFile())) {
        report.error = FileError::declined;
        return report;
      }
      error = openRegularFile(calls, paths.file, true, file);
    }
    if (error != FileError::none) {
      if (file.created) {
        unlinkFile(calls, paths.file);  // created, then found unusable
      }
      report.error = error;
      return report;
    }
    open.descriptor = file.descriptor;
    bool committed = false;
    error = saveIntoOpenFile(calls, paths, file, plan, guards, report, committed);
    if (!open.close() && error == FileError::none) {
      // The data is on disk already; only the report can still tell of the failure.
      error = errorFromErrno(errno);
    } else if (error != FileError::none && file.created && !committed) {
      unlinkFile(calls, paths.file);
    }
    report.error = error;
  } catch (const std::bad_alloc&) {
    // Every allocation of a save comes before its first write into the file.
    report.error = FileError::outOfMemory;
  }
  return report;
}

namespace {

// The file's bytes, in two reads when `bound` looks at its head first.
FileError readBounded(FileCalls& calls, const OpenFile& file, const ReadBound& bound,
                      std::vector<std::uint8_t>& bytes) {
  const auto length = static_cast<std::uint64_t>(file.length);
  std::size_t done = 0;
  if (bound.refusal != nullptr) {
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, bound.headSize)));
    if (const FileError error = readAt(calls, file.descriptor, 0, bytes);
        error != FileError::none) {
      return error;
    }
    if (const FileError refusal = bound.refusal(bytes, length); refusal != FileError::none) {
      return refusal;
    }
    done = bytes.size();
  }
  bytes.resize(static_cast<std::size_t>(length));
  return readAt(calls, file.descriptor, static_cast<off_t>(done), std::span(bytes).subspan(done));
}

}  // namespace

FileError readWholeFile(std::string_view path, LoadedBytes& loaded, const ReadBound& bound,
                        FileCalls& calls) {
  if (isBadFileName(path)) {
    return FileError::badFileName;
  }
  const HeldSignals held;
  OpenDescriptor open{calls};
  try {
    const SavePaths paths = pathsFor(path);
    OpenFile file;
    if (const FileError error = openRegularFile(calls, paths.file, false, file);
        error != FileError::none) {
      return error;
    }
    open.descriptor = file.descriptor;
    // Only a run that may write the file can roll a journal back into it; the lock keeps the
    // load out of another run's save.
    JournalRecovery recovery;
    if (file.writable) {
      if (const FileError error = lockFile(calls, file.descriptor); error != FileError::none) {
        return error;
      }
      if (const FileError error = recoverJournal(calls, paths.journal, paths.folder,
                                                 file.descriptor, paths.file, recovery);
          error != FileError::none) {
        return error;
      }
    }
    if (recovery.fileRemoved) {
      open.close();
      return FileError::fileNotFound;
    }
    if (recovery.rolledBack) {
      if (const FileError error = refreshLength(calls, file); error != FileError::none) {
        return error;
      }
    }
    std::vector<std::uint8_t> bytes;
    FileError error = readBounded(calls, file, bound, bytes);
    if (!open.close() && error == FileError::none) {
      error = errorFromErrno(errno);
    }
    if (error == FileError::none) {
      loaded.bytes = std::move(bytes);
      loaded.saveUndone = recovery.rolledBack;
    }
    return error;
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  }
}

}  // namespace tarn
