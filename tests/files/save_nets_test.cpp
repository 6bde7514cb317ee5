// What a save says and leaves when it fails at each of its nets, and the nets that a mutation
// of the save could remove unnoticed: the length it expects, the journal's exclusive create.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <string>

#include "files/journal.h"
#include "files/safe_save.h"
#include "files/side_names.h"
#include "support/forwarding_file_calls.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kOld(64, 1);
const std::vector<FileBytes> kNew = {{8, Bytes(8, 2)}, {40, Bytes(4, 3)}};

Bytes savedBytes() {
  Bytes saved = kOld;
  for (const FileBytes& range : kNew) {
    std::copy(range.bytes.begin(), range.bytes.end(), saved.begin() + range.offset);
  }
  return saved;
}

bool planNew(std::span<const std::uint8_t>, bool, WritePlan& plan) {
  plan.ranges = kNew;
  return true;
}

// The host's calls, with the save state's own descriptors failing as a case says: its writes
// after the first (and its cuts), or its close.
class FailingStateFile final : public testing::ForwardingFileCalls {
 public:
  FailingStateFile(std::string path, bool writes, bool close)
      : path_(std::move(path)), failWrites_(writes), failClose_(close) {}
  int open(const char* path, int flags, mode_t mode) override {
    const int descriptor = host_.open(path, flags, mode);
    if (descriptor >= 0 && path_ == path) {
      state_.insert(descriptor);
    }
    return descriptor;
  }
  ssize_t pwrite(int descriptor, const void* bytes, std::size_t count, off_t offset) override {
    if (failWrites_ && state_.count(descriptor) != 0 && wrote_++ > 0) {
      errno = EIO;
      return -1;
    }
    return host_.pwrite(descriptor, bytes, count, offset);
  }
  int truncate(int descriptor, off_t length) override {
    if (failWrites_ && state_.count(descriptor) != 0) {
      errno = EIO;
      return -1;
    }
    return host_.truncate(descriptor, length);
  }
  int close(int descriptor) override {
    const bool state = state_.erase(descriptor) != 0;
    const int closed = host_.close(descriptor);
    if (failClose_ && state) {
      errno = EIO;
      return -1;
    }
    return closed;
  }

 private:
  std::string path_;
  bool failWrites_;
  bool failClose_;
  int wrote_ = 0;
  std::set<int> state_;
};

struct FailureCase {
  const char* what;
  bool failWrites;
  bool failClose;
  bool outOfMemory;
  const char* said;
  bool saved;         // the file holds the new bytes after the save
  bool undoneAtLoad;  // the next load rolls the save back
  SaveStage reached;  // the last stage the save began (idle: none it could report)
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.what; }

class SaveFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailures, SayWhatTheyLeftAndLeaveIt) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("state");
  testing::writeBytes(path, kOld);
  FailingStateFile calls(path, GetParam().failWrites, GetParam().failClose);
  const PlanMaker plan = [&](std::span<const std::uint8_t> current, bool changed,
                             WritePlan& written) {
    if (GetParam().outOfMemory) {
      throw std::bad_alloc();
    }
    return planNew(current, changed, written);
  };
  const SaveReport report = applyWritePlan(path, plan, {}, calls);
  EXPECT_EQ(errorText(report.error), GetParam().said);
  EXPECT_EQ(report.reached, GetParam().reached);
  const Bytes left = testing::readBytes(path);
  EXPECT_TRUE(GetParam().saved ? left == savedBytes() : left != savedBytes());
  LoadedBytes loaded;
  ASSERT_EQ(readWholeFile(path, loaded), FileError::none);
  EXPECT_EQ(loaded.journal == JournalOutcome::rolledBack, GetParam().undoneAtLoad);
  EXPECT_TRUE(loaded.bytes == (GetParam().saved ? savedBytes() : kOld));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveFailures,
    ::testing::Values(FailureCase{"the plan runs out of memory", false, false, true,
                                  "Out of memory", false, false, SaveStage::idle},
                      FailureCase{"the old bytes cannot be put back", true, false, false,
                                  "Save undone at next load", false, true, SaveStage::writing},
                      FailureCase{"the close fails once the bytes are on disk", false, true, false,
                                  "File saved, but its close failed", true, false,
                                  SaveStage::verified}),
    [](const auto& info) { return std::to_string(info.index); });

// A file whose length changed while every byte that tarn read stayed: changed all the same.
TEST(SaveNets, ALongerFileWithTheSameBytesReadHasChanged) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("state");
  Bytes longer = kOld;
  longer.resize(kOld.size() + 8, 1);
  testing::writeBytes(path, longer);
  const ExpectedContent expected{static_cast<off_t>(kOld.size()), {{8, Bytes(8, 1)}}};
  bool asked = false;
  SaveGuards guards;
  guards.expected = &expected;
  guards.saveChangedFile = [&] {
    asked = true;
    return false;
  };
  EXPECT_EQ(applyWritePlan(path, planNew, guards).error, FileError::declined);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(testing::readBytes(path) == longer);
}

// What earlier runs left beside the file goes: the backup temporaries of this user at the next
// save that keeps a backup, an empty journal of this user's at the next load, unremarked.
TEST(SaveNets, LeftoversGoWithoutAWord) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("state");
  testing::writeBytes(path, kOld);
  const std::string leftover = sideName(path, ".bak-k1ll3d");
  testing::writeBytes(leftover, Bytes(3, 5));
  testing::writeBytes(sideName(path, kJournalSuffix), {});
  LoadedBytes loaded;
  ASSERT_EQ(readWholeFile(path, loaded), FileError::none);
  EXPECT_EQ(loaded.journal, JournalOutcome::none);
  EXPECT_FALSE(std::filesystem::exists(sideName(path, kJournalSuffix)));
  SaveGuards guards;
  guards.keepBackup = true;
  const SaveReport report = applyWritePlan(path, planNew, guards);
  EXPECT_EQ(report.error, FileError::none);
  EXPECT_EQ(report.reached, SaveStage::verified);
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(testing::readBytes(sideName(path, ".bak")) == kOld);
}

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
// The host's calls; just before the save creates its journal (under the file's lock), another
// user's link appears at the journal's name.
class LinkBeforeTheJournal final : public testing::ForwardingFileCalls {
 public:
  LinkBeforeTheJournal(std::string journal, std::string target)
      : journal_(std::move(journal)), target_(std::move(target)) {}
  int open(const char* path, int flags, mode_t mode) override {
    if (journal_ == path && (flags & O_CREAT) != 0 && !planted_) {
      planted_ = true;
      std::filesystem::create_symlink(target_, journal_);
    }
    return host_.open(path, flags, mode);
  }

 private:
  std::string journal_;
  std::string target_;
  bool planted_ = false;
};

// A link at the journal's name is never followed: the file it points to keeps its bytes, a
// missing one is not made, and the save goes on with a journal of a name of its own.
TEST(SaveNets, ALinkAtTheJournalsNameIsNeverFollowed) {
  for (const bool targetExists : {true, false}) {
    testing::TemporaryFolder folder;
    const std::string path = folder.path("state");
    const std::string target = folder.path("elsewhere");
    testing::writeBytes(path, kOld);
    if (targetExists) {
      testing::writeBytes(target, Bytes(4, 9));
    }
    LinkBeforeTheJournal calls(sideName(path, kJournalSuffix), target);
    EXPECT_EQ(applyWritePlan(path, planNew, {}, calls).error, FileError::none) << targetExists;
    EXPECT_TRUE(testing::readBytes(path) == savedBytes());
    EXPECT_EQ(std::filesystem::exists(target), targetExists);
    if (targetExists) {
      EXPECT_TRUE(testing::readBytes(target) == Bytes(4, 9));
    }
  }
}
#endif

}  // namespace
}  // namespace tarn
