#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/writers.h"

namespace tarn {
namespace {

// A FIFO or a device would block an open that waits; symbolic links are followed unless the
// caller asks for O_NOFOLLOW.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileStatus statusOf(const struct stat& host) {
  FileStatus status;
  status.regular = S_ISREG(host.st_mode);
  if (S_ISDIR(host.st_mode)) {
    status.otherKind = "a directory";
  } else if (S_ISFIFO(host.st_mode)) {
    status.otherKind = "a FIFO";
  } else if (S_ISSOCK(host.st_mode)) {
    status.otherKind = "a socket";
  } else if (S_ISCHR(host.st_mode) || S_ISBLK(host.st_mode)) {
    status.otherKind = "a device";
  }
  status.length = host.st_size;
  status.mode = static_cast<mode_t>(host.st_mode & 07777);
  status.device = static_cast<std::uint64_t>(host.st_dev);
  status.inode = static_cast<std::uint64_t>(host.st_ino);
  status.owner = host.st_uid;
  status.group = host.st_gid;
  status.links = static_cast<std::uint64_t>(host.st_nlink);
  status.modified = static_cast<std::int64_t>(host.st_mtime);
  status.changed =
      static_cast<std::int64_t>(host.st_ctim.tv_sec) * 1000000000 + host.st_ctim.tv_nsec;
  return status;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// A POSIX access control list as Linux keeps it in system.posix_acl_access: a version, then
// entries of a tag, the permissions and an id.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
enum AclTag : std::uint16_t {
  kOwner = 0x01,
  kUser = 0x02,
  kOwningGroup = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOthers = 0x20,
};
constexpr std::uint16_t kWrite = 2;

std::uint32_t littleEndian(const unsigned char* bytes, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t at = count; at-- > 0;) {
    value = (value << 8) | bytes[at];
  }
  return value;
}

// Adds what the list says to `writers` (set from the mode already); false for a list it cannot
// read, which then stands for nobody beyond the mode.
bool readAccessList(const unsigned char* list, std::size_t size, Writers& writers) {
  if (size < kAclHeader || (size - kAclHeader) % kAclEntry != 0 ||
      littleEndian(list, 4) != kAclVersion) {
    return false;
  }
  std::uint16_t mask = 07;
  for (std::size_t at = kAclHeader; at < size; at += kAclEntry) {
    if (littleEndian(list + at, 2) == kMask) {
      mask = static_cast<std::uint16_t>(littleEndian(list + at + 2, 2));
    }
  }
  for (std::size_t at = kAclHeader; at < size; at += kAclEntry) {
    const auto tag = static_cast<std::uint16_t>(littleEndian(list + at, 2));
    const auto permissions = static_cast<std::uint16_t>(littleEndian(list + at + 2, 2));
    const std::uint64_t id = littleEndian(list + at + 4, 4);
    const bool may = (permissions & (tag == kOwner || tag == kOthers ? 07 : mask) & kWrite) != 0;
    switch (tag) {
      case kOwner:
        writers.ownerMay = may;
        break;
      case kUser:
        (may ? writers.users : writers.deniedUsers).push_back(id);
        break;
      case kOwningGroup:
        writers.groupMay = may;
        break;
      case kGroup:
        (may ? writers.groups : writers.deniedGroups).push_back(id);
        break;
      case kOthers:
        writers.othersMay = may;
        break;
      default:
        break;
    }
  }
  return true;
}
#endif

std::string hostName() {
  std::array<char, 256> host{};
  ::gethostname(host.data(), host.size() - 1);
  return host.data();
}

// Whether the process has ended and waits for its parent (Linux's /proc tells: state "Z").
bool isZombie(long process) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  const std::string path = "/proc/" + std::to_string(process) + "/stat";
  std::FILE* stat = std::fopen(path.c_str(), "r");
  if (stat == nullptr) {
    return false;
  }
  char state = 0;
  // "PID (NAME) STATE ...": the name may hold spaces and parentheses; the state follows the last.
  std::array<char, 512> line{};
  const bool read = std::fgets(line.data(), line.size(), stat) != nullptr;
  std::fclose(stat);
  if (const char* end = read ? std::strrchr(line.data(), ')') : nullptr; end && end[1] == ' ') {
    state = end[2];
  }
  return state == 'Z';
#else
  (void)process;
  return false;
#endif
}

class HostFileCalls final : public FileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    return ::open(path, flags | kOpenFlags, mode);
  }
  int status(int descriptor, FileStatus& status) override {
    struct stat host {};
    if (::fstat(descriptor, &host) != 0) {
      return -1;
    }
    status = statusOf(host);
    return 0;
  }
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    return ::pread(descriptor, bytes, count, offset);
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    return ::pwrite(descriptor, bytes, count, offset);
  }
  int allocate(int descriptor, off_t length) override {
#ifdef __EMSCRIPTEN__
    // The page's files live in memory, where a longer file is all there is to allocate (and
    // node's file system, under which the tests run, has no fallocate).
    struct stat host {};
    if (::fstat(descriptor, &host) != 0) {
      return errno;
    }
    return host.st_size >= length || ::ftruncate(descriptor, length) == 0 ? 0 : errno;
#else
    return ::posix_fallocate(descriptor, 0, length);
#endif
  }
  int truncate(int descriptor, off_t length) override { return ::ftruncate(descriptor, length); }
  int sync(int descriptor) override { return ::fsync(descriptor); }
  int lock(int descriptor) override {
#ifdef __EMSCRIPTEN__
    // One program has the page's files: there is nobody to lock out.
    (void)descriptor;
    return 0;
#else
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0 to the end, however long the file grows
    return ::fcntl(descriptor, F_OFD_SETLK, &whole);
#endif
  }
  int unlink(const char* path) override { return ::unlink(path); }
  int rename(const char* from, const char* to) override { return std::rename(from, to); }
  int pathStatus(const char* path, FileStatus& status, bool followLinks) override {
    struct stat host {};
    if ((followLinks ? ::stat(path, &host) : ::lstat(path, &host)) != 0) {
      return -1;
    }
    status = statusOf(host);
    return 0;
  }
  std::uint64_t user() override { return ::geteuid(); }
  int close(int descriptor) override { return ::close(descriptor); }
  bool isFolder(const char* path) override {
    struct stat host {};
    return ::stat(path, &host) == 0 && S_ISDIR(host.st_mode);
  }
  int writers(int descriptor, const FileStatus& status, Writers& writers) override {
    writers = writersOfMode(status);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::array<unsigned char, 4096> list{};
    const ssize_t size =
        ::fgetxattr(descriptor, "system.posix_acl_access", list.data(), list.size());
    if (size < 0) {
      // No list, or a file system without them: the mode says it all. A list too long to read
      // here counts as one that lets anybody write.
      if (errno == ERANGE) {
        writers.othersMay = true;
      }
      return errno == ENODATA || errno == ENOTSUP || errno == ERANGE ? 0 : -1;
    }
    if (!readAccessList(list.data(), static_cast<std::size_t>(size), writers)) {
      writers.othersMay = true;
    }
#else
    (void)descriptor;
#endif
    return 0;
  }
  bool inGroup(std::uint64_t user, std::uint64_t group) override {
#ifdef __EMSCRIPTEN__
    return user == group;
#else
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(static_cast<uid_t>(user), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
      return false;  // a user without a name is in no group that can be known
    }
    if (entry.pw_gid == group) {
      return true;
    }
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) < 0) {
      groups.resize(static_cast<std::size_t>(count));
      ::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count);
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    return std::find(groups.begin(), groups.end(), static_cast<gid_t>(group)) != groups.end();
#endif
  }
  int listFolder(const char* path, std::vector<std::string>& names) override {
    // Closed however the listing ends, an allocation that fails in it too.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path), ::closedir);
    if (folder == nullptr) {
      return -1;
    }
    names.clear();
    // readdir tells its end from its failure by errno alone, and the allocations between two
    // calls may leave errno set though they succeed.
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(folder.get());
      if (entry == nullptr) {
        return errno == 0 ? 0 : -1;
      }
      const std::string name = entry->d_name;
      if (name != "." && name != "..") {
        names.push_back(name);
      }
    }
  }
  std::string lockOwner() override { return std::to_string(::getpid()) + " " + hostName(); }
  bool lockOwnerGone(const std::string& owner) override {
    const std::size_t space = owner.find(' ');
    if (space == std::string::npos || owner.substr(space + 1) != hostName()) {
      return false;  // another host's run, or a lock file of another form
    }
    const long process = std::strtol(owner.c_str(), nullptr, 10);
    if (process <= 0) {
      return false;
    }
    if (::kill(static_cast<pid_t>(process), 0) != 0) {
      return errno == ESRCH;
    }
    return isZombie(process);  // ended, not yet reaped by its parent: it holds nothing
  }
};

}  // namespace

FileCalls& hostFileCalls() {
  static HostFileCalls calls;
  return calls;
}

}  // namespace tarn
