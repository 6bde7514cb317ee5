// An emulator that puts a new file at the path (a rename over it) while a save writes the old
// one: the save says so rather than "saved", and leaves the emulator's new file alone.
#include <gtest/gtest.h>

#include <cstdio>

#include "files/journal.h"
#include "files/safe_save.h"
#include "files/side_names.h"
#include "support/forwarding_file_calls.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The host's calls; at the save's first write into the file, another program renames its own
// new file over the path.
class RenameAtFirstWrite final : public testing::ForwardingFileCalls {
 public:
  RenameAtFirstWrite(std::string path, std::string replacement)
      : path_(std::move(path)), replacement_(std::move(replacement)) {}
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    if (!renamed_ && offset == 0) {
      renamed_ = true;
      std::rename(replacement_.c_str(), path_.c_str());
    }
    return host_.pwrite(descriptor, bytes, count, offset);
  }

 private:
  std::string path_;
  std::string replacement_;
  bool renamed_ = false;
};

TEST(ReplacedDuringSave, IsReportedAndTheNewFileLeftAlone) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("state");
  const std::string replacement = folder.path("state.new");
  testing::writeBytes(path, Bytes(64, 1));
  const Bytes theirs(64, 7);
  testing::writeBytes(replacement, theirs);
  RenameAtFirstWrite calls(path, replacement);
  const PlanMaker plan = [](std::span<const std::uint8_t>, bool, WritePlan& written) {
    written.ranges = {{0, Bytes(8, 2)}};
    return true;
  };
  const SaveReport report = applyWritePlan(path, plan, {}, calls);
  EXPECT_EQ(report.error, FileError::replacedDuringSave);
  EXPECT_EQ(errorText(report.error), "File replaced by another program while saving");
  EXPECT_EQ(testing::readBytes(path), theirs);
  EXPECT_TRUE(testing::readBytes(sideName(path, kJournalSuffix)).empty()) << "a journal left";
}

}  // namespace
}  // namespace tarn
