#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifndef O_DIRECTORY
// Where the host has no such flag (Windows), the seam's own: an open of a folder, to flush it.
#define O_DIRECTORY 0x10000000
#endif
#ifndef O_NOFOLLOW
// The same for an open that refuses a symbolic link (or a reparse point) in the last part.
#define O_NOFOLLOW 0x20000000
#endif

namespace tarn {

// What a load or a save needs to know of an open file.
struct FileStatus {
  bool regular = false;  // a regular file, not a folder, FIFO, socket or device
  // What it is when it is not regular, for the user: "a directory", "a FIFO", "a socket", ...
  const char* otherKind = "not a regular file";
  off_t length = 0;
  mode_t mode = 0;  // the permission bits, which a backup and a journal are given too
  // Which file it is: the same two numbers name the same file, while it exists.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t owner = 0;    // the user who owns it (0 where the host has no such owners)
  std::uint64_t group = 0;    // its group (0 where the host has no such groups)
  std::uint64_t links = 1;    // names it has
  std::int64_t modified = 0;  // when its bytes last changed, in seconds since 1970 (0: unknown)
  // When its bytes or its entry last changed, in nanoseconds since 1970, which no user may set
  // (0: unknown): a file made anew at a freed inode has another.
  std::int64_t changed = 0;
};

// The users and groups whom an open file's permissions let write it (root may always).
struct Writers {
  std::uint64_t owner = 0;
  bool ownerMay = false;
  std::uint64_t group = 0;  // the file's own group
  bool groupMay = false;
  bool othersMay = false;
  std::vector<std::uint64_t> users;   // named in the access control list, with write
  std::vector<std::uint64_t> groups;  // the same for named groups
  // Named users and groups without write, who are therefore not counted among the others.
  std::vector<std::uint64_t> deniedUsers;
  std::vector<std::uint64_t> deniedGroups;
};

// The system calls that a load or a save makes on its files (the save state, its journal, its
// backup and their folder), behind one seam so that tests can make any of them fail, stop short,
// be interrupted, or end the process as a kill or a power cut would, and so that each host
// brings its own. Each behaves as the POSIX call of its name: -1 (or, for allocate, the error
// number) with errno set on failure. Paths are the host's bytes (UTF-8 on Windows); flags are
// the POSIX access and creation flags (O_RDONLY, O_WRONLY, O_RDWR, O_CREAT, O_EXCL, O_TRUNC,
// O_NOFOLLOW).
class FileCalls {
 public:
  FileCalls() = default;
  FileCalls(const FileCalls&) = delete;
  FileCalls& operator=(const FileCalls&) = delete;
  virtual ~FileCalls() = default;
  // Opens without waiting (a FIFO or a device must not block it), following symbolic links, and
  // so that an emulator can keep the file open at the same time.
  virtual int open(const char* path, int flags, mode_t mode) = 0;
  virtual int status(int descriptor, FileStatus& status) = 0;  // as fstat
  virtual ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) = 0;
  virtual ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) = 0;
  virtual int allocate(int descriptor, off_t length) = 0;  // posix_fallocate from 0
  virtual int truncate(int descriptor, off_t length) = 0;
  virtual int sync(int descriptor) = 0;  // fsync, of a file or of a folder
  // An advisory write lock on the whole file, held until the descriptor is closed (fcntl
  // F_OFD_SETLK); fails with EAGAIN while another open file description holds it, with ENOLCK (or
  // EINVAL, EOPNOTSUPP) where the file system has no such locks.
  virtual int lock(int descriptor) = 0;
  virtual int unlink(const char* path) = 0;
  // Replaces `to` by `from` in one step (never through a link at `to`): rename.
  virtual int rename(const char* from, const char* to) = 0;
  // As stat (or, without `followLinks`, lstat): what a path names now.
  virtual int pathStatus(const char* path, FileStatus& status, bool followLinks) = 0;
  // The user this run acts as, as FileStatus::owner counts users.
  virtual std::uint64_t user() = 0;
  virtual int close(int descriptor) = 0;  // releases the descriptor even when it fails
  // Whether `path` names an existing folder: what a missing file's message depends on.
  virtual bool isFolder(const char* path) = 0;
  // Who may write the open file `status` describes: its mode bits, and its access control list
  // where the host has them.
  virtual int writers(int descriptor, const FileStatus& status, Writers& writers) = 0;
  // Lets whoever may read the open file `status` describes read the side file `side` just made
  // beside it (and nobody more write it), where the host keeps access control lists: the file's
  // readers, by its mode and list, are named in the side file's list. Nothing to do elsewhere.
  virtual int shareReading(int /*side*/, int /*descriptor*/, const FileStatus& /*status*/) {
    return 0;
  }
  // Whether `user` is a member of `group` (its own group, or one it is listed in).
  virtual bool inGroup(std::uint64_t user, std::uint64_t group) = 0;
  // The names of the entries of a folder, "." and ".." left out.
  virtual int listFolder(const char* path, std::vector<std::string>& names) = 0;
  // This run, as a lock file beside a save state names it ("PID HOST"), and whether the run that
  // a lock file names has ended (only a run of this host can be known to have ended).
  virtual std::string lockOwner() = 0;
  virtual bool lockOwnerGone(const std::string& owner) = 0;
};

// The host's own calls: POSIX, or Win32 on Windows.
FileCalls& hostFileCalls();

}  // namespace tarn
