// The safe save, stage by stage in the manner of SQLite's pager (SaveStage in safe_save.h names
// the stages and their invariants): each step below is one short function over the save under
// way, which moves it to its stage, and applyWritePlan calls them in order.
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
#include "files/lock_file.h"
#include "files/recovery.h"
#include "files/side_names.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr int kNameTries = 16;

// One save or load under way: what its steps share.
struct Pass {
  Pass(FileCalls& calls, std::string_view path)
      : calls(calls),
        path(path),
        journal(sideName(path, kJournalSuffix)),
        folder(folderOf(path)),
        lockPath(lockPathOf(this->path)),
        file(calls) {}
  ~Pass() {
    file.descriptor.close();
    releaseLock(calls, lockPath, lock);
  }
  FileCalls& calls;
  const std::string path;
  std::string journal;  // where this save's journal goes
  const std::string folder;
  const std::string lockPath;  // made at the start: a destructor allocates nothing
  OpenFile file;
  SaveStage stage = SaveStage::idle;
  LockKind lock = LockKind::none;
  std::vector<std::uint8_t> current;  // the file's bytes, read under the lock
  Recovery recovery;
};

// The file's bytes, in two reads when `bound` looks at its head first.
FileResult readCurrent(Pass& pass, const ReadBound& bound) {
  const auto length = static_cast<std::uint64_t>(pass.file.status.length);
  std::vector<std::uint8_t>& bytes = pass.current;
  std::size_t done = 0;
  if (bound.refuses) {
    bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(length, bound.headSize)), 0);
    if (const FileResult error = readAt(pass.calls, pass.file.descriptor.get(), 0, bytes);
        error.failed()) {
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

// Applies the bound to bytes already read whole.
FileResult judgeCurrent(const Pass& pass, const ReadBound& bound) {
  if (bound.refuses &&
      bound.refuses(std::span(pass.current).first(std::min(pass.current.size(), bound.headSize)),
                    pass.current.size())) {
    return FileError::refused;
  }
  return FileError::none;
}

// Undoes an interrupted save before `bound` judges the file: half-written, it may no longer look
// like a file of its kind. A file beyond kMostFileBytes holds no save's bytes to undo. Only a run
// that holds the file's lock rolls a journal back into it; one that cannot write the file undoes
// the save in what it read alone. Reaches `read`.
FileResult recoverAndRead(Pass& pass, const ReadBound& bound) {
  if (pass.file.writable) {
    if (const FileResult error = takeLock(pass.calls, pass.path, pass.file, pass.lock);
        error.failed()) {
      return error;
    }
    pass.stage = SaveStage::locked;
  }
  std::vector<std::string> journals;
  std::vector<std::string> marks;
  if (const FileResult error = journalsBeside(pass.calls, pass.path, journals, marks);
      error.failed()) {
    return error;
  }
  if (journals.empty() && marks.empty()) {
    pass.stage = SaveStage::read;
    return readCurrent(pass, bound);
  }
  if (const FileResult error = readCurrent(pass, ReadBound{}); error.failed()) {
    return error == FileError::tooLarge ? readCurrent(pass, bound) : error;
  }
  if (const FileResult error = recoverJournals(pass.calls, pass.path, journals, marks, pass.file,
                                               pass.current, kMostFileBytes, pass.recovery);
      error.failed()) {
    return error;
  }
  pass.stage = SaveStage::read;
  return judgeCurrent(pass, bound);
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
  if (!error.failed() && !pass.file.writable) {
    error = errorFromErrno(pass.file.writeRefusal);
  }
  if (!error.failed()) {
    pass.stage = SaveStage::opened;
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

// The journal goes to disk before the first write, at NAME.tarn-journal, or where another user's
// file holds that name, at a name nobody can take first (which the next load finds by listing the
// folder). A file this save created has no old bytes: a failure removes it again. A folder that
// lets this user write the file but create nothing beside it cannot hold a journal: such a file
// is saved as before journals, undone from memory. Reaches `journalled` when a journal is made.
FileResult writeJournalFirst(Pass& pass, const JournalRecord& record) {
  if (pass.file.created) {
    return FileError::none;
  }
  const std::vector<std::uint8_t> encoded = encodeJournal(record);
  FileResult error = writeJournal(pass.calls, pass.journal, pass.folder, encoded, pass.file);
  for (int attempt = 0; error.hostError == EEXIST && attempt < kNameTries &&
                        taggedJournalFindable(pass.calls, pass.path);
       ++attempt) {
    pass.journal = taggedSideName(pass.path, kJournalSuffix);
    error = writeJournal(pass.calls, pass.journal, pass.folder, encoded, pass.file);
  }
  if (error.failed()) {
    if (isCreateRefusal(error)) {
      return FileError::none;
    }
    // A journal left half-written is never taken for a committed one; one in the way (another
    // user's) stays.
    if (error.hostError != EEXIST) {
      unlinkFile(pass.calls, pass.journal);
    }
    return error;
  }
  pass.stage = SaveStage::journalled;
  return FileError::none;
}

// The plan's own writes, flushed. Reaches `written`.
FileResult writePlanned(Pass& pass, const WritePlan& plan) {
  pass.stage = SaveStage::writing;
  const int descriptor = pass.file.descriptor.get();
  if (pass.file.status.length < plan.extendTo) {
    if (const int error = allocateFile(pass.calls, descriptor, plan.extendTo); error != 0) {
      return errorFromErrno(error);
    }
  }
  for (const FileBytes& range : plan.ranges) {
    if (const FileResult error = writeAt(pass.calls, descriptor, range.offset, range.bytes);
        error.failed()) {
      return error;
    }
  }
  if (plan.cutTo && !truncateFile(pass.calls, descriptor, *plan.cutTo)) {
    return errorFromErrno(errno);
  }
  if (!syncFile(pass.calls, descriptor)) {
    return errorFromErrno(errno);
  }
  pass.stage = SaveStage::written;
  return FileError::none;
}

// An emulator may have put a new file at the path (a rename over it) while the old one was
// written: the edits are then in a file that no name shows.
FileResult checkStillNamed(const Pass& pass) {
  FileStatus named;
  if (!statPath(pass.calls, pass.path, named, /*followLinks=*/true)) {
    return errno == ENOENT ? FileResult(FileError::replacedDuringSave) : errorFromErrno(errno);
  }
  return named.device == pass.file.status.device && named.inode == pass.file.status.inode
             ? FileResult()
             : FileResult(FileError::replacedDuringSave);
}

// A failed write puts the old bytes back and flushes them before the journal goes; when even
// that fails, the journal stays for the next load.
FileResult undo(const Pass& pass, const JournalRecord& record, bool hadJournal, FileResult cause) {
  if (applyJournal(pass.calls, pass.file.descriptor.get(), record).failed()) {
    return hadJournal ? FileResult(FileError::saveUndoneAtNextLoad) : cause;
  }
  if (hadJournal) {
    // The journal now holds what the file holds; should it stay, the next load changes nothing.
    removeJournal(pass.calls, pass.journal, pass.folder);
  }
  return cause;
}

// The new bytes stand once the journal's removal is flushed with its folder. Reaches `committed`.
FileResult commit(Pass& pass, bool hadJournal) {
  if (hadJournal) {
    if (!unlinkFile(pass.calls, pass.journal)) {
      return errorFromErrno(errno);
    }
    pass.stage = SaveStage::committed;
    if (!syncFolder(pass.calls, pass.folder)) {
      return errorFromErrno(errno);
    }
  }
  pass.stage = SaveStage::committed;
  return FileError::none;
}

// Reads the new bytes back, in one read from the start of the file to the end of its last range:
// with no lock on the file system, another program's write would show here. Reaches `verified`.
FileResult verify(Pass& pass, const JournalRecord& record) {
  FileStatus now;
  if (const FileResult error = statFile(pass.calls, pass.file.descriptor.get(), now);
      error.failed()) {
    return error;
  }
  if (now.length != record.newLength) {
    return FileError::notHeldAfterSave;
  }
  // `current` is the read's buffer, reserved before the journal for the new length.
  std::size_t end = 0;
  for (const JournalRange& range : record.ranges) {
    end = std::max(end, static_cast<std::size_t>(range.offset) + range.newBytes.size());
  }
  pass.current.resize(std::min(end, static_cast<std::size_t>(record.newLength)));
  if (const FileResult error = readAt(pass.calls, pass.file.descriptor.get(), 0, pass.current);
      error.failed()) {
    return error;
  }
  for (const JournalRange& range : record.ranges) {
    for (std::size_t index = 0; index < range.newBytes.size(); ++index) {
      const std::size_t at = static_cast<std::size_t>(range.offset) + index;
      if (at < pass.current.size() && pass.current[at] != range.newBytes[index]) {
        return FileError::notHeldAfterSave;
      }
    }
  }
  pass.stage = SaveStage::verified;
  return FileError::none;
}

// Everything a save does once its file is open, locked and read.
FileResult saveIntoOpenFile(Pass& pass, const PlanMaker& makePlan, const SaveGuards& guards,
                            SaveReport& report) {
  if (pass.recovery.stale.failed()) {
    return pass.recovery.stale;  // an undone save's journal stays in the way of this one
  }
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
            writeBackup(pass.calls, pass.path, pass.current, pass.file.status.mode, report.backup);
        error.failed()) {
      return error;
    }
    report.backupWritten = true;
  }
  pass.stage = SaveStage::backedUp;
  const JournalRecord record = journalOf(pass, plan);
  pass.current.reserve(static_cast<std::size_t>(record.newLength));
  if (const FileResult error = writeJournalFirst(pass, record); error.failed()) {
    return error;
  }
  // From here on nothing allocates: a failure puts the old bytes back.
  const bool hadJournal = pass.stage == SaveStage::journalled;
  FileResult error = writePlanned(pass, plan);
  if (!error.failed()) {
    error = checkStillNamed(pass);
    if (error == FileError::replacedDuringSave) {
      // The journal belongs to a file no name shows; the new file at the path is left alone.
      removeJournal(pass.calls, pass.journal, pass.folder);
      return error;
    }
  }
  if (!error.failed()) {
    error = commit(pass, hadJournal);
  }
  if (error.failed() && pass.stage < SaveStage::committed) {
    return undo(pass, record, hadJournal, error);
  }
  if (error.failed()) {
    // The journal is gone but its removal may not be flushed: undone now, the file matches what
    // is said whichever way a power cut goes.
    return undo(pass, record, false, error);
  }
  return verify(pass, record);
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
    if (!error.failed()) {
      error = recoverAndRead(pass, guards.bound);
      report.journal = pass.recovery.outcome;
      report.lockFileUsed = pass.lock == LockKind::lockFile;
    }
    if (!error.failed()) {
      error = saveIntoOpenFile(pass, makePlan, guards, report);
    }
    const bool saved = pass.stage >= SaveStage::committed;
    if (!pass.file.descriptor.close() && !error.failed()) {
      // The data is on disk already; only the report can still tell of the failure.
      error = {FileError::savedButCloseFailed, errno};
    } else if (error.failed() && pass.file.created && !saved) {
      unlinkFile(calls, pass.path);  // created by this save, which did not go through
    }
    report.reached = pass.stage;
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
        error.failed()) {
      return error;
    }
    FileResult error = recoverAndRead(pass, bound);
    if (!pass.file.descriptor.close() && !error.failed()) {
      error = errorFromErrno(errno);
    }
    if (!error.failed()) {
      loaded.bytes = std::move(pass.current);
      loaded.journal = pass.recovery.outcome;
      loaded.lockFileUsed = pass.lock == LockKind::lockFile;
    }
    return error;
  } catch (const std::bad_alloc&) {
    return FileError::outOfMemory;
  }
}

}  // namespace tarn
