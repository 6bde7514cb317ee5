#pragma once

#include <string>
#include <string_view>

namespace tarn {

// How a load or a save of a host file can fail; errorText gives what the user is shown.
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
  // Longer than the caller's bound or kMostFileBytes: refused after reading only its first bytes.
  tooLarge,
  outOfMemory,
  // The caller's own check of the content refused it (ReadBound, PlanMaker); the caller knows
  // why. Nothing is written.
  refused,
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
  // The file was closed with a failure after its new bytes were on disk and read back.
  savedButCloseFailed,
  // Read back after the save, the file held other bytes (another program wrote it meanwhile).
  notHeldAfterSave,
};

// What a call of files/ came to: its error, and the host's own account of it, kept as a number
// and a static text so that noting it never allocates in the middle of a save.
struct FileResult {
  FileResult() = default;
  FileResult(FileError error) : error(error) {}  // NOLINT: a bare error is a result
  FileResult(FileError error, int hostError, const char* otherKind = nullptr)
      : error(error), hostError(hostError), otherKind(otherKind) {}

  FileError error = FileError::none;
  int hostError = 0;                // the errno that the host gave, 0 for none
  const char* otherKind = nullptr;  // what a path that is no regular file names: "a FIFO"

  bool failed() const { return error != FileError::none; }
  // The host's words, as in "Path/File access error (is a directory)": the system's text for
  // the error, or the kind of a file that is not regular; empty when the host gave none.
  std::string reason() const;
  friend bool operator==(const FileResult& result, FileError error) {
    return result.error == error;
  }
};

std::string_view errorText(FileError error);
inline std::string_view errorText(const FileResult& result) { return errorText(result.error); }

// True for a path that the editor refuses as "Bad file name": control characters and the
// wildcard, quoting and redirection characters, in a host path (and typed ones alike: these are
// all ASCII).
bool isBadFileName(std::string_view path);

}  // namespace tarn
