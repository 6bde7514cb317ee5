/*
 * Hands file calls straight to the host's POSIX functions through one object that callers share.
 * The object keeps no state, so only descriptors and errno link one call to the next. Results pass
 * through as the host gives them, except that a file's status is cut down to two facts and the
 * folder check to yes or no.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_calls.h"

namespace tarn {
namespace {

// A FIFO or a device would block an open that waits; symbolic links are followed.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

class HostFileCalls final : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return ::open(path, flags | kOpenFlags, mode);
  }
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(descriptor, bytes, count, offset);
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    return ::pwrite(descriptor, bytes, count, offset);
  }
  int allocate(int descriptor, off_t length) override {
    // Returns the error number itself, not -1, so a caller must test for nonzero and not look in
    // errno.
    return ::posix_fallocate(descriptor, 0, length);
  }
  int truncate(int descriptor, off_t length) override { return ::ftruncate(descriptor, length); }
  int sync(int descriptor) override { return ::fsync(descriptor); }
  int close(int descriptor) override { return ::close(descriptor); }
  int status(int descriptor, FileStatus& status) override {
    struct stat host {};
    if (::fstat(descriptor, &host) != 0) {
      return -1;
    }
    status = {S_ISREG(host.st_mode), host.st_size};
    return 0;
  }
  bool isFolder(const char* path) override {
    struct stat host {};
    // A link to a folder counts as one; a missing path or a failed stat gives false.
    return ::stat(path, &host) == 0 && S_ISDIR(host.st_mode);
  }
  int remove(const char* path) override { return ::unlink(path); }
};

}  // namespace

FileCalls& hostFileCalls() {
  static HostFileCalls calls;
  return calls;
}

}  // namespace tarn
