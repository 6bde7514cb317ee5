// The signals that end a program from outside wait while a save writes: one that comes in the
// middle of the writes takes its effect once the save is over and the file whole.
#include <gtest/gtest.h>

#include <csignal>

#include "files/safe_save.h"
#include "support/forwarding_file_calls.h"
#include "support/test_files.h"

namespace tarn {
namespace {

volatile std::sig_atomic_t handled = 0;

// The host's calls, raising a signal at the first write into the file.
class SignalAtFirstWrite final : public testing::ForwardingFileCalls {
 public:
  explicit SignalAtFirstWrite(int signal) : signal_(signal) {}
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    if (!raised_) {
      raised_ = true;
      std::raise(signal_);
      handledDuringSave = handled;
    }
    return host_.pwrite(descriptor, bytes, count, offset);
  }

  int handledDuringSave = -1;

 private:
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
      return true;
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
