#pragma once

#include <string>

#include "files/file_access.h"
#include "files/file_calls.h"
#include "files/file_io.h"

namespace tarn {

inline constexpr const char* kLockSuffix = ".tarn-lock";

// How a run holds a file against other runs of tarn.
enum class LockKind {
  none,      // not taken (yet)
  host,      // the host's lock on the open file
  lockFile,  // NAME.tarn-lock beside it, made by this run: the file system has no locks
  unlocked,  // the file system has no locks and the folder takes no lock file: nothing holds
};

// Takes the lock of a run that writes `file` at `filePath`: the host's, or where the file system
// has none (ENOLCK and the like), a lock file created exclusively beside the file, naming this
// run. The host's lock that another run holds is waited for, up to two seconds (a load or a save
// holds it for milliseconds), then "Permission denied". A lock file that another run holds (or
// that someone who may not write the file made) is "Permission denied"; one left by a run of
// this host that has ended is removed and made anew.
FileResult takeLock(FileCalls& calls, const std::string& filePath, const fileio::OpenFile& file,
                    LockKind& kind);

// The lock file's path beside the file at `filePath`.
std::string lockPathOf(const std::string& filePath);

// Removes this run's lock file at `lockPath`, if it made one; allocates nothing.
void releaseLock(FileCalls& calls, const std::string& lockPath, LockKind kind);

}  // namespace tarn
