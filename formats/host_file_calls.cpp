#include <fcntl.h>
#include <unistd.h>

#include "formats/file_calls.h"

namespace tarn {
namespace {

class HostFileCalls final : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override { return ::open(path, flags, mode); }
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
  int close(int descriptor) override { return ::close(descriptor); }
};

}  // namespace

FileCalls& hostFileCalls() {
  static HostFileCalls calls;
  return calls;
}

}  // namespace tarn
