#pragma once

#include <string_view>
#include <vector>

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
  noWorkRam,     // a board without battery work RAM
  damagedState,  // broken compressed data, a length beyond its container, a wrong size
  // A file whose content says it is something other than a save state; nothing is written.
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
  // Longer than any save state of its kind may be: refused after reading only its first bytes.
  tooLarge,
  changedKind,  // a save found another kind of file than its load did
  outOfMemory,
  compressionFailed,  // the compression library itself failed (not memory, not the data)
  // A save failed after it had begun to write, and the old bytes could not all be put back: the
  // journal beside the file stays, and the next load of the file puts them back.
  saveUndoneAtNextLoad,
  // The file changed on disk since tarn read it and the user chose not to save over it.
  declined,
  // NAME.bak could not be written (or is another user's): the save stopped before the file.
  backupFailed,
  // Another program put a new file at the path while the save wrote the old one: the edits are
  // not in the file that the path names.
  replacedDuringSave,
};

std::string_view errorText(FileError error);

// True for a path that the editor refuses as "Bad file name": control characters and the
// wildcard, quoting and redirection characters, in a host path (and typed ones alike: these are
// all ASCII).
bool isBadFileName(std::string_view path);

}  // namespace tarn
