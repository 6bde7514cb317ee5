/*
 * Carries file work through interruptions and partial transfers, and turns what the host reports
 * into a FileResult. The thin wrappers repeat a call while it fails with EINTR; those returning
 * bool or a descriptor leave errno for the caller, who must read it before making another call,
 * while those returning FileResult have already converted it. openRegularFile builds on them to
 * hand over a checked descriptor, on which readAt and writeAt then work at explicit offsets, so no
 * shared file position is involved.
 */
#include "files/file_io.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "files/side_names.h"

namespace tarn::fileio {
namespace {

// An open refused for the mode asked, which a lesser mode may still get.
bool isRefusal(int error) {
  // Decides whether openRegularFile goes on to its next mode. ENOENT is left out, so a missing
  // file ends the attempts at once and can be created instead.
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

}  // namespace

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
FileResult errorFromErrno(int error) { return {kindOfErrno(error), error}; }

FileError kindOfErrno(int error) {
  if (isOutOfRoom(error) || error == EFBIG) {
    return FileError::diskFull;
  }
  // ENOENT has no case and would come out as accessError, so a caller that may meet it asks
  // missingFileError first, as openRegularFile does.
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
    case ENOMEM:
      return FileError::outOfMemory;
    default:
      return FileError::accessError;
  }
}

FileResult missingFileError(FileCalls& calls, const std::string& path) {
  return calls.isFolder(folderOf(path).c_str()) ? FileError::fileNotFound : FileError::pathNotFound;
}

int openFile(FileCalls& calls, const std::string& path, int flags, mode_t mode) {
  for (;;) {
    const int descriptor = calls.open(path.c_str(), flags, mode);
    if (descriptor >= 0 || errno != EINTR) {
      return descriptor;
    }
  }
}

FileResult statFile(FileCalls& calls, int descriptor, FileStatus& status) {
  for (;;) {
    if (calls.status(descriptor, status) == 0) {
      return FileError::none;
    }
    if (errno != EINTR) {
      return errorFromErrno(errno);
    }
  }
}

bool unlinkFile(FileCalls& calls, const std::string& path) {
  for (;;) {
    if (calls.unlink(path.c_str()) == 0) {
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

int allocateFile(FileCalls& calls, int descriptor, off_t length) {
  for (;;) {
    // Unlike its neighbours, this call returns the error number, so the retry tests the result and
    // not errno.
    const int error = calls.allocate(descriptor, length);
    if (error != EINTR) {
      return error;
    }
  }
}

bool renameFile(FileCalls& calls, const std::string& from, const std::string& to) {
  for (;;) {
    if (calls.rename(from.c_str(), to.c_str()) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool statPath(FileCalls& calls, const std::string& path, FileStatus& status, bool followLinks) {
  for (;;) {
    if (calls.pathStatus(path.c_str(), status, followLinks) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool syncFolder(FileCalls& calls, const std::string& folder) {
  Descriptor descriptor(calls, openFile(calls, folder, O_RDONLY | O_DIRECTORY));
  if (!descriptor.valid()) {
    return false;
  }
  const bool synced = syncFile(calls, descriptor.get());
  // Closing may overwrite errno, so the flush's error is kept and put back below; when the flush
  // succeeded, errno is left as the close set it.
  const int error = errno;
  const bool closed = descriptor.close();
  errno = synced ? errno : error;
  return synced && closed;
}

FileResult readAt(FileCalls& calls, int descriptor, off_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  // Each pass asks only for what is still missing: if 10 bytes are wanted at offset 100 and 4
  // arrive, the next call asks for 6 at 104. Reaching the end of the file early is not an error,
  // so a caller who must know of it has to compare with the file's length.
  while (done < bytes.size()) {
    const ssize_t count = calls.pread(descriptor, bytes.data() + done, bytes.size() - done,
                                      offset + static_cast<off_t>(done));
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

FileResult writeAt(FileCalls& calls, int descriptor, off_t offset,
                   std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  // Advances as readAt does. A failure midway leaves the bytes already stored in the file; undoing
  // them is up to the caller.
  while (done < bytes.size()) {
    const ssize_t count = calls.pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                       offset + static_cast<off_t>(done));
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

FileResult openRegularFile(FileCalls& calls, const std::string& path, bool createMissing,
                           OpenFile& file) {
  // The order matters: the first mode that opens wins, so reading alone is tried only after both
  // writing modes were refused. A file opened by the second mode counts as writable but cannot be
  // read through this descriptor.
  for (const int mode : {O_RDWR, O_WRONLY, O_RDONLY}) {
    file.descriptor.reset(openFile(calls, path, mode));
    if (file.descriptor.valid()) {
      file.writable = mode != O_RDONLY;
      break;
    }
    if (!isRefusal(errno)) {
      break;
    }
    // A later refusal overwrites an earlier one, so a file opened for reading only keeps the errno
    // of the write-only attempt. It can also be set on a writable file, when only the first mode
    // was refused.
    file.writeRefusal = errno;
  }
  // errno is still that of the last open: reset closes the old descriptor after the open has run,
  // but with none held it makes no call. The caller must therefore pass an OpenFile that holds no
  // descriptor yet.
  if (!file.descriptor.valid() && errno == ENOENT && createMissing) {
    // O_EXCL makes this fail if the file has appeared since the attempts above, so `created` is
    // true only for a file made here.
    file.descriptor.reset(openFile(calls, path, O_RDWR | O_CREAT | O_EXCL));
    file.created = file.writable = file.descriptor.valid();
    if (!file.descriptor.valid() && isOutOfRoom(errno)) {
      return FileError::tooManyFiles;  // no room for one more file in its folder
    }
  }
  if (!file.descriptor.valid()) {
    return errno == ENOENT ? missingFileError(calls, path) : errorFromErrno(errno);
  }
  const FileResult error = statFile(calls, file.descriptor.get(), file.status);
  if (error != FileError::none || !file.status.regular) {
    // Closed before returning, so a caller that gets an error holds no descriptor.
    file.descriptor.close();
    if (error != FileError::none) {
      return error;
    }
    return {FileError::accessError, 0, file.status.otherKind};
  }
  return FileError::none;
}

FileResult refreshLength(FileCalls& calls, OpenFile& file) {
  FileStatus status;
  const FileResult error = statFile(calls, file.descriptor.get(), status);
  if (error == FileError::none) {
    // Only the length is taken over; the mode, owner and identity stay as the open found them, and
    // on failure the old length stays too.
    file.status.length = status.length;
  }
  return error;
}

}  // namespace tarn::fileio
