#pragma once

#include <cerrno>

#include "files/file_calls.h"
#include "support/forwarding_file_calls.h"

namespace tarn::testing {

enum class FaultKind {
  error,       // the call fails with errorNumber
  shortWrite,  // a positioned write stores only half of its bytes; other calls are unaffected
  // A positioned write stores half of its bytes and the call after it fails with errorNumber,
  // as on a disk that fills; other calls are unaffected.
  shortWriteThenError,
};

// What a FaultPlan did in one load or save: how many file calls were made, and whether the
// failing call was among them and could fail as planned (only a positioned write can be short).
struct FaultReport {
  int calls = 0;
  bool fired = false;
};

// Which one file call of a load or a save fails, and how. The calls are counted from 1 over
// every call of the seam (opens, fstats, positioned reads, the allocation, positioned writes,
// truncations, syncs, locks, unlinks, renames, path statuses and closes), in the order they are
// made. Retries count as calls of their own.
struct FaultPlan {
  int failingCall = 0;  // 0: nothing fails
  FaultKind kind = FaultKind::error;
  int errorNumber = EIO;
  FaultReport* report = nullptr;  // when set, filled in as the calls are made
  bool persistent = false;  // an error strikes every call from failingCall on, as a dying disk's
};

// The host's file calls, with one of them failing as the plan says.
class FaultyFileCalls final : public ForwardingFileCalls {
 public:
  explicit FaultyFileCalls(FaultPlan plan, FileCalls& host = hostFileCalls())
      : ForwardingFileCalls(host), plan_(plan) {}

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
  // The others are passed on, not counted as the plan's calls are: they change nothing and never
  // fail a save by themselves.

 private:
  enum class Fault { none, error, shortWrite };
  // Counts one call and says how the plan makes it fail; sets errno for an error.
  Fault next(bool isWrite = false);

  FaultPlan plan_;
  int made_ = 0;
  bool continuationFails_ = false;  // the call after a short write, under shortWriteThenError
};

}  // namespace tarn::testing
