#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "files/file_calls.h"

namespace tarn {
namespace {

// A FIFO or a device would block an open that waits; symbolic links are followed unless the
// caller asks for O_NOFOLLOW.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileStatus statusOf(const struct stat& host) {
  FileStatus status;
  status.regular = S_ISREG(host.st_mode);
  if (S_ISDIR(host.st_mode)) {
    status.otherKind = "a directory";
  } else if (S_ISFIFO(host.st_mode)) {
    status.otherKind = "a FIFO";
  } else if (S_ISSOCK(host.st_mode)) {
    status.otherKind = "a socket";
  } else if (S_ISCHR(host.st_mode) || S_ISBLK(host.st_mode)) {
    status.otherKind = "a device";
  }
  status.length = host.st_size;
  status.mode = static_cast<mode_t>(host.st_mode & 07777);
  status.device = static_cast<std::uint64_t>(host.st_dev);
  status.inode = static_cast<std::uint64_t>(host.st_ino);
  status.owner = host.st_uid;
  status.links = static_cast<std::uint64_t>(host.st_nlink);
  status.othersMayWrite = (host.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return status;
}

class HostFileCalls final : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return ::open(path, flags | kOpenFlags, mode);
  }
  int status(int descriptor, FileStatus& status) override {
    struct stat host {};
    if (::fstat(descriptor, &host) != 0) {
      return -1;
    }
    status = statusOf(host);
    return 0;
  }
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(descriptor, bytes, count, offset);
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    return ::pwrite(descriptor, bytes, count, offset);
  }
  int allocate(int descriptor, off_t length) override {
#ifdef __EMSCRIPTEN__
    // The page's files live in memory, where a longer file is all there is to allocate (and
    // node's file system, under which the tests run, has no fallocate).
    struct stat host {};
    if (::fstat(descriptor, &host) != 0) {
      return errno;
    }
    return host.st_size >= length || ::ftruncate(descriptor, length) == 0 ? 0 : errno;
#else
    return ::posix_fallocate(descriptor, 0, length);
#endif
  }
  int truncate(int descriptor, off_t length) override { return ::ftruncate(descriptor, length); }
  int sync(int descriptor) override { return ::fsync(descriptor); }
  int lock(int descriptor) override {
#ifdef __EMSCRIPTEN__
    // One program has the page's files: there is nobody to lock out.
    (void)descriptor;
    return 0;
#else
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0 to the end, however long the file grows
    return ::fcntl(descriptor, F_OFD_SETLK, &whole);
#endif
  }
  int unlink(const char* path) override { return ::unlink(path); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int pathStatus(const char* path, FileStatus& status, bool followLinks) override {
    struct stat host {};
    if ((followLinks ? ::stat(path, &host) : ::lstat(path, &host)) != 0) {
      return -1;
    }
    status = statusOf(host);
    return 0;
  }
  std::uint64_t user() override { return ::geteuid(); }
  int close(int descriptor) override { return ::close(descriptor); }
  bool isFolder(const char* path) override {
    struct stat host {};
    return ::stat(path, &host) == 0 && S_ISDIR(host.st_mode);
  }
};

}  // namespace

FileCalls& hostFileCalls() {
  static HostFileCalls calls;
  return calls;
}

}  // namespace tarn
