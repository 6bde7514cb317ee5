#include "files/lock_file.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "files/descriptor.h"
#include "files/journal.h"
#include "files/recovery.h"
#include "files/side_names.h"

namespace tarn {
namespace {

using namespace fileio;

constexpr std::size_t kLongestOwner = 300;  // "PID HOST", with the longest host name
// Another run holds the host's lock for one load or save, milliseconds: a lock still held after
// this is a run that does not let go.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// A lock file is named by its run at once; one still empty after this long lost its run before.
constexpr std::int64_t kUnnamedLockSeconds = 10;

bool isUnsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP;
}

// The run that the lock file at `path` names, read through a new open of the path, when it is
// trusted beside `file`; empty otherwise. `ended`: that run has ended (a lock file that names
// nobody counts as one whose run ended once it is old: its run was killed before naming itself).
std::string ownerOf(FileCalls& calls, const std::string& path, const OpenFile& file, bool& ended) {
  ended = false;
  Descriptor lock(calls, openFile(calls, path, O_RDONLY | O_NOFOLLOW));
  FileStatus status;
  if (!lock.valid() || statFile(calls, lock.get(), status).failed() ||
      !isTrustedBeside(calls, lock.get(), status, file, 0)) {
    return "";
  }
  if (status.length == 0) {
    ended = status.modified != 0 && std::time(nullptr) - status.modified > kUnnamedLockSeconds;
    return "";
  }
  std::array<std::uint8_t, kLongestOwner> bytes{};
  const auto length = std::min<std::size_t>(static_cast<std::size_t>(status.length), bytes.size());
  if (readAt(calls, lock.get(), 0, std::span(bytes).first(length)).failed()) {
    return "";
  }
  std::string owner(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
  ended = calls.lockOwnerGone(owner);
  return owner;
}

// Whether the lock file at `path` names a run that has ended. A run that ends releases its lock
// file, and another may make a new one at once: so the path is read again, and the lock file is
// stale only when it still names the same ended run.
bool isStale(FileCalls& calls, const std::string& path, const OpenFile& file) {
  bool ended = false;
  const std::string owner = ownerOf(calls, path, file, ended);
  if (!ended) {
    return false;
  }
  bool endedAgain = false;
  return ownerOf(calls, path, file, endedAgain) == owner && endedAgain;
}

// Makes the lock file, naming this run, flushed so that a run after a power cut reads who held it.
FileResult makeLockFile(FileCalls& calls, const std::string& path, const Descriptor& lock) {
  const std::string owner = calls.lockOwner();
  FileResult error =
      writeAt(calls, lock.get(), 0,
              std::span(reinterpret_cast<const std::uint8_t*>(owner.data()), owner.size()));
  if (!error.failed() && !syncFile(calls, lock.get())) {
    error = errorFromErrno(errno);
  }
  if (error.failed()) {
    unlinkFile(calls, path);
  }
  return error;
}

}  // namespace

FileResult takeLock(FileCalls& calls, const std::string& filePath, const OpenFile& file,
                    LockKind& kind) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (calls.lock(file.descriptor.get()) == 0) {
      kind = LockKind::host;
      return FileError::none;
    }
    if (errno == EAGAIN || errno == EACCES) {
      // Another run holds it: two loads, or a load beside a save, wait for each other.
      if (std::chrono::steady_clock::now() >= deadline) {
        return {FileError::permissionDenied, errno};
      }
      std::this_thread::sleep_for(kLockRetry);
      continue;
    }
    if (errno != EINTR) {
      if (!isUnsupported(errno)) {
        return errorFromErrno(errno);
      }
      break;
    }
  }
  const std::string path = lockPathOf(filePath);
  // A second try after a stale lock file is removed; a run that took it meanwhile wins.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Descriptor lock(calls, openFile(calls, path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW,
                                          file.status.mode & 0644));
    if (lock.valid()) {
      const FileResult made = makeLockFile(calls, path, lock);
      kind = made.failed() ? LockKind::none : LockKind::lockFile;
      return made;
    }
    if (errno != EEXIST) {
      const FileResult error = errorFromErrno(errno);
      if (isCreateRefusal(error)) {
        kind = LockKind::unlocked;  // a folder that takes no file beside: as without locks
        return FileError::none;
      }
      return error;
    }
    if (!isStale(calls, path, file)) {
      break;
    }
    unlinkFile(calls, path);
  }
  return {FileError::permissionDenied, EAGAIN};
}

std::string lockPathOf(const std::string& filePath) { return sideName(filePath, kLockSuffix); }

void releaseLock(FileCalls& calls, const std::string& lockPath, LockKind kind) {
  if (kind == LockKind::lockFile) {
    unlinkFile(calls, lockPath);
  }
}

}  // namespace tarn
