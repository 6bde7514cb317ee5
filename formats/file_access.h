#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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
  deviceUnavailable,  // a drive letter that names no drive (only on hosts with drive letters)
  // An emulator's state that the editor recognised but must not edit; nothing is written.
  noWorkRam,       // a board without battery work RAM
  damagedState,    // broken compressed data, a length beyond its container, a wrong size
  foreignArchive,  // an archive of something other than a save state
  changedKind,     // a save found another kind of file than its load did
};

std::string_view errorText(FileError error);

// True for a path that the editor refuses as "Bad file name": control characters and the
// wildcard, quoting and redirection characters. The path is typed in code page 437.
bool isBadFileName(std::string_view path);

// Reads the existing regular file at `path` from its start into `bytes`, at most `limit` bytes.
FileError readWholeFile(std::string_view path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                        FileCalls& calls = hostFileCalls());

// Replaces the content of the existing regular file at `path` with `bytes`, in place: the same
// file, cut to the new length when it was longer. Returns only once the data is on disk; on
// failure the file keeps its old content and length.
FileError rewriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes,
                           FileCalls& calls = hostFileCalls());

// Writes the bytes of `runs` from `image` at their offsets, in order, into the regular file at
// `path`, creating it when it does not exist. A shorter file is first extended to image.size()
// bytes, the new bytes zero. Returns only once the data is on disk. On failure the file keeps its
// old content and length (a file the save created is removed again); the one exception is a
// failing close after the data is on disk, which is reported while the new bytes stay.
FileError writeFileRuns(std::string_view path, std::span<const layout::ByteRun> runs,
                        std::span<const std::uint8_t> image, FileCalls& calls = hostFileCalls());

}  // namespace tarn
