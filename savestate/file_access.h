#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

#include "savestate/layout.h"

namespace tarn {

// How a load or a save can fail; errorText gives what the user is shown.
enum class FileError {
  none,
  badFileName,
  fileNotFound,
  pathNotFound,
  tooManyFiles,
  permissionDenied,  // a lock or sharing violation
  accessError,
  diskFull,
};

std::string_view errorText(FileError error);

enum class FaultKind {
  error,       // the call fails with errorNumber
  shortWrite,  // a positioned write stores only half of its bytes; other calls are unaffected
  // A positioned write stores half of its bytes and the call that would write the rest fails
  // with errorNumber, as on a disk that fills; other calls are unaffected.
  shortWriteThenError,
};

// What a FaultPlan did in one load or save: how many file calls were made, and whether the
// failing call was among them and could fail as planned (only a positioned write can be short).
struct FaultReport {
  int calls = 0;
  bool fired = false;
};

// Makes one file call of a load or a save fail, so that tests can reach every failure path.
// The calls are counted from 1 over opens, positioned reads, the allocation, positioned writes,
// truncations, fsync and close, in the order they are made. Retries count as calls of their own.
struct FaultPlan {
  int failingCall = 0;  // 0: nothing fails
  FaultKind kind = FaultKind::error;
  int errorNumber = EIO;
  FaultReport* report = nullptr;  // when set, filled in as the calls are made
};

// True for a path that the editor refuses as "Bad file name": control characters and the
// wildcard, quoting and redirection characters. The path is typed in code page 437.
bool isBadFileName(std::string_view path);

// Reads the bytes of `runs` at their offsets, in order, from the existing regular file at `path`
// into the same offsets of `image`; bytes at or beyond the end of the file read as 0. On failure
// `image` may be partly filled.
FileError readFileRuns(std::string_view path, std::span<const layout::ByteRun> runs,
                       std::span<std::uint8_t> image, FaultPlan faults = {});

// Writes the bytes of `runs` from `image` at their offsets, in order, into the regular file at
// `path`, creating it when it does not exist. A shorter file is first extended to image.size()
// bytes, the new bytes zero. Returns only once the data is on disk. On failure the file keeps its
// old content and length (a file the save created is removed again); the one exception is a
// failing close after the data is on disk, which is reported while the new bytes stay.
FileError writeFileRuns(std::string_view path, std::span<const layout::ByteRun> runs,
                        std::span<const std::uint8_t> image, FaultPlan faults = {});

}  // namespace tarn
