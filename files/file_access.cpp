/*
 * Turns a failure into words for the user and tests paths for refused characters. The user's text
 * has two halves kept apart: errorText gives a fixed message for the error, and FileResult::reason
 * adds what the host said, if anything. Nothing here touches the disk or keeps state.
 */
#include "files/file_access.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "files/windows_file_names.h"

namespace tarn {

std::string_view errorText(FileError error) {
  switch (error) {
    case FileError::none:
      return "";
    case FileError::declined:
      return "File changed on disk";
    case FileError::backupFailed:
      return "Backup not written; --no-backup saves without it";
    case FileError::replacedDuringSave:
      return "File replaced by another program while saving";
    case FileError::badFileName:
      return "Bad file name";
    case FileError::fileNotFound:
      return "File not found";
    case FileError::pathNotFound:
      return "Path not found";
    case FileError::tooManyFiles:
      return "Too many files";
    case FileError::permissionDenied:
      return "Permission denied";
    case FileError::accessError:
      return "Path/File access error";
    case FileError::diskFull:
      return "Disk full";
    case FileError::deviceUnavailable:
      return "Device unavailable";
    case FileError::outOfMemory:
      return "Out of memory";
    case FileError::refused:
      return "File refused";
    case FileError::savedButCloseFailed:
      return "File saved, but its close failed";
    case FileError::notHeldAfterSave:
      return "File does not hold the saved values: another program wrote it";
    case FileError::saveUndoneAtNextLoad:
      return "Save undone at next load";
    case FileError::tooLarge:
      return "File is too large";
  }
  // The switch names every enumerator and has no default, so a compiler can warn when a new one
  // lacks its text; only a value outside the enumeration gets here.
  return "";
}

std::string FileResult::reason() const {
  // The kind goes before the errno: a FIFO refused by openRegularFile has hostError 0 and gives
  // "is a FIFO".
  if (otherKind != nullptr) {
    return std::string("is ") + otherKind;
  }
  return hostError != 0 ? std::strerror(hostError) : "";
}

bool isBadFileName(std::string_view path) {
  constexpr std::string_view kRefused = "*?\"<>|";
#ifdef _WIN32
  if (isBadWindowsFileName(path)) {
    return true;
  }
#endif
  return std::any_of(path.begin(), path.end(), [&](char character) {
    // Without the cast, where char is signed, a UTF-8 byte such as 0xC3 would be -61, count as
    // below 0x20 and get accented names refused.
    return static_cast<std::uint8_t>(character) < 0x20 ||
           kRefused.find(character) != std::string_view::npos;
  });
}

}  // namespace tarn
