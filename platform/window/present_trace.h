#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tarn {

// With TARN_TRACE_PRESENTS=FILE set, a window writes one line to FILE for every key event it
// takes in and every picture it shows: "key NS" or "present NS", NS on the monotonic clock in
// nanoseconds. scripts/window_cost.sh reads start-up and key latency from it. Unset, nothing is
// opened or written. Both windows, SDL and Win32, keep one.
class PresentTrace {
 public:
  PresentTrace() {
    if (const char* path = std::getenv("TARN_TRACE_PRESENTS")) {
      file_ = std::fopen(path, "w");
    }
  }
  PresentTrace(const PresentTrace&) = delete;
  PresentTrace& operator=(const PresentTrace&) = delete;
  ~PresentTrace() {
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }

  void keyArrived() { note("key"); }
  void presented() { note("present"); }

 private:
  // Flushed at once, so that a reader sees each line while the program runs.
  void note(const char* what) {
    if (file_ == nullptr) {
      return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(file_, "%s %lld\n", what,
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(file_);
  }

  std::FILE* file_ = nullptr;
};

}  // namespace tarn
