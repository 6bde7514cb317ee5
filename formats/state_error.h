#pragma once

#include <string>
#include <string_view>

#include "files/file_access.h"

namespace tarn {

// Why a file is no save state that the editor may edit; nothing is written.
enum class StateRefusal {
  none,
  // An emulator's state that the editor recognised but must not edit.
  noWorkRam,     // a board without battery work RAM
  damagedState,  // broken compressed data, a length beyond its container, a wrong size
  // A file whose content says it is something other than a save state.
  nesRom,
  pngPicture,
  jpegPicture,
  gifPicture,
  elfProgram,
  windowsProgram,
  pdfDocument,
  zipArchive,
  sevenZipArchive,
  rarArchive,
  gzipArchive,  // a gzip member that holds no save state
  xzArchive,
  bzip2Archive,
  zstdArchive,
  lzipArchive,
  compressArchive,
  tooShort,           // raw work RAM that ends before the last byte the editor reads
  changedKind,        // a save found another kind of file than its load did
  compressionFailed,  // the compression library itself failed (not memory, not the data)
};

std::string_view refusalText(StateRefusal refusal);

// How a load or a save of a save state went: the host's result (files/), or the content's
// refusal. Compares equal to the FileError or the StateRefusal that it holds.
struct StateError {
  StateError() = default;
  StateError(FileResult file) : file(file) {}             // NOLINT: a host's result is one
  StateError(FileError error) : file(error) {}            // NOLINT: so is a bare error
  StateError(StateRefusal refusal) : refusal(refusal) {}  // NOLINT: and a refusal

  FileResult file;
  StateRefusal refusal = StateRefusal::none;

  bool failed() const { return refusal != StateRefusal::none || file.failed(); }
  // The host's words for a host failure ("is a directory"); empty for a refusal or none.
  std::string reason() const { return refusal == StateRefusal::none ? file.reason() : ""; }
  friend bool operator==(const StateError& state, FileError error) {
    return state.refusal == StateRefusal::none && state.file.error == error;
  }
  friend bool operator==(const StateError& state, StateRefusal refusal) {
    return state.refusal == refusal;
  }
  friend bool operator==(const StateError& one, const StateError& other) {
    return one.refusal == other.refusal && one.file.error == other.file.error;
  }
};

// What the user is shown: "Not a save state: an NES ROM", "Path/File access error".
std::string_view errorText(const StateError& error);

}  // namespace tarn
