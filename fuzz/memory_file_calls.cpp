/*
 * Answers file calls from a map of paths to in-memory files. An open stores the path under a new
 * descriptor, and calls that take a descriptor look the path up again each time. A descriptor
 * therefore follows the name: after an unlink or rename of its path, calls on it answer EBADF
 * until a file has that path again. Failures set errno and return -1, except in allocate.
 */
#include "fuzz/memory_file_calls.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

namespace tarn::fuzz {
namespace {

int fail(int error) {
  errno = error;
  return -1;
}

}  // namespace

// Null for an unknown descriptor and also for one whose path has no entry in files, such as an
// opened folder.
MemoryFileCalls::File* MemoryFileCalls::fileOf(int descriptor) {
  const auto open = open_.find(descriptor);
  if (open == open_.end()) {
    return nullptr;
  }
  const auto file = files.find(open->second);
  return file == files.end() ? nullptr : &file->second;
}

int MemoryFileCalls::open(const char* path, int flags, mode_t mode) {
  if ((flags & O_DIRECTORY) != 0) {
    open_[next_] = path;
    return next_++;
  }
  // The refusals run before anything is created, so a failed open uses up no descriptor and leaves
  // the map unchanged.
  auto found = files.find(path);
  if (found != files.end() && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
    return fail(EEXIST);
  }
  if (found != files.end() && found->second.link && (flags & O_NOFOLLOW) != 0) {
    return fail(ELOOP);
  }
  if (found != files.end() && found->second.readOnly && (flags & (O_WRONLY | O_RDWR)) != 0) {
    return fail(EACCES);
  }
  if (found == files.end()) {
    if ((flags & O_CREAT) == 0) {
      return fail(ENOENT);
    }
    // The mode given applies only to a file made here; an existing file keeps its status and
    // bytes.
    File made;
    made.status.regular = true;
    made.status.mode = mode;
    made.status.owner = runAs;
    made.status.inode = 1000 + files.size();
    made.writers.owner = runAs;
    made.writers.ownerMay = true;
    found = files.emplace(path, made).first;
  }
  open_[next_] = path;
  return next_++;
}

int MemoryFileCalls::status(int descriptor, FileStatus& status) {
  const File* file = fileOf(descriptor);
  if (file == nullptr) {
    return fail(EBADF);
  }
  status = file->status;
  // Writes change only the bytes, so the length is worked out here rather than read from the
  // stored status.
  status.length = static_cast<off_t>(file->bytes.size());
  return 0;
}

ssize_t MemoryFileCalls::pread(int descriptor, void* bytes, std::size_t count, off_t offset) {
  const File* file = fileOf(descriptor);
  if (file == nullptr) {
    return fail(EBADF);
  }
  const auto at = static_cast<std::size_t>(offset);
  if (at >= file->bytes.size()) {
    return 0;
  }
  // A read across the end is cut short: 5 bytes asked at offset 8 of a 10-byte file give 2.
  const std::size_t done = std::min(count, file->bytes.size() - at);
  std::memcpy(bytes, file->bytes.data() + at, done);
  return static_cast<ssize_t>(done);
}

ssize_t MemoryFileCalls::pwrite(int descriptor, const void* bytes, std::size_t count,
                                off_t offset) {
  File* file = fileOf(descriptor);
  if (file == nullptr) {
    return fail(EBADF);
  }
  const auto at = static_cast<std::size_t>(offset);
  // A write past the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make it 8
  // long.
  if (file->bytes.size() < at + count) {
    file->bytes.resize(at + count);
  }
  std::memcpy(file->bytes.data() + at, bytes, count);
  return static_cast<ssize_t>(count);
}

int MemoryFileCalls::allocate(int descriptor, off_t length) {
  File* file = fileOf(descriptor);
  if (file == nullptr) {
    // The error is the return value itself and errno stays untouched, as with posix_fallocate.
    return EBADF;
  }
  // Only ever grows the file; truncate is the call that can shorten it.
  file->bytes.resize(std::max(file->bytes.size(), static_cast<std::size_t>(length)));
  return 0;
}

int MemoryFileCalls::truncate(int descriptor, off_t length) {
  File* file = fileOf(descriptor);
  if (file == nullptr) {
    return fail(EBADF);
  }
  file->bytes.resize(static_cast<std::size_t>(length));
  return 0;
}

int MemoryFileCalls::unlink(const char* path) { return files.erase(path) == 1 ? 0 : fail(ENOENT); }

int MemoryFileCalls::rename(const char* from, const char* to) {
  const auto found = files.find(from);
  if (found == files.end()) {
    return fail(ENOENT);
  }
  // The contents are moved out before the erase destroys the entry; the assignment then replaces
  // any file already at the target.
  File moved = std::move(found->second);
  files.erase(found);
  files[to] = std::move(moved);
  return 0;
}

int MemoryFileCalls::pathStatus(const char* path, FileStatus& status, bool /*followLinks*/) {
  const auto found = files.find(path);
  if (found == files.end()) {
    return fail(ENOENT);
  }
  status = found->second.status;
  status.length = static_cast<off_t>(found->second.bytes.size());
  return 0;
}

int MemoryFileCalls::close(int descriptor) {
  return open_.erase(descriptor) == 1 ? 0 : fail(EBADF);
}

int MemoryFileCalls::writers(int descriptor, const FileStatus& /*status*/, Writers& writers) {
  const File* file = fileOf(descriptor);
  if (file == nullptr) {
    return fail(EBADF);
  }
  writers = file->writers;
  return 0;
}

bool MemoryFileCalls::inGroup(std::uint64_t user, std::uint64_t group) {
  return std::find(memberships.begin(), memberships.end(), std::make_pair(user, group)) !=
         memberships.end();
}

int MemoryFileCalls::listFolder(const char* /*path*/, std::vector<std::string>& names) {
  names.clear();
  for (const auto& [path, file] : files) {
    // Cutting two characters needs every key to have at least that many, or substr throws.
    names.push_back(path.substr(2));  // every file is "./NAME"
  }
  return 0;
}

}  // namespace tarn::fuzz
