#include "formats/file_access.h"

#include <fcntl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/file_calls.h"
#include "formats/windows_file_names.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

using layout::ByteRun;

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file

// No room left on the disk, or in the user's quota where the host has quotas.
bool isOutOfRoom(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) {
    return true;
  }
#endif
  return error == ENOSPC;
}

// A refused access is "Path/File access error"; "Permission denied" is kept for lock and sharing
// violations, as the host's users would expect of these texts.

FileError errorFromErrno(int error) {
  if (isOutOfRoom(error) || error == EFBIG) {
    return FileError::diskFull;
  }
  switch (error) {
    case ENOTDIR:
      return FileError::pathNotFound;
    case EMFILE:
    case ENFILE:
      return FileError::tooManyFiles;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EDEADLK:
    case ENOLCK:
      return FileError::permissionDenied;
#ifdef _WIN32
    case ENODEV:  // the Win32 file calls' word for a drive letter that is not there
      return FileError::deviceUnavailable;
#endif
    default:
      return FileError::accessError;
  }
}

// An open refused for the mode asked, which a lesser mode may still get.
bool isRefusal(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EAGAIN:
    case EBUSY:
      return true;
    default:
      return false;
  }
}

// ENOENT does not say what is missing: the file, when its folder exists, else a folder on the way.
FileError missingFileError(FileCalls& calls, const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return calls.isFolder(folder.c_str()) ? FileError::fileNotFound : FileError::pathNotFound;
}

// Typed text is code page 437; the host names files in UTF-8.
std::string hostPath(std::string_view typed) {
  std::string path;
  for (const char character : typed) {
    const auto code = static_cast<std::uint8_t>(character);
    if (code < 0x80) {
      path += character;
    } else {
      appendUtf8(path, kCp437ToUnicode[code]);
    }
  }
  return path;
}

int openFile(FileCalls& calls, const std::string& path, int flags) {
  for (;;) {
    const int descriptor = calls.open(path.c_str(), flags, kNewFileMode);
    if (descriptor >= 0 || errno != EINTR) {
      return descriptor;
    }
  }
}

// Returns 0 or the error number, as posix_fallocate does.
int allocateFile(FileCalls& calls, int descriptor, off_t length) {
  for (;;) {
    const int error = calls.allocate(descriptor, length);
    if (error != EINTR) {
      return error;
    }
  }
}

// Returns whether the file now has `length` bytes, with errno set when not.
bool truncateFile(FileCalls& calls, int descriptor, off_t length) {
  for (;;) {
    if (calls.truncate(descriptor, length) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool syncFile(FileCalls& calls, int descriptor) {
  for (;;) {
    if (calls.sync(descriptor) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

// The descriptor is released whatever the outcome. An interrupted close has released it too, and
// has lost nothing: a save's data went to disk with the fsync before it.
bool closeFile(FileCalls& calls, int descriptor) {
  return calls.close(descriptor) == 0 || errno == EINTR;
}

FileError readRun(FileCalls& calls, int descriptor, ByteRun run, std::span<std::uint8_t> image) {
  const std::span<std::uint8_t> bytes = image.subspan(run.offset, run.length);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = calls.pread(descriptor, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(run.offset + done));
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count == 0) {
      break;  // the end of the file: the rest reads as 0
    } else if (errno != EINTR) {
      return errorFromErrno(errno);
    }
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), 0);
  return FileError::none;
}

FileError writeRun(FileCalls& calls, int descriptor, ByteRun run,
                   std::span<const std::uint8_t> image) {
  const std::span<const std::uint8_t> bytes = image.subspan(run.offset, run.length);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = calls.pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                       static_cast<off_t>(run.offset + done));
    if (count > 0) {
      done += static_cast<std::size_t>(count);
    } else if (count == 0) {
      return FileError::diskFull;  // nothing stored and no error: there is no room to go on
    } else if (errno != EINTR) {
      return errorFromErrno(errno);
    }
  }
  return FileError::none;
}

struct OpenFile {
  int descriptor = -1;
  bool writable = false;
  bool created = false;  // by this save, which removes it again when it fails
  off_t length = 0;
  int writeRefusal = 0;  // why a file opened for reading only could not be opened for writing
};

// Opens for reading and writing, else for writing only, else for reading only, so that a
// read-only file still loads. Only a regular file is accepted, and it is checked after an open
// that cannot wait, before any byte is read or written.
FileError openRegularFile(FileCalls& calls, const std::string& path, bool createMissing,
                          OpenFile& file) {
  for (const int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
    file.descriptor = openFile(calls, path, mode);
    if (file.descriptor >= 0) {
      file.writable = mode != O_RDONLY;
      break;
    }
    if (!isRefusal(errno)) {
      break;
    }
    file.writeRefusal = errno;
  }
  if (file.descriptor < 0 && errno == ENOENT && createMissing) {
    file.descriptor = openFile(calls, path, O_RDWR | O_CREAT | O_EXCL);
    file.created = file.writable = file.descriptor >= 0;
    if (file.descriptor < 0 && isOutOfRoom(errno)) {
      return FileError::tooManyFiles;  // no room for one more file in its folder
    }
  }
  if (file.descriptor < 0) {
    return errno == ENOENT ? missingFileError(calls, path) : errorFromErrno(errno);
  }
  FileStatus status;
  if (calls.status(file.descriptor, status) != 0 || !status.regular) {
    closeFile(calls, file.descriptor);
    return FileError::accessError;
  }
  file.length = status.length;
  return FileError::none;
}

// Puts back the bytes that the written runs covered and the old length. Best effort: the save has
// already failed, and a failure here has nothing left to fall back on.
void rollBack(FileCalls& calls, const OpenFile& file, std::span<const ByteRun> written,
              std::span<const std::uint8_t> before) {
  for (const ByteRun& run : written) {
    writeRun(calls, file.descriptor, run, before);
  }
  truncateFile(calls, file.descriptor, file.length);
  syncFile(calls, file.descriptor);
}

// Writes the runs in place, then cuts the file to `cutTo` bytes when that is shorter. The bytes
// the runs cover are read first, and a short file gets all its room before the first field is
// written, so that every failure can leave the file as it was.
FileError replaceRuns(FileCalls& calls, const OpenFile& file, std::span<const ByteRun> runs,
                      std::span<const std::uint8_t> image, off_t cutTo) {
  std::vector<std::uint8_t> before(image.size());
  for (const ByteRun& run : runs) {
    if (const FileError error = readRun(calls, file.descriptor, run, before);
        error != FileError::none) {
      return error;
    }
  }
  const auto extent = static_cast<off_t>(image.size());
  if (file.length < extent) {
    if (const int error = allocateFile(calls, file.descriptor, extent); error != 0) {
      truncateFile(calls, file.descriptor, file.length);  // in case a part was allocated
      return errorFromErrno(error);
    }
  }
  for (std::size_t index = 0; index < runs.size(); ++index) {
    if (const FileError error = writeRun(calls, file.descriptor, runs[index], image);
        error != FileError::none) {
      rollBack(calls, file, runs.first(index + 1), before);
      return error;
    }
  }
  if ((cutTo < extent && !truncateFile(calls, file.descriptor, cutTo)) ||
      !syncFile(calls, file.descriptor)) {
    const FileError error = errorFromErrno(errno);
    rollBack(calls, file, runs, before);
    return error;
  }
  return FileError::none;
}

// Writes through replaceRuns on the open file at `host` and closes it. A file this save created
// is removed again when the save fails.
FileError replaceAndClose(FileCalls& calls, const std::string& host, const OpenFile& file,
                          std::span<const ByteRun> runs, std::span<const std::uint8_t> image,
                          off_t cutTo) {
  FileError error = file.writable ? replaceRuns(calls, file, runs, image, cutTo)
                                  : errorFromErrno(file.writeRefusal);
  if (!closeFile(calls, file.descriptor) && error == FileError::none) {
    // The data is on disk already; only the report can still tell of the failure.
    error = errorFromErrno(errno);
  } else if (error != FileError::none && file.created) {
    calls.remove(host.c_str());
  }
  return error;
}

}  // namespace

std::string_view errorText(FileError error) {
  switch (error) {
    case FileError::none:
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

FileError writeFileRuns(std::string_view path, std::span<const ByteRun> runs,
                        std::span<const std::uint8_t> image, FileCalls& calls) {
  if (isBadFileName(path)) {
    return FileError::badFileName;
  }
  const std::string host = hostPath(path);
  OpenFile file;
  if (const FileError error = openRegularFile(calls, host, true, file); error != FileError::none) {
    return error;
  }
  return replaceAndClose(calls, host, file, runs, image, static_cast<off_t>(image.size()));
}

FileError readWholeFile(std::string_view path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                        FileCalls& calls) {
  if (isBadFileName(path)) {
    return FileError::badFileName;
  }
  OpenFile file;
  if (const FileError error = openRegularFile(calls, hostPath(path), false, file);
      error != FileError::none) {
    return error;
  }
  bytes.assign(std::min(static_cast<std::size_t>(file.length), limit), 0);
  FileError error = readRun(calls, file.descriptor, {0, bytes.size()}, bytes);
  if (!closeFile(calls, file.descriptor) && error == FileError::none) {
    error = errorFromErrno(errno);
  }
  return error;
}

FileError rewriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes,
                           FileCalls& calls) {
  if (isBadFileName(path)) {
    return FileError::badFileName;
  }
  const std::string host = hostPath(path);
  OpenFile file;
  if (const FileError error = openRegularFile(calls, host, false, file); error != FileError::none) {
    return error;
  }
  // One run over the old file and the new alike, so that a rollback puts back every old byte.
  std::vector<std::uint8_t> image(std::max(static_cast<std::size_t>(file.length), bytes.size()));
  std::copy(bytes.begin(), bytes.end(), image.begin());
  const ByteRun whole{0, image.size()};
  return replaceAndClose(calls, host, file, {&whole, 1}, image, static_cast<off_t>(bytes.size()));
}

}  // namespace tarn
