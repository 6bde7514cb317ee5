#include "files/recovery.h"

#include <fcntl.h>

#include <cerrno>

#include "files/descriptor.h"
#include "files/side_names.h"
#include "files/writers.h"

namespace tarn {
namespace {

using namespace fileio;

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

// Reads the journal at `path` when it is to be trusted; `trusted` false otherwise (a link, a
// journal this user may not read, one that others could have written).
FileResult readTrusted(FileCalls& calls, const std::string& path, const OpenFile& file,
                       std::uint64_t mostFileBytes, std::vector<std::uint8_t>& bytes,
                       bool& trusted) {
  trusted = false;
  Descriptor journal(calls, openFile(calls, path, O_RDONLY | O_NOFOLLOW));
  if (!journal.valid()) {
    return errno == ENOENT || errno == ELOOP || errno == EACCES || errno == EPERM
               ? FileResult()
               : errorFromErrno(errno);
  }
  FileStatus status;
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

FileResult recoverOne(FileCalls& calls, const std::string& filePath, const std::string& path,
                      OpenFile& file, std::vector<std::uint8_t>& current,
                      std::uint64_t mostFileBytes, Recovery& recovery) {
  std::vector<std::uint8_t> bytes;
  bool trusted = false;
  if (const FileResult error = readTrusted(calls, path, file, mostFileBytes, bytes, trusted);
      error.failed()) {
    return error;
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
  if (const FileResult removed = removeJournal(calls, path, folderOf(filePath)); removed.failed()) {
    recovery.stale = removed;  // the file is as before the save; the journal stays in the way
  }
  return FileError::none;
}

}  // namespace

FileResult journalsBeside(FileCalls& calls, const std::string& filePath,
                          std::vector<std::string>& journals) {
  journals.clear();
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
                           const std::vector<std::string>& journals, OpenFile& file,
                           std::vector<std::uint8_t>& current, std::uint64_t mostFileBytes,
                           Recovery& recovery) {
  for (const std::string& journal : journals) {
    if (const FileResult error =
            recoverOne(calls, filePath, journal, file, current, mostFileBytes, recovery);
        error.failed()) {
      return error;
    }
  }
  return FileError::none;
}

}  // namespace tarn
