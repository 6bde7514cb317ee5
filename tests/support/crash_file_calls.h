#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "support/forwarding_file_calls.h"

namespace tarn::testing {

// Thrown at the call where a CrashingFileCalls stops the program. Derived from nothing, so that
// no handler of the program can take it for one of its own errors.
struct SimulatedCrash {
  int call;
};

// How much of what the program wrote survives its end.
enum class Survival {
  everything,   // a kill: the kernel keeps every write made
  flushedOnly,  // a power cut: what was not flushed is lost
  torn,         // a power cut: of the writes since the last flush, the first half reaches the disk
};

// The host's file calls, until call `crashAt` (counted from 1 over every call of the seam),
// which throws SimulatedCrash without making it; every call after that fails (EIO) and changes
// nothing, as if the process were gone. It remembers, file by file, what has been flushed
// (fsync of the file for its bytes, fsync of its folder for its creation, rename or removal), so
// that
// afterwards `cut` can put the disk in the state a power cut would have left.
class CrashingFileCalls final : public ForwardingFileCalls {
 public:
  explicit CrashingFileCalls(int crashAt, FileCalls& host = hostFileCalls())
      : ForwardingFileCalls(host), crashAt_(crashAt) {}

  int open(const char* path, int flags, mode_t mode) override;
  int status(int descriptor, FileStatus& status) override;
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override;
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override;
  int allocate(int descriptor, off_t length) override;
  int truncate(int descriptor, off_t length) override;
  int sync(int descriptor) override;
  int lock(int descriptor) override;
  int unlink(const char* path) override;
  int rename(const char* from, const char* to) override;
  int pathStatus(const char* path, FileStatus& status, bool followLinks) override;
  int close(int descriptor) override;

  bool crashed() const { return made_ >= crashAt_; }
  // Ends the process: closes what it left open, and rewrites the files it touched as they would
  // be after its end.
  void cut(Survival survival);

 private:
  struct Change {
    off_t offset;
    std::vector<std::uint8_t> bytes;  // empty: the file's length set to `offset`
  };
  struct Tracked {
    bool existsOnDisk = false;          // its folder entry as last flushed
    std::vector<std::uint8_t> flushed;  // its bytes as last flushed
    std::vector<Change> unflushed;
  };
  // Counts the call; throws at the crash.
  void next();
  Tracked& track(const std::string& path);

  int crashAt_;
  int made_ = 0;
  std::map<int, std::string> paths_;  // of the open descriptors
  std::map<int, bool> folders_;       // descriptors of folders
  std::map<std::string, Tracked> files_;
  // Renames not yet flushed with their folder, which a power cut undoes: from, to.
  std::vector<std::pair<std::string, std::string>> renames_;
};

}  // namespace tarn::testing
