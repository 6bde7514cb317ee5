/*
 * Passes file calls on to the host while counting them, stops the program at a chosen call, and
 * can then rewrite the disk as a power cut would leave it. The calls that pass through next() fail
 * with EIO once the crash has come. Successful changes are queued under the file's path, which
 * open stored for the descriptor. A sync of a file turns its queue into flushed bytes, and a sync
 * of a folder settles the names in it. cut comes last and rebuilds each tracked file from those
 * records.
 */
#include "support/crash_file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/test_files.h"

namespace tarn::testing {
namespace {

bool existsNow(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// True for direct children only: "/a/b" is in "/a", but "/a/b/c" and "/ab" are not. The comparison
// is of text, so a file and its folder must be spelled the same way.
bool inFolder(const std::string& path, const std::string& folder) {
  std::string prefix = folder;
  if (!prefix.empty() && prefix.back() != '/') {
    prefix += '/';
  }
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
         path.find('/', prefix.size()) == std::string::npos;
}

// Writing past the end fills the gap with zeros, as a real file does: 2 bytes at offset 6 of a
// 4-byte file give 8 bytes, with bytes 4 and 5 zero. The offset must not be negative here; cut
// handles those entries itself.
void apply(std::vector<std::uint8_t>& bytes, off_t offset, const std::vector<std::uint8_t>& data,
           bool isLength) {
  const auto at = static_cast<std::size_t>(offset);
  if (isLength) {
    bytes.resize(at);
    return;
  }
  if (bytes.size() < at + data.size()) {
    bytes.resize(at + data.size());
  }
  std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// With crashAt_ 3, calls 1 and 2 reach the host and call 3 throws before it does. Call 4 does not
// throw, because the count has moved past, but crashed() stays true and the caller gets an error.
void CrashingFileCalls::next() {
  if (++made_ == crashAt_) {
    throw SimulatedCrash{made_};
  }
}

// The first sight of a path takes its starting state from the disk and later calls leave the
// record alone, so this has to run before the host changes the file.
CrashingFileCalls::Tracked& CrashingFileCalls::track(const std::string& path) {
  auto [entry, added] = files_.try_emplace(path);
  if (added && existsNow(path)) {
    // What was there before the program began is on the disk.
    entry->second.existsOnDisk = true;
    entry->second.flushed = readBytes(path);
  }
  return entry->second;
}

int CrashingFileCalls::open(const char* path, int flags, mode_t mode) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  const bool folder = (flags & O_DIRECTORY) != 0;
  if (!folder) {
    // Opening may create or empty the file, so its earlier state is recorded first.
    track(path);
  }
  const int descriptor = host_.open(path, flags, mode);
  if (descriptor >= 0) {
    paths_[descriptor] = path;
    folders_[descriptor] = folder;
    if (!folder && (flags & O_TRUNC) != 0) {
      files_[path].unflushed.push_back({0, {}});
    }
  }
  return descriptor;
}

int CrashingFileCalls::status(int descriptor, FileStatus& status) {
  next();
  return crashed() ? (errno = EIO, -1) : host_.status(descriptor, status);
}

ssize_t CrashingFileCalls::pread(int descriptor, void* bytes, std::size_t count, off_t offset) {
  next();
  return crashed() ? (errno = EIO, -1) : host_.pread(descriptor, bytes, count, offset);
}

ssize_t CrashingFileCalls::pwrite(int descriptor, const void* bytes, std::size_t count,
                                  off_t offset) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  // The host may write less than asked, and just the part it reports is queued: 60 of 100 bytes
  // leave a change of 60.
  const ssize_t written = host_.pwrite(descriptor, bytes, count, offset);
  if (written > 0) {
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    files_[paths_[descriptor]].unflushed.push_back({offset, {first, first + written}});
  }
  return written;
}

int CrashingFileCalls::allocate(int descriptor, off_t length) {
  next();
  if (crashed()) {
    // The error number is the return value here, not errno.
    return EIO;
  }
  const int error = host_.allocate(descriptor, length);
  // The negative sign tells an allocation from a truncation: -4096 means "at least 4096 bytes
  // long", whereas 4096 with no bytes means "exactly that long".
  if (error == 0) {
    // The allocation fills the file up to `length` with zeros where it was shorter.
    files_[paths_[descriptor]].unflushed.push_back({-length, {}});
  }
  return error;
}

int CrashingFileCalls::truncate(int descriptor, off_t length) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  const int result = host_.truncate(descriptor, length);
  if (result == 0) {
    files_[paths_[descriptor]].unflushed.push_back({length, {}});
  }
  return result;
}

int CrashingFileCalls::sync(int descriptor) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  const int result = host_.sync(descriptor);
  if (result == 0) {
    const std::string& path = paths_[descriptor];
    if (folders_[descriptor]) {
      // A rename flushed with its folder: the new name has the old one's bytes on disk.
      std::erase_if(renames_, [&](const std::pair<std::string, std::string>& rename) {
        if (!inFolder(rename.second, path)) {
          return false;
        }
        // The queue of unflushed writes comes along with the flushed bytes, so renaming a file
        // that was never synced does not make its contents durable.
        files_[rename.second] = files_[rename.first];
        files_[rename.first].flushed.clear();
        return true;
      });
      // Creations and removals become durable here too. This follows the renames because the
      // records copied there carry the old name's existsOnDisk.
      for (auto& [file, tracked] : files_) {
        if (inFolder(file, path)) {
          tracked.existsOnDisk = existsNow(file);
        }
      }
    } else {
      // The bytes are now durable but the name is not: existsOnDisk stays as it was, and a new
      // file is still lost in a power cut until its folder is synced.
      Tracked& tracked = files_[path];
      tracked.flushed = readBytes(path);
      tracked.unflushed.clear();
    }
  }
  return result;
}

int CrashingFileCalls::lock(int descriptor) {
  next();
  return crashed() ? (errno = EIO, -1) : host_.lock(descriptor);
}

int CrashingFileCalls::unlink(const char* path) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  // The bytes are kept before the removal, so cut can bring the file back if the folder was never
  // synced.
  track(path);
  return host_.unlink(path);
}

int CrashingFileCalls::rename(const char* from, const char* to) {
  next();
  if (crashed()) {
    errno = EIO;
    return -1;
  }
  // Both names are recorded before the move; until the target's folder is synced, a power cut
  // restores each to its own earlier state.
  track(from);
  track(to);
  const int result = host_.rename(from, to);
  if (result == 0) {
    renames_.emplace_back(from, to);
  }
  return result;
}

int CrashingFileCalls::pathStatus(const char* path, FileStatus& status, bool followLinks) {
  next();
  return crashed() ? (errno = EIO, -1) : host_.pathStatus(path, status, followLinks);
}

// A close changes nothing on the disk; it releases the descriptor even after the crash.
int CrashingFileCalls::close(int descriptor) {
  // If this close is itself the crashing call, the throw leaves the descriptor in paths_, and cut
  // closes it.
  if (!crashed()) {
    next();
  }
  paths_.erase(descriptor);
  folders_.erase(descriptor);
  return host_.close(descriptor);
}

void CrashingFileCalls::cut(Survival survival) {
  // The process is gone, and with it its descriptors and its locks.
  for (const auto& [descriptor, path] : paths_) {
    host_.close(descriptor);
  }
  paths_.clear();
  folders_.clear();
  // The host has already made these writes, so the files stand as they should.
  if (survival == Survival::everything) {
    return;
  }
  for (auto& [path, tracked] : files_) {
    if (!tracked.existsOnDisk) {
      ::unlink(path.c_str());
      continue;
    }
    std::vector<std::uint8_t> bytes = tracked.flushed;
    // The half is rounded up: of 5 changes 3 survive, and a single one survives whole. flushedOnly
    // keeps none.
    const std::size_t kept = survival == Survival::torn ? (tracked.unflushed.size() + 1) / 2 : 0;
    for (std::size_t index = 0; index < kept; ++index) {
      const Change& change = tracked.unflushed[index];
      if (change.offset < 0) {  // an allocation
        if (bytes.size() < static_cast<std::size_t>(-change.offset)) {
          bytes.resize(static_cast<std::size_t>(-change.offset));
        }
      } else {
        // Empty bytes can only mean a length, because pwrite queues nothing when no byte was
        // written.
        apply(bytes, change.offset, change.bytes, change.bytes.empty());
      }
    }
    writeBytes(path, bytes);
  }
}

}  // namespace tarn::testing
