#include "files/recovery.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/descriptor.h"
#include "files/side_names.h"
#include "files/undone_mark.h"
#include "files/writers.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr int kNameTries = 16;

// The folder part of `path`, as the names of its entries are joined to it.
std::string folderPrefix(const std::string& path) {
  return path.substr(0, path.size() - entryName(path).size());
}

// Renames a journal out of the way of later saves, leaving the file as it is; a load that may
// not write leaves even the journal as it is.
JournalOutcome setAside(FileCalls& calls, const std::string& journal, const std::string& filePath,
                        bool writable) {
  if (!writable || !renameFile(calls, journal, sideName(filePath, kKeptJournalSuffix))) {
    return JournalOutcome::leftAlone;
  }
  syncFolder(calls, folderOf(filePath));
  return JournalOutcome::keptAside;
}

// What the load tells: an undone save before a journal set aside.
void note(Recovery& recovery, JournalOutcome outcome) {
  if (recovery.outcome == JournalOutcome::none || outcome == JournalOutcome::rolledBack ||
      outcome == JournalOutcome::shownAsBefore) {
    recovery.outcome = outcome;
  }
}

// What one load found beside the file: the marks of undone journals that stay, and whether it
// saw every journal (so that a mark that names none of them names nothing any more).
struct Beside {
  std::vector<std::pair<std::string, JournalIdentity>> marks;
  std::vector<FileStatus> seen;
  bool sawAll = true;
};

// Reads the journal (or mark) at `path` when it is to be trusted; `trusted` false otherwise (a
// link, a journal this user may not read, one that others could have written).
FileResult readTrusted(FileCalls& calls, const std::string& path, const OpenFile& file,
                       std::uint64_t mostFileBytes, std::vector<std::uint8_t>& bytes,
                       FileStatus& status, bool& trusted) {
  trusted = false;
  Descriptor journal(calls, openFile(calls, path, O_RDONLY | O_NOFOLLOW));
  if (!journal.valid()) {
    return errno == ENOENT || errno == ELOOP || errno == EACCES || errno == EPERM
               ? FileResult()
               : errorFromErrno(errno);
  }
  if (const FileResult error = statFile(calls, journal.get(), status); error.failed()) {
    return error;
  }
  trusted = isTrustedBeside(calls, journal.get(), status, file, mostFileBytes);
  if (!trusted) {
    return FileError::none;
  }
  bytes.resize(static_cast<std::size_t>(status.length));
  return readAt(calls, journal.get(), 0, bytes);
}

// The trusted marks among `names`.
Beside marksAmong(FileCalls& calls, const std::vector<std::string>& names, const OpenFile& file) {
  Beside beside;
  for (const std::string& path : names) {
    std::vector<std::uint8_t> bytes;
    FileStatus status;
    bool trusted = false;
    JournalIdentity named;
    if (!readTrusted(calls, path, file, 0, bytes, status, trusted).failed() && trusted &&
        decodeMark(bytes, named)) {
      beside.marks.emplace_back(path, named);
    }
  }
  return beside;
}

bool isMarked(const Beside& beside, const JournalIdentity& journal) {
  return std::any_of(beside.marks.begin(), beside.marks.end(),
                     [&](const auto& mark) { return mark.second == journal; });
}

// Leaves a mark that names the undone `journal`, which stays, at a name nobody can take first.
bool markUndone(FileCalls& calls, const std::string& filePath, const OpenFile& file,
                const JournalIdentity& journal) {
  if (!taggedJournalFindable(calls, filePath)) {
    return false;
  }
  const std::vector<std::uint8_t> encoded = encodeMark(journal);
  FileResult error = FileError::fileNotFound;
  for (int attempt = 0; attempt < kNameTries && (attempt == 0 || error.hostError == EEXIST);
       ++attempt) {
    error = writeJournal(calls, taggedSideName(filePath, kUndoneSuffix), folderOf(filePath),
                         encoded, file);
  }
  return !error.failed();
}

FileResult recoverOne(FileCalls& calls, const std::string& filePath, const std::string& path,
                      OpenFile& file, std::vector<std::uint8_t>& current,
                      std::uint64_t mostFileBytes, Beside& beside, Recovery& recovery) {
  std::vector<std::uint8_t> bytes;
  FileStatus status;
  bool trusted = false;
  if (const FileResult error =
          readTrusted(calls, path, file, mostFileBytes, bytes, status, trusted);
      error.failed()) {
    return error;
  }
  if (status.inode == 0) {  // not opened (every file has an inode): a mark may name it
    beside.sawAll = false;
  } else {
    beside.seen.push_back(status);
  }
  const JournalIdentity identity = identityOf(status, bytes);
  if (trusted && isMarked(beside, identity)) {
    // Undone by an earlier load: the file has been saved since, perhaps with its new bytes.
    if (file.writable && !removeJournal(calls, path, folderOf(filePath)).failed()) {
      beside.seen.pop_back();  // its mark names nothing now
    }
    return FileError::none;
  }
  JournalRecord record;
  const JournalState state =
      trusted ? decodeJournal(bytes, mostFileBytes, record) : JournalState::foreign;
  if (trusted && (bytes.empty() || state == JournalState::unfinished)) {
    // Its save never wrote the file (or a later load emptied it): nothing to undo or tell.
    if (file.writable) {
      removeJournal(calls, path, folderOf(filePath));
    }
    return FileError::none;
  }
  if (state == JournalState::foreign || record.device != file.status.device ||
      record.inode != file.status.inode || !holdsOldOrNew(record, current)) {
    note(recovery, setAside(calls, path, filePath, file.writable));
    return FileError::none;
  }
  if (!file.writable) {
    applyInMemory(record, current);
    note(recovery, JournalOutcome::shownAsBefore);
    return FileError::none;
  }
  if (const FileResult error = applyJournal(calls, file.descriptor.get(), record); error.failed()) {
    return error;
  }
  applyInMemory(record, current);
  note(recovery, JournalOutcome::rolledBack);
  if (const FileResult error = refreshLength(calls, file); error.failed()) {
    return error;
  }
  if (const FileResult removed = removeJournal(calls, path, folderOf(filePath));
      removed.failed() && !markUndone(calls, filePath, file, identity)) {
    recovery.stale = removed;  // the file is as before the save; the journal stays in the way
  }
  return FileError::none;
}

}  // namespace

FileResult journalsBeside(FileCalls& calls, const std::string& filePath,
                          std::vector<std::string>& journals, std::vector<std::string>& marks) {
  journals.clear();
  marks.clear();
  const std::string usual = sideName(filePath, kJournalSuffix);
  FileStatus status;
  if (statPath(calls, usual, status, /*followLinks=*/false)) {
    journals.push_back(usual);
  } else if (errno != ENOENT) {
    return errorFromErrno(errno);
  }
  std::vector<std::string> names;
  if (calls.listFolder(folderOf(filePath).c_str(), names) == 0) {
    for (const std::string& name : names) {
      if (isTaggedSideName(filePath, kJournalSuffix, name)) {
        journals.push_back(folderPrefix(filePath) + name);
      } else if (isTaggedSideName(filePath, kUndoneSuffix, name)) {
        marks.push_back(folderPrefix(filePath) + name);
      }
    }
  }
  return FileError::none;
}

bool taggedJournalFindable(FileCalls& calls, const std::string& filePath) {
  std::vector<std::string> names;
  return calls.listFolder(folderOf(filePath).c_str(), names) == 0;
}

bool isTrustedBeside(FileCalls& calls, int sideDescriptor, const FileStatus& side,
                     const OpenFile& file, std::uint64_t mostBytes) {
  if (!side.regular || side.links != 1 ||
      static_cast<std::uint64_t>(side.length) > mostJournalBytes(mostBytes)) {
    return false;
  }
  Writers ofFile;
  Writers ofSide;
  if (calls.writers(file.descriptor.get(), file.status, ofFile) != 0 ||
      calls.writers(sideDescriptor, side, ofSide) != 0) {
    return false;
  }
  return (side.owner == file.status.owner || mayWrite(calls, ofFile, side.owner)) &&
         writersWithin(calls, ofSide, ofFile);
}

FileResult recoverJournals(FileCalls& calls, const std::string& filePath,
                           const std::vector<std::string>& journals,
                           const std::vector<std::string>& marks, OpenFile& file,
                           std::vector<std::uint8_t>& current, std::uint64_t mostFileBytes,
                           Recovery& recovery) {
  Beside beside = marksAmong(calls, marks, file);
  for (const std::string& journal : journals) {
    if (const FileResult error =
            recoverOne(calls, filePath, journal, file, current, mostFileBytes, beside, recovery);
        error.failed()) {
      return error;
    }
  }
  // A mark whose journal is gone names nothing: removed where this user may.
  for (const auto& mark : beside.marks) {
    if (file.writable && beside.sawAll &&
        std::none_of(beside.seen.begin(), beside.seen.end(),
                     [&](const FileStatus& seen) { return sameEntry(mark.second, seen); })) {
      removeJournal(calls, mark.first, folderOf(filePath));
    }
  }
  return FileError::none;
}

}  // namespace tarn
