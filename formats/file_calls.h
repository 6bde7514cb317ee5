#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace tarn {

// The system calls that a load or a save makes on its files (the save state, its journal, its
// backup and their folder), behind one seam so that tests can make any of them fail, stop short,
// be interrupted, or end the process as a kill or a power cut would. Each behaves as the POSIX
// call of its name: -1 (or, for allocate, the error number) with errno set on failure.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int stat(int descriptor, struct stat* status) = 0;  // fstat
  virtual ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) = 0;
  virtual ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) = 0;
  virtual int allocate(int descriptor, off_t length) = 0;  // posix_fallocate from 0
  virtual int truncate(int descriptor, off_t length) = 0;
  virtual int sync(int descriptor) = 0;  // fsync, of a file or of a folder
  // An advisory write lock on the whole file, held until the descriptor is closed (fcntl
  // F_OFD_SETLK); fails with EAGAIN while another open file description holds it.
  virtual int lock(int descriptor) = 0;
  virtual int unlink(const char* path) = 0;
  virtual int close(int descriptor) = 0;  // releases the descriptor even when it fails
};

// The host's own calls.
FileCalls& hostFileCalls();

}  // namespace tarn
