/*
 * Turns failure codes into the short texts the user sees, and screens paths for characters the
 * editor refuses. The two functions share no state: errorText is a plain lookup, and isBadFileName
 * looks only at the path's bytes, without touching the disk.
 */
#include "files/file_access.h"

#include <algorithm>
#include <cstdint>

#include "files/windows_file_names.h"

namespace tarn {

// The views point at string literals, so they stay valid for the whole run. The switch has no
// default, which lets a compiler warn when a new FileError has no text.
std::string_view errorText(FileError error) {
  switch (error) {
    case FileError::none:
      return "";
    case FileError::declined:
      return "File changed on disk";
    case FileError::backupFailed:
      // This text names a command-line option, so the two have to be changed together.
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
    case FileError::compressionFailed:
      return "Compression library failed";
    case FileError::saveUndoneAtNextLoad:
      return "Save undone at next load";
    case FileError::noWorkRam:
      return "No battery RAM in this state";
    case FileError::damagedState:
      return "Save state is damaged";
    case FileError::nesRom:
      return "Not a save state: an NES ROM";
    case FileError::pngPicture:
      return "Not a save state: a PNG picture";
    case FileError::jpegPicture:
      return "Not a save state: a JPEG picture";
    case FileError::gifPicture:
      return "Not a save state: a GIF picture";
    case FileError::elfProgram:
      return "Not a save state: an ELF program";
    case FileError::windowsProgram:
      return "Not a save state: a Windows program";
    case FileError::pdfDocument:
      return "Not a save state: a PDF document";
    case FileError::zipArchive:
      return "Not a save state: a zip archive";
    case FileError::sevenZipArchive:
      return "Not a save state: a 7z archive";
    case FileError::rarArchive:
      return "Not a save state: a RAR archive";
    case FileError::gzipArchive:
      return "Not a save state: a gzip archive";
    case FileError::xzArchive:
      return "Not a save state: an xz archive";
    case FileError::bzip2Archive:
      return "Not a save state: a bzip2 archive";
    case FileError::zstdArchive:
      return "Not a save state: a zstd archive";
    case FileError::lzipArchive:
      return "Not a save state: an lzip archive";
    case FileError::compressArchive:
      return "Not a save state: a compress archive";
    case FileError::tooLarge:
      return "File is too large";
    case FileError::changedKind:
      return "File is of another kind now";
  }
  // Reached only by a value that is none of the enumerators, since each of them returns above.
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
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there, below 0x20,
    // and accented names would be refused. As an unsigned 195 it passes. An empty path has no
    // character to refuse, so this test lets it through.
    return static_cast<std::uint8_t>(character) < 0x20 ||
           kRefused.find(character) != std::string_view::npos;
  });
}

}  // namespace tarn
