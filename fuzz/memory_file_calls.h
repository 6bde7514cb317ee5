#pragma once

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "files/file_calls.h"

namespace tarn::fuzz {

// Files in memory behind the file-call seam, each with the owner, mode, writers and links a
// scenario gives it, so that a fuzz target can put any journal beside any file in one folder.
class MemoryFileCalls final : public FileCalls {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    FileStatus status;
    Writers writers;
    bool link = false;      // a symbolic link: refused by an open without following
    bool readOnly = false;  // an open for writing is refused (EACCES)
  };
  std::map<std::string, File> files;
  std::uint64_t runAs = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> memberships;  // user, group

  int open(const char* path, int flags, mode_t mode) override;
  int status(int descriptor, FileStatus& status) override;
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override;
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override;
  int allocate(int descriptor, off_t length) override;
  int truncate(int descriptor, off_t length) override;
  int sync(int /*descriptor*/) override { return 0; }
  int lock(int /*descriptor*/) override { return 0; }
  int unlink(const char* path) override;
  int rename(const char* from, const char* to) override;
  int pathStatus(const char* path, FileStatus& status, bool followLinks) override;
  std::uint64_t user() override { return runAs; }
  int close(int descriptor) override;
  bool isFolder(const char* path) override { return std::string(path) == "."; }
  int writers(int descriptor, const FileStatus& status, Writers& writers) override;
  bool inGroup(std::uint64_t user, std::uint64_t group) override;
  int listFolder(const char* path, std::vector<std::string>& names) override;
  std::string lockOwner() override { return "1 fuzz"; }
  bool lockOwnerGone(const std::string& /*owner*/) override { return false; }

 private:
  File* fileOf(int descriptor);
  std::map<int, std::string> open_;
  int next_ = 3;
};

}  // namespace tarn::fuzz
