#pragma once

#include <cerrno>
#include <utility>

#include "files/file_calls.h"

namespace tarn {

// An open descriptor of the file-call seam, closed when it goes (also when an exception leaves
// its scope). A close whose outcome matters is made with close(), which says how it went.
class Descriptor {
 public:
  Descriptor(FileCalls& calls, int descriptor) : calls_(calls), descriptor_(descriptor) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }
  // Takes over `descriptor`, closing the one held before.
  void reset(int descriptor) {
    close();
    descriptor_ = descriptor;
  }
  bool valid() const { return descriptor_ >= 0; }
  // Closes now: false, errno set, when the close failed (the descriptor is released anyway). An
  // interrupted close has released it too, and has lost nothing: what mattered was flushed.
  bool close() {
    const int descriptor = std::exchange(descriptor_, -1);
    return descriptor < 0 || calls_.close(descriptor) == 0 || errno == EINTR;
  }

 private:
  FileCalls& calls_;
  int descriptor_;
};

}  // namespace tarn
