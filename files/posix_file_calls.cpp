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
#include <span>
#include <string>
#include <vector>

#include "files/file_calls.h"
#include "files/writers.h"
#include "text/little_endian.h"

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
// entries of a tag, the permissions and an id, the entries in the order of their tags, those of
// named users and groups by id.
constexpr const char* kAccessList = "system.posix_acl_access";
constexpr std::uint32_t kAclVersion = 2;
constexpr std::size_t kAclHeader = 4;
constexpr std::size_t kAclEntry = 8;
constexpr std::size_t kMostAclBytes = 4096;
enum AclTag : std::uint16_t {
  kOwner = 0x01,
  kUser = 0x02,
  kOwningGroup = 0x04,
  kGroup = 0x08,
  kMask = 0x10,
  kOthers = 0x20,
};
constexpr std::uint32_t kNoId = 0xFFFFFFFF;  // the id of an entry that names nobody
constexpr std::uint16_t kRead = 4;
constexpr std::uint16_t kWrite = 2;

constexpr std::size_t kMostAclEntries = (kMostAclBytes - kAclHeader) / kAclEntry;

struct AclEntry {
  std::uint16_t tag = 0;
  std::uint16_t permissions = 0;  // as the kernel grants them: the mask applied where it applies
  std::uint64_t id = kNoId;       // a named user's or group's; the file's own for its owner's
};

// Held in place: a side file's list is made between its creation and its first write, where a
// save allocates nothing (an allocation that fails there would leave the side file behind).
struct AclEntries {
  std::array<AclEntry, kMostAclEntries> held;
  std::size_t count = 0;
  void add(std::uint16_t tag, std::uint16_t permissions, std::uint64_t id) {
    held.at(count++) = {tag, permissions, id};
  }
  std::span<const AclEntry> all() const { return {held.data(), count}; }
};
// A side file's list: its owner's entry, each of the file's entries, and the mask and its own
// group's entry that a list of named entries has.
using AclBytes = std::array<std::uint8_t, kAclHeader + (kMostAclEntries + 4) * kAclEntry>;

// The entries of the open file's list, or of its mode where it has none; 0, or why not (ENOTSUP:
// a file system without lists; ERANGE: a list too long to read here; EINVAL: one not understood).
int accessEntries(int descriptor, const FileStatus& status, AclEntries& entries) {
  std::array<std::uint8_t, kMostAclBytes> list{};
  const ssize_t read = ::fgetxattr(descriptor, kAccessList, list.data(), list.size());
  if (read < 0) {
    if (errno != ENODATA) {
      return errno;
    }
    entries.add(kOwner, static_cast<std::uint16_t>(status.mode >> 6 & 07), status.owner);
    entries.add(kOwningGroup, static_cast<std::uint16_t>(status.mode >> 3 & 07), status.group);
    entries.add(kOthers, static_cast<std::uint16_t>(status.mode & 07), kNoId);
    return 0;
  }
  const std::span<const std::uint8_t> bytes(list.data(), static_cast<std::size_t>(read));
  if (bytes.size() < kAclHeader || (bytes.size() - kAclHeader) % kAclEntry != 0 ||
      readU32(bytes, 0) != kAclVersion) {
    return EINVAL;
  }
  std::uint64_t mask = 07;
  for (std::size_t at = kAclHeader; at < bytes.size(); at += kAclEntry) {
    if (readLittleEndian(bytes, at, 2) == kMask) {
      mask = readLittleEndian(bytes, at + 2, 2);
    }
  }
  for (std::size_t at = kAclHeader; at < bytes.size(); at += kAclEntry) {
    const auto tag = static_cast<std::uint16_t>(readLittleEndian(bytes, at, 2));
    const std::uint64_t granted = tag == kOwner || tag == kOthers ? 07 : mask;
    const std::uint64_t id = tag == kOwner         ? status.owner
                             : tag == kOwningGroup ? status.group
                                                   : readU32(bytes, at + 4);
    if (tag != kMask) {
      entries.add(tag, static_cast<std::uint16_t>(readLittleEndian(bytes, at + 2, 2) & granted),
                  id);
    }
  }
  return 0;
}

// Adds what the entries say to `writers` (set from the mode already).
void addWriters(std::span<const AclEntry> entries, Writers& writers) {
  for (const AclEntry& entry : entries) {
    const bool may = (entry.permissions & kWrite) != 0;
    switch (entry.tag) {
      case kOwner:
        writers.ownerMay = may;
        break;
      case kUser:
        (may ? writers.users : writers.deniedUsers).push_back(entry.id);
        break;
      case kOwningGroup:
        writers.groupMay = may;
        break;
      case kGroup:
        (may ? writers.groups : writers.deniedGroups).push_back(entry.id);
        break;
      case kOthers:
        writers.othersMay = may;
        break;
      default:
        break;
    }
  }
}

// The list of a side file that its owner may read and write, and the file's readers read: each
// user and group that may read the file named, the side file's own group left out. Its length.
std::size_t readersList(std::span<const AclEntry> entries, AclBytes& bytes) {
  std::array<std::uint64_t, kMostAclEntries> users{};
  std::array<std::uint64_t, kMostAclEntries> groups{};
  std::size_t userCount = 0;
  std::size_t groupCount = 0;
  std::uint16_t others = 0;
  for (const AclEntry& entry : entries) {
    if ((entry.permissions & kRead) == 0) {
      continue;
    }
    if (entry.tag == kOwner || entry.tag == kUser) {
      users.at(userCount++) = entry.id;
    } else if (entry.tag == kOwningGroup || entry.tag == kGroup) {
      groups.at(groupCount++) = entry.id;
    } else if (entry.tag == kOthers) {
      others = kRead;
    }
  }
  writeU32(bytes, 0, kAclVersion);
  std::size_t size = kAclHeader;
  const auto put = [&](std::uint16_t tag, std::uint16_t permissions, std::uint64_t id) {
    writeLittleEndian(bytes, size, 2, tag);
    writeLittleEndian(bytes, size + 2, 2, permissions);
    writeLittleEndian(bytes, size + 4, 4, id);
    size += kAclEntry;
  };
  const auto name = [&](std::uint16_t tag, std::span<std::uint64_t> ids) {
    std::sort(ids.begin(), ids.end());  // each id once, in order, as the kernel wants them
    const auto end = std::unique(ids.begin(), ids.end());
    std::for_each(ids.begin(), end, [&](std::uint64_t id) { put(tag, kRead, id); });
  };
  put(kOwner, kRead | kWrite, kNoId);
  name(kUser, std::span(users).first(userCount));
  put(kOwningGroup, 0, kNoId);
  name(kGroup, std::span(groups).first(groupCount));
  put(kMask, kRead, kNoId);
  put(kOthers, others, kNoId);
  return size;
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
    AclEntries entries;
    const int error = accessEntries(descriptor, status, entries);
    if (error == ERANGE || error == EINVAL) {
      writers.othersMay = true;  // a list that cannot be read here counts as one that lets all
    } else if (error == 0) {
      addWriters(entries.all(), writers);
    } else if (error != ENOTSUP) {
      errno = error;
      return -1;
    }
#else
    (void)descriptor;
#endif
    return 0;
  }
  int shareReading(int side, int descriptor, const FileStatus& status) override {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    AclEntries entries;
    if (const int error = accessEntries(descriptor, status, entries); error != 0) {
      errno = error;
      return error == ENOTSUP ? 0 : -1;
    }
    AclBytes list{};
    const std::size_t size = readersList(entries.all(), list);
    if (::fsetxattr(side, kAccessList, list.data(), size, 0) != 0 && errno != ENOTSUP) {
      return -1;
    }
#else
    (void)side;
    (void)descriptor;
    (void)status;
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
