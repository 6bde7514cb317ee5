#include <fcntl.h>
#include <unistd.h>

#include "formats/file_calls.h"

namespace tarn {
namespace {

class HostFileCalls final : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
  int stat(int descriptor, struct stat* status) override { return ::fstat(descriptor, status); }
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(descriptor, bytes, count, offset);
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    return ::pwrite(descriptor, bytes, count, offset);
  }
  int allocate(int descriptor, off_t length) override {
    return ::posix_fallocate(descriptor, 0, length);
  }
  int truncate(int descriptor, off_t length) override { return ::ftruncate(descriptor, length); }
  int sync(int descriptor) override { return ::fsync(descriptor); }
  int lock(int descriptor) override {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0 to the end, however long the file grows
    return ::fcntl(descriptor, F_OFD_SETLK, &whole);
  }
  int unlink(const char* path) override { return ::unlink(path); }
  int close(int descriptor) override { return ::close(descriptor); }
};

}  // namespace

FileCalls& hostFileCalls() {
  static HostFileCalls calls;
  return calls;
}

}  // namespace tarn
