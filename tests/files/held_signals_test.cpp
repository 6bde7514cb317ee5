// The signals that end a program from outside wait while a save writes: one that comes in the
// middle of the writes takes its effect once the save is over and the file whole.
#include <gtest/gtest.h>

#include <csignal>

#include "files/safe_save.h"
#include "support/test_files.h"

namespace tarn {
namespace {

volatile std::sig_atomic_t handled = 0;

// The host's calls, raising a signal at the first write into the file.
class SignalAtFirstWrite final : public FileCalls {
 public:
  explicit SignalAtFirstWrite(int signal) : signal_(signal) {}
  ssize_t pwrite(int d, const void* b, std::size_t c, off_t o) override {
    if (!raised_) {
      raised_ = true;
      std::raise(signal_);
      handledDuringSave = handled;
    }
    return host_.pwrite(d, b, c, o);
  }
  int open(const char* p, int f, mode_t m) override { return host_.open(p, f, m); }
  int status(int d, FileStatus& s) override { return host_.status(d, s); }
  ssize_t pread(int d, void* b, std::size_t c, off_t o) override { return host_.pread(d, b, c, o); }
  int allocate(int d, off_t l) override { return host_.allocate(d, l); }
  int truncate(int d, off_t l) override { return host_.truncate(d, l); }
  int sync(int d) override { return host_.sync(d); }
  int lock(int d) override { return host_.lock(d); }
  int unlink(const char* p) override { return host_.unlink(p); }
  int rename(const char* f, const char* t) override { return host_.rename(f, t); }
  int pathStatus(const char* p, FileStatus& s, bool f) override {
    return host_.pathStatus(p, s, f);
  }
  std::uint64_t user() override { return host_.user(); }
  int close(int d) override { return host_.close(d); }
  bool isFolder(const char* p) override { return host_.isFolder(p); }

  int handledDuringSave = -1;

 private:
  FileCalls& host_ = hostFileCalls();
  int signal_;
  bool raised_ = false;
};

TEST(HeldSignals, ASignalDuringTheWritesWaitsUntilTheSaveIsOver) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    testing::TemporaryFolder folder;
    const std::string path = folder.path("file");
    testing::writeBytes(path, std::vector<std::uint8_t>(64, 1));
    handled = 0;
    auto* before = std::signal(signal, [](int) { handled = handled + 1; });
    SignalAtFirstWrite calls(signal);
    const PlanMaker plan = [](std::span<const std::uint8_t>, bool, WritePlan& written) {
      written.ranges = {{0, std::vector<std::uint8_t>(8, 2)},
                        {32, std::vector<std::uint8_t>(8, 3)}};
      return FileError::none;
    };
    EXPECT_EQ(applyWritePlan(path, plan, {}, calls).error, FileError::none);
    std::signal(signal, before);
    EXPECT_EQ(calls.handledDuringSave, 0) << "signal " << signal << " cut into the save";
    EXPECT_EQ(handled, 1) << "signal " << signal << " was lost";
    const std::vector<std::uint8_t> now = testing::readBytes(path);
    EXPECT_EQ(now[7], 2);
    EXPECT_EQ(now[39], 3);
  }
}

}  // namespace
}  // namespace tarn
