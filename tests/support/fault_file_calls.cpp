/*
 * Counts file calls as they pass to the host and makes chosen ones fail or fall short. Each method
 * here first asks next(), which advances the count, picks the fault, sets errno and updates the
 * report. On an error the host is left out, except by close. The count is never reset, so call
 * numbers run on for the life of the object.
 */
#include "support/fault_file_calls.h"

#include <utility>

namespace tarn::testing {

FaultyFileCalls::Fault FaultyFileCalls::next(bool isWrite) {
  ++made_;
  Fault fault = Fault::none;
  // Taking the flag clears it, so just one call after the short write fails, whatever kind of call
  // it is.
  if (std::exchange(continuationFails_, false)) {
    fault = Fault::error;
  } else if (plan_.failingCall > 0 && plan_.kind == FaultKind::error &&
             (made_ == plan_.failingCall || (plan_.persistent && made_ > plan_.failingCall))) {
    fault = Fault::error;
  } else if (made_ == plan_.failingCall && isWrite) {
    // Under a failingCall of 3, a third call that is not a pwrite goes through unharmed and no
    // later write is cut instead.
    fault = Fault::shortWrite;
    continuationFails_ = plan_.kind == FaultKind::shortWriteThenError;
  }
  if (fault == Fault::error) {
    errno = plan_.errorNumber;
  }
  if (plan_.report != nullptr) {
    plan_.report->calls = made_;
    plan_.report->fired = plan_.report->fired || fault != Fault::none;
  }
  return fault;
}

int FaultyFileCalls::open(const char* path, int flags, mode_t mode) {
  return next() == Fault::error ? -1 : host_.open(path, flags, mode);
}

int FaultyFileCalls::status(int descriptor, FileStatus& status) {
  return next() == Fault::error ? -1 : host_.status(descriptor, status);
}

ssize_t FaultyFileCalls::pread(int descriptor, void* bytes, std::size_t count, off_t offset) {
  return next() == Fault::error ? -1 : host_.pread(descriptor, bytes, count, offset);
}

ssize_t FaultyFileCalls::pwrite(int descriptor, const void* bytes, std::size_t count,
                                off_t offset) {
  const Fault fault = next(true);
  if (fault == Fault::error) {
    return -1;
  }
  // Rounds down: 5 bytes become 2, and a write of 1 byte stores 0.
  return host_.pwrite(descriptor, bytes, fault == Fault::shortWrite ? count / 2 : count, offset);
}

int FaultyFileCalls::allocate(int descriptor, off_t length) {
  // Failure is reported by returning the error number itself, not -1, as posix_fallocate does.
  return next() == Fault::error ? plan_.errorNumber : host_.allocate(descriptor, length);
}

int FaultyFileCalls::truncate(int descriptor, off_t length) {
  return next() == Fault::error ? -1 : host_.truncate(descriptor, length);
}

int FaultyFileCalls::sync(int descriptor) {
  return next() == Fault::error ? -1 : host_.sync(descriptor);
}

int FaultyFileCalls::lock(int descriptor) {
  return next() == Fault::error ? -1 : host_.lock(descriptor);
}

int FaultyFileCalls::unlink(const char* path) {
  return next() == Fault::error ? -1 : host_.unlink(path);
}

int FaultyFileCalls::rename(const char* from, const char* to) {
  return next() == Fault::error ? -1 : host_.rename(from, to);
}

int FaultyFileCalls::pathStatus(const char* path, FileStatus& status, bool followLinks) {
  return next() == Fault::error ? -1 : host_.pathStatus(path, status, followLinks);
}

// The descriptor is released even when the close is made to fail, as a real close does.
int FaultyFileCalls::close(int descriptor) {
  const bool fails = next() == Fault::error;
  const int result = host_.close(descriptor);
  // Set again because the host's close may have changed the errno that next() left.
  if (fails) {
    errno = plan_.errorNumber;
    return -1;
  }
  return result;
}

}  // namespace tarn::testing
