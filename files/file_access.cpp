#include "files/file_access.h"

#include <algorithm>
#include <cstdint>

#include "files/windows_file_names.h"

namespace tarn {

std::string_view errorText(FileError error) {
  switch (error) {
    case FileError::none:
    case FileError::declined:
      return "";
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
    case FileError::saveUndoneAtNextLoad:
      return "Save undone at next load";
    case FileError::noWorkRam:
      return "No battery RAM in this state";
    case FileError::damagedState:
      return "Save state is damaged";
    case FileError::foreignArchive:
      return "Archive holds no save state";
    case FileError::changedKind:
      return "File is of another kind now";
  }
  return "";
}

bool isBadFileName(std::string_view path) {
  constexpr std::string_view kRefused = "*?\"<>|";
#ifdef _WIN32
  if (isBadWindowsFileName(path)) {
    return true;
  }
#endif
  return std::any_of(path.begin(), path.end(), [&](char character) {
    return static_cast<std::uint8_t>(character) < 0x20 ||
           kRefused.find(character) != std::string_view::npos;
  });
}

}  // namespace tarn
