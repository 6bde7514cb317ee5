/*
 * Hands each file call unchanged to another FileCalls and returns its result as it comes. Nothing
 * runs after the host's call, so the errno it leaves is still there for the caller. A subclass
 * overrides the calls it wants to alter and reaches the real one through host_ or the base
 * version.
 */
#pragma once

#include "files/file_calls.h"

namespace tarn::testing {

// The host's file calls, each passed on as it is: the base of the tests' own seams, which
// override only the calls they change or watch.
class ForwardingFileCalls : public FileCalls {
 public:
  // The host is held by reference and not owned, so it must outlive this object. Another seam may
  // be given in place of the default, which stacks the two.
  explicit ForwardingFileCalls(FileCalls& host = hostFileCalls()) : host_(host) {}
  int open(const char* path, int flags, mode_t mode) override {
    return host_.open(path, flags, mode);
  }
  int status(int descriptor, FileStatus& status) override {
    return host_.status(descriptor, status);
  }
  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    return host_.pread(descriptor, bytes, count, offset);
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    return host_.pwrite(descriptor, bytes, count, offset);
  }
  int allocate(int descriptor, off_t length) override { return host_.allocate(descriptor, length); }
  int truncate(int descriptor, off_t length) override { return host_.truncate(descriptor, length); }
  int sync(int descriptor) override { return host_.sync(descriptor); }
  int lock(int descriptor) override { return host_.lock(descriptor); }
  int unlink(const char* path) override { return host_.unlink(path); }
  int rename(const char* from, const char* to) override { return host_.rename(from, to); }
  int pathStatus(const char* path, FileStatus& status, bool followLinks) override {
    return host_.pathStatus(path, status, followLinks);
  }
  std::uint64_t user() override { return host_.user(); }
  int close(int descriptor) override { return host_.close(descriptor); }
  bool isFolder(const char* path) override { return host_.isFolder(path); }
  int writers(int descriptor, const FileStatus& status, Writers& writers) override {
    return host_.writers(descriptor, status, writers);
  }
  int shareReading(int side, int descriptor, const FileStatus& status) override {
    return host_.shareReading(side, descriptor, status);
  }
  bool inGroup(std::uint64_t user, std::uint64_t group) override {
    return host_.inGroup(user, group);
  }
  int listFolder(const char* path, std::vector<std::string>& names) override {
    return host_.listFolder(path, names);
  }
  std::string lockOwner() override { return host_.lockOwner(); }
  bool lockOwnerGone(const std::string& owner) override { return host_.lockOwnerGone(owner); }

 protected:
  // Protected so that an override can make the real call itself, with changed arguments or not at
  // all. Calls the host makes on itself go to its own methods and do not come back through the
  // overrides.
  FileCalls& host_;
};

}  // namespace tarn::testing
