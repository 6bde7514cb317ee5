// A file system for the tests, over a folder of the host, that behaves as vfat with umask=0,
// ntfs-3g or a cifs share with file_mode=0777 do: every file and folder shows as writable by all,
// there are no access control lists, and locks fail with ENOLCK (as on NFS without lockd).
// Usage: all_writable_fs BACKING_FOLDER MOUNT_POINT [FUSE OPTIONS]   (-f keeps it in front)
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse3/fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs {

// Serves a host folder through fuse, handing file operations to the host but altering the modes
// shown and refusing locks and extended attributes. main sets backing before fuse_main starts
// calling the callbacks, and nothing changes it afterwards. Callbacks that act on a path map it
// with real; open and create store a host descriptor in info->fh, which later calls on the open
// file use and release closes. Failures return as negative errno values, as fuse expects.
std::string backing;

// fuse's paths start with a slash at the mount's root: with backing /data, /a.st1 becomes
// /data/a.st1.
std::string real(const char* path) { return backing + path; }

// Reads errno, so no other call may come between the failing host call and this one. Byte counts
// pass through unchanged.
int result(int value) { return value < 0 ? -errno : value; }

int getattr(const char* path, struct stat* status, fuse_file_info* info) {
  // An open file is asked through its descriptor, which still works after its name is removed or
  // renamed.
  const int done = info != nullptr ? ::fstat(static_cast<int>(info->fh), status)
                                   : ::lstat(real(path).c_str(), status);
  if (done != 0) {
    return -errno;
  }
  if (!S_ISLNK(status->st_mode)) {
    // Only the answer changes: a host file of mode 0600 shows as 0777, while its type bits stay.
    status->st_mode |= 0777;
  }
  return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  DIR* folder = ::opendir(real(path).c_str());
  if (folder == nullptr) {
    return -errno;
  }
  while (const dirent* entry = ::readdir(folder)) {
    // Offset 0 tells fuse that the whole listing comes in this one call, so it does the buffering.
    fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  ::closedir(folder);
  return 0;
}

int open(const char* path, fuse_file_info* info) {
  // The kernel has already resolved links, or refused them under O_NOFOLLOW, before fuse is asked
  // to open.
  const int descriptor = ::open(real(path).c_str(), info->flags & ~O_NOFOLLOW);
  if (descriptor < 0) {
    return -errno;
  }
  info->fh = static_cast<std::uint64_t>(descriptor);
  return 0;
}

int create(const char* path, mode_t mode, fuse_file_info* info) {
  const int descriptor = ::open(real(path).c_str(), info->flags | O_CREAT, mode);
  if (descriptor < 0) {
    return -errno;
  }
  info->fh = static_cast<std::uint64_t>(descriptor);
  return 0;
}

int read(const char*, char* bytes, std::size_t count, off_t offset, fuse_file_info* info) {
  // pread takes its own offset, so parallel requests on one descriptor share no file position.
  return result(static_cast<int>(::pread(static_cast<int>(info->fh), bytes, count, offset)));
}

int write(const char*, const char* bytes, std::size_t count, off_t offset, fuse_file_info* info) {
  return result(static_cast<int>(::pwrite(static_cast<int>(info->fh), bytes, count, offset)));
}

int truncate(const char* path, off_t length, fuse_file_info* info) {
  return result(info != nullptr ? ::ftruncate(static_cast<int>(info->fh), length)
                                : ::truncate(real(path).c_str(), length));
}

int fallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* info) {
  if (mode != 0) {
    return -EOPNOTSUPP;
  }
  // posix_fallocate returns the error number and does not set errno, so result would misread it.
  return -::posix_fallocate(static_cast<int>(info->fh), offset, length);
}

int fsync(const char*, int, fuse_file_info* info) {
  return result(::fsync(static_cast<int>(info->fh)));
}

int release(const char*, fuse_file_info* info) {
  return result(::close(static_cast<int>(info->fh)));
}

int unlink(const char* path) { return result(::unlink(real(path).c_str())); }

int rename(const char* from, const char* to, unsigned int flags) {
  // Flags such as RENAME_NOREPLACE ask for guarantees that plain rename, which replaces the
  // target, cannot give.
  if (flags != 0) {
    return -EINVAL;
  }
  return result(::rename(real(from).c_str(), real(to).c_str()));
}

int mkdir(const char* path, mode_t mode) { return result(::mkdir(real(path).c_str(), mode)); }
int rmdir(const char* path) { return result(::rmdir(real(path).c_str())); }

int symlink(const char* target, const char* path) {
  // The target is stored as given; only the link's own place is mapped to the host.
  return result(::symlink(target, real(path).c_str()));
}

int readlink(const char* path, char* bytes, std::size_t size) {
  // One byte is held back because the host's readlink adds no terminator.
  const ssize_t length = ::readlink(real(path).c_str(), bytes, size - 1);
  if (length < 0) {
    return -errno;
  }
  bytes[length] = '\0';
  return 0;
}

// Permissions, owners and times are what the host keeps; the modes shown stay 0777.
int chmod(const char*, mode_t, fuse_file_info*) { return 0; }
int chown(const char*, uid_t, gid_t, fuse_file_info*) { return 0; }
int utimens(const char* path, const timespec times[2], fuse_file_info*) {
  return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// Without lock callbacks the kernel would handle locks locally and they would succeed.
int lock(const char*, fuse_file_info*, int, struct ::flock*) { return -ENOLCK; }
int flock(const char*, fuse_file_info*, int) { return -ENOLCK; }

// Linux reads access control lists as extended attributes, so this refusal hides them too.
int getxattr(const char*, const char*, char*, std::size_t) { return -ENOTSUP; }

void* init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;  // the host's inode numbers: a file keeps its identity across opens
  // With zero timeouts the kernel caches no names or attributes, so changes made directly in the
  // backing folder show at once.
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

}  // namespace fs

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: all_writable_fs BACKING_FOLDER MOUNT_POINT [FUSE OPTIONS]\n");
    return 2;
  }
  // An absolute path is needed because fuse changes the working directory to the root when it goes
  // into the background.
  char* resolved = ::realpath(argv[1], nullptr);
  if (resolved == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  fs::backing = resolved;
  std::free(resolved);
  fuse_operations operations{};
  operations.getattr = fs::getattr;
  operations.readdir = fs::readdir;
  operations.open = fs::open;
  operations.create = fs::create;
  operations.read = fs::read;
  operations.write = fs::write;
  operations.truncate = fs::truncate;
  operations.fallocate = fs::fallocate;
  operations.fsync = fs::fsync;
  operations.release = fs::release;
  operations.unlink = fs::unlink;
  operations.rename = fs::rename;
  operations.mkdir = fs::mkdir;
  operations.rmdir = fs::rmdir;
  operations.symlink = fs::symlink;
  operations.readlink = fs::readlink;
  operations.chmod = fs::chmod;
  operations.chown = fs::chown;
  operations.utimens = fs::utimens;
  operations.lock = fs::lock;
  operations.flock = fs::flock;
  operations.getxattr = fs::getxattr;
  operations.init = fs::init;
  // The backing folder is this program's own argument, not fuse's.
  argv[1] = argv[0];
  // "all_writable_fs /data /mnt -f" reaches fuse as "all_writable_fs /mnt -f".
  return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
