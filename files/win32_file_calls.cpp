// The file calls on Windows: UTF-16 paths through CreateFileW, positioned reads and writes with
// the offset in an OVERLAPPED, the length set through SetFileInformationByHandle and the data
// flushed with FlushFileBuffers. Descriptors are C runtime descriptors over the handles, so that
// the seam keeps its POSIX shape and its errno reports.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/writers.h"

namespace tarn {
namespace {

constexpr std::uint64_t kLongestLength = std::numeric_limits<off_t>::max();

// The POSIX error number that file_io.cpp reads for a Win32 error. ENODEV stands for a drive
// that is not there ("Device unavailable").
int errnoFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_UNIT:
    case ERROR_DEV_NOT_EXIST:
      return ENODEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    default:
      return EIO;
  }
}

int failWithLastError() {
  errno = errnoFromWin32(GetLastError());
  return -1;
}

// A path in the UTF-16 that Windows names files in, held without the heap: a save makes file
// calls after its first write too, and they must fail like system calls, never throw.
struct WidePath {
  std::array<wchar_t, 4096> chars{};  // far beyond any save state's path
  const wchar_t* c_str() const { return chars.data(); }
};

// False, with errno set, for malformed UTF-8 (ENOENT: no file has that name) or a path too long.
bool widePath(const char* path, WidePath& wide) {
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.chars.data(),
                                         static_cast<int>(wide.chars.size()));
  if (length <= 0) {
    errno = GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ENAMETOOLONG : ENOENT;
    return false;
  }
  return true;
}

// Windows reports a missing drive as a missing path; the editor says "Device unavailable".
bool namesMissingDrive(const WidePath& wide) {
  const wchar_t* path = wide.c_str();
  if (path[0] == L'\0' || path[1] != L':') {
    return false;
  }
  const wchar_t root[] = {path[0], L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

HANDLE handleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

DWORD accessOf(int flags) {
  switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY:
      return GENERIC_WRITE;
    case O_RDWR:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return GENERIC_READ;
  }
}

DWORD creationOf(int flags) {
  const bool truncate = (flags & O_TRUNC) != 0;
  if ((flags & O_CREAT) == 0) {
    return truncate ? TRUNCATE_EXISTING : OPEN_EXISTING;
  }
  if ((flags & O_EXCL) != 0) {
    return CREATE_NEW;
  }
  return truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
}

bool isFolderHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

OVERLAPPED at(off_t offset) {
  OVERLAPPED overlapped{};
  overlapped.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  overlapped.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return overlapped;
}

DWORD chunkOf(std::size_t count) { return count > INT_MAX ? INT_MAX : static_cast<DWORD>(count); }

// What fstat would say of an open handle: Windows has neither permission bits nor owners of the
// POSIX kind, so a file is taken as this user's and writable by nobody else.
int statusOfHandle(HANDLE handle, FileStatus& status) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  status = {};
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    status.otherKind = "a device or a pipe";  // a console, a pipe or a device
    return 0;
  }
  if (!GetFileInformationByHandle(handle, &information)) {
    return failWithLastError();
  }
  status.regular = (information.dwFileAttributes &
                    (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.otherKind = "a directory";
  } else if (!status.regular) {
    status.otherKind = "a link";
  }
  status.mode = 0666;
  // off_t has 32 bits on Windows; a longer file is no save state, and reads as its first 2 GB.
  const std::uint64_t length =
      (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  status.length = static_cast<off_t>(std::min<std::uint64_t>(length, kLongestLength));
  status.device = information.dwVolumeSerialNumber;
  status.inode =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  status.links = information.nNumberOfLinks;
  return 0;
}

bool isReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(handle, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int setLength(HANDLE handle, off_t length) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = length;
  return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)
             ? 0
             : failWithLastError();
}

class Win32FileCalls final : public FileCalls {
 public:
  // Others may read, write, rename and delete the file while tarn has it open: an emulator
  // keeps its state file open, and tarn must neither be refused by it nor lock it out.
  int open(const char* path, int flags, mode_t /*mode*/) override {
    WidePath wide;
    if (!widePath(path, wide)) {
      return -1;
    }
    if (namesMissingDrive(wide)) {
      errno = ENODEV;
      return -1;
    }
    // A folder opens only with backup semantics, and only to be flushed. O_NOFOLLOW opens a
    // link (a symbolic link or a junction) itself, which is then refused as POSIX does.
    const DWORD attributes =
        ((flags & O_DIRECTORY) != 0 ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL) |
        ((flags & O_NOFOLLOW) != 0 ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    const HANDLE handle = CreateFileW(wide.c_str(), accessOf(flags),
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, creationOf(flags), attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      const DWORD found = GetFileAttributesW(wide.c_str());
      // Windows refuses a folder opened as a file as an access denied; POSIX says what it is.
      errno = error == ERROR_ACCESS_DENIED && found != INVALID_FILE_ATTRIBUTES &&
                      (found & FILE_ATTRIBUTE_DIRECTORY) != 0
                  ? EISDIR
                  : errnoFromWin32(error);
      return -1;
    }
    if ((flags & O_NOFOLLOW) != 0 && isReparsePoint(handle)) {
      CloseHandle(handle);
      errno = ELOOP;
      return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) {
      CloseHandle(handle);
      errno = EMFILE;
    }
    return descriptor;
  }

  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    OVERLAPPED overlapped = at(offset);
    DWORD done = 0;
    if (!ReadFile(handleOf(descriptor), bytes, chunkOf(count), &done, &overlapped)) {
      return GetLastError() == ERROR_HANDLE_EOF ? 0 : failWithLastError();
    }
    return static_cast<ssize_t>(done);
  }

  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    OVERLAPPED overlapped = at(offset);
    DWORD done = 0;
    if (!WriteFile(handleOf(descriptor), bytes, chunkOf(count), &done, &overlapped)) {
      return failWithLastError();
    }
    return static_cast<ssize_t>(done);
  }

  // Moving the end of the file out reserves its clusters (a file is sparse only when asked to
  // be), so that a full disk is found here, before any byte is written; the new bytes read as
  // zero.
  int allocate(int descriptor, off_t length) override {
    const HANDLE handle = handleOf(descriptor);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) ||
        (size.QuadPart < length && setLength(handle, length) != 0)) {
      return errnoFromWin32(GetLastError());
    }
    return 0;
  }

  int truncate(int descriptor, off_t length) override {
    return setLength(handleOf(descriptor), length);
  }

  // A folder needs no flush of its own: NTFS logs the creation and removal of its entries.
  int sync(int descriptor) override {
    const HANDLE handle = handleOf(descriptor);
    return isFolderHandle(handle) || FlushFileBuffers(handle) ? 0 : failWithLastError();
  }

  // The whole file, however long it grows, locked against other runs; an emulator that only
  // reads and writes the file is not stopped by it between tarn's saves.
  int lock(int descriptor) override {
    OVERLAPPED from{};
    if (LockFileEx(handleOf(descriptor), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                   MAXDWORD, MAXDWORD, &from)) {
      return 0;
    }
    errno = GetLastError() == ERROR_LOCK_VIOLATION ? EAGAIN : errnoFromWin32(GetLastError());
    return -1;
  }

  int close(int descriptor) override { return _close(descriptor); }

  int status(int descriptor, FileStatus& status) override {
    return statusOfHandle(handleOf(descriptor), status);
  }

  int pathStatus(const char* path, FileStatus& status, bool followLinks) override {
    WidePath wide;
    if (!widePath(path, wide)) {
      return -1;
    }
    const HANDLE handle = CreateFileW(
        wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return failWithLastError();
    }
    const int result = statusOfHandle(handle, status);
    CloseHandle(handle);
    return result;
  }

  std::uint64_t user() override { return 0; }

  // MoveFileEx replaces a link at `to` itself, never the file it points to.
  int rename(const char* from, const char* to) override {
    WidePath wideFrom;
    WidePath wideTo;
    if (!widePath(from, wideFrom) || !widePath(to, wideTo)) {
      return -1;
    }
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : failWithLastError();
  }

  bool isFolder(const char* path) override {
    WidePath wide;
    if (!widePath(path, wide)) {
      return false;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  int unlink(const char* path) override {
    WidePath wide;
    if (!widePath(path, wide)) {
      return -1;
    }
    return DeleteFileW(wide.c_str()) ? 0 : failWithLastError();
  }

  // Windows' permissions are its own lists, which the mode's bits stand for here: a file that
  // tarn may write is writable by all that may reach it.
  int writers(int /*descriptor*/, const FileStatus& status, Writers& writers) override {
    writers = writersOfMode(status);
    return 0;
  }
  bool inGroup(std::uint64_t /*user*/, std::uint64_t /*group*/) override { return false; }

  int listFolder(const char* path, std::vector<std::string>& names) override {
    WidePath wide;
    if (!widePath((std::string(path) + "/*").c_str(), wide)) {
      return -1;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE found = FindFirstFileW(wide.c_str(), &entry);
    if (found == INVALID_HANDLE_VALUE) {
      return failWithLastError();
    }
    // Closed however the listing ends, an allocation that fails in it too.
    const std::unique_ptr<void, BOOL (*)(HANDLE)> search(found, FindClose);
    names.clear();
    do {
      const int size =
          WideCharToMultiByte(CP_UTF8, 0, entry.cFileName, -1, nullptr, 0, nullptr, nullptr);
      std::string name(static_cast<std::size_t>(std::max(size, 1)) - 1, '\0');
      WideCharToMultiByte(CP_UTF8, 0, entry.cFileName, -1, name.data(), size, nullptr, nullptr);
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    } while (FindNextFileW(found, &entry));
    return 0;
  }

  // Windows' own locks always work: a lock file is never needed there.
  std::string lockOwner() override { return std::to_string(GetCurrentProcessId()); }
  bool lockOwnerGone(const std::string& /*owner*/) override { return false; }
};

}  // namespace

FileCalls& hostFileCalls() {
  static Win32FileCalls calls;
  return calls;
}

}  // namespace tarn
