#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "formats/file_calls.h"
#include "model/layout.h"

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

// True for a path that the editor refuses as "Bad file name": control characters and the
// wildcard, quoting and redirection characters. The path is typed in code page 437.
bool isBadFileName(std::string_view path);

// Reads the bytes of `runs` at their offsets, in order, from the existing regular file at `path`
// into the same offsets of `image`; bytes at or beyond the end of the file read as 0. On failure
// `image` may be partly filled.
FileError readFileRuns(std::string_view path, std::span<const layout::ByteRun> runs,
                       std::span<std::uint8_t> image, FileCalls& calls = hostFileCalls());

// Writes the bytes of `runs` from `image` at their offsets, in order, into the regular file at
// `path`, creating it when it does not exist. A shorter file is first extended to image.size()
// bytes, the new bytes zero. Returns only once the data is on disk. On failure the file keeps its
// old content and length (a file the save created is removed again); the one exception is a
// failing close after the data is on disk, which is reported while the new bytes stay.
FileError writeFileRuns(std::string_view path, std::span<const layout::ByteRun> runs,
                        std::span<const std::uint8_t> image, FileCalls& calls = hostFileCalls());

}  // namespace tarn
