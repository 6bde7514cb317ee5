// What the next load does with a journal found beside a file: it rolls back only a journal of
// this file's killed save, which this user wrote and nobody else can have changed, while the
// file still holds the old or the new bytes of that save; every other journal is kept aside
// unused and the file left as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include "files/journal.h"
#include "files/safe_save.h"
#include "files/side_names.h"
#include "support/forwarding_file_calls.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The host's calls, except that journals opened through it seem to be another user's.
class JournalsOfAnotherUser final : public testing::ForwardingFileCalls {
 public:
  int open(const char* path, int flags, mode_t mode) override {
    const int descriptor = host_.open(path, flags, mode);
    if (descriptor >= 0 && std::string_view(path).ends_with(kJournalSuffix)) {
      journals_.insert(descriptor);
    }
    return descriptor;
  }
  int status(int descriptor, FileStatus& status) override {
    const int result = host_.status(descriptor, status);
    if (journals_.count(descriptor) != 0) {
      status.owner = host_.user() + 1;
    }
    return result;
  }
  int close(int descriptor) override {
    journals_.erase(descriptor);
    return host_.close(descriptor);
  }

 private:
  std::set<int> journals_;
};

// What the file held before the save that was killed in it.
Bytes oldBytes() { return testing::randomBytes(8192, 71); }

// A kind whose files hold the old file's bytes where the killed save wrote its first range:
// half-written, the file is no longer of that kind.
bool refusesHalfWritten(std::span<const std::uint8_t> head, std::uint64_t /*length*/) {
  const Bytes old = oldBytes();
  return head.size() < 0x24 ||
         !std::equal(head.begin() + 0x1C, head.begin() + 0x24, old.begin() + 0x1C);
}

// A file, the save that was killed in it (its first range written, its second not yet), and
// that save's journal.
struct Scene {
  testing::TemporaryFolder folder;
  std::string path = folder.path("game.st1");
  std::string journal = sideName(path, kJournalSuffix);
  std::string kept = sideName(path, kKeptJournalSuffix);
  Bytes old = oldBytes();
  Bytes mixed;
  JournalRecord record;

  Scene() {
    mixed = old;
    record.oldLength = record.grownLength = record.newLength = 8192;
    for (const auto& [offset, length] : {std::pair{0x1C, 8}, std::pair{0x100, 16}}) {
      const auto first = old.begin() + offset;
      Bytes fresh(first, first + length);
      for (std::uint8_t& byte : fresh) {
        byte ^= 0x5A;
      }
      record.ranges.push_back({offset, {first, first + length}, fresh});
    }
    std::copy(record.ranges[0].newBytes.begin(), record.ranges[0].newBytes.end(),
              mixed.begin() + 0x1C);
    testing::writeBytes(path, mixed);
    identify(path);
    record.untouchedChecksum = untouchedChecksum(record, old);
  }
  void identify(const std::string& file) {
    FileStatus status;
    hostFileCalls().pathStatus(file.c_str(), status, true);
    record.device = status.device;
    record.inode = status.inode;
  }
  void placeJournal(const Bytes& bytes, const std::string& at) const {
    testing::writeBytes(at, bytes);
#ifndef _WIN32
    ::chmod(at.c_str(), 0600);
#endif
  }
  void placeJournal() const { placeJournal(encodeJournal(record), journal); }
  void changeByte(std::size_t at, std::uint8_t value) {
    mixed[at] = value;
    testing::writeBytes(path, mixed);  // in place: the same inode
  }
};

struct RecoveryCase {
  const char* what;
  std::function<void(Scene&)> setUp;
  JournalOutcome outcome;
  bool anotherUsersJournals = false;
  // The refusal of the load's bound (over the file's first 0x100 bytes); none: read whole.
  decltype(ReadBound::refuses) refuses = nullptr;
  ReadBound bound() const { return {refuses ? 0x100u : 0u, refuses}; }
};

std::ostream& operator<<(std::ostream& out, const RecoveryCase& c) { return out << c.what; }

class JournalRecovery : public ::testing::TestWithParam<RecoveryCase> {};

// Whether anything is at `path`, a dangling link too.
bool isThere(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(testing::streamPath(path), ignored).type() !=
         std::filesystem::file_type::not_found;
}

TEST_P(JournalRecovery, OnlyThisFilesOwnJournalIsRolledBack) {
  Scene scene;
  GetParam().setUp(scene);
  const Bytes before = testing::readBytes(scene.path);
  JournalsOfAnotherUser otherUser;
  FileCalls& calls = GetParam().anotherUsersJournals ? otherUser : hostFileCalls();

  LoadedBytes loaded;
  ASSERT_EQ(readWholeFile(scene.path, loaded, GetParam().bound(), calls), FileError::none);
  EXPECT_EQ(loaded.journal, GetParam().outcome);
  const Bytes after = testing::readBytes(scene.path);
  EXPECT_TRUE(loaded.bytes == after);
  if (GetParam().outcome == JournalOutcome::rolledBack) {
    EXPECT_TRUE(after == scene.old);
  } else {
    EXPECT_TRUE(after == before) << "the file was changed";
  }
  EXPECT_FALSE(isThere(scene.journal)) << "the journal is still in the way";
  EXPECT_EQ(isThere(scene.kept), GetParam().outcome == JournalOutcome::keptAside);
  // The next load finds nothing more to do.
  LoadedBytes again;
  ASSERT_EQ(readWholeFile(scene.path, again, GetParam().bound(), calls), FileError::none);
  EXPECT_EQ(again.journal, JournalOutcome::none);
  EXPECT_TRUE(testing::readBytes(scene.path) == after);
}

const RecoveryCase kRecoveryCases[] = {
    {"the journal of a killed save", [](Scene& s) { s.placeJournal(); },
     JournalOutcome::rolledBack},
    {"a killed save that left a file its kind's bound refuses", [](Scene& s) { s.placeJournal(); },
     JournalOutcome::rolledBack, false, refusesHalfWritten},
    {"a killed save whose new bytes were all written",
     [](Scene& s) {
       s.changeByte(0x100, s.record.ranges[1].newBytes[0]);
       s.placeJournal();
     },
     JournalOutcome::rolledBack},
    {"the same after the emulator rewrote the file in place",
     [](Scene& s) {
       s.placeJournal();
       s.changeByte(5000, static_cast<std::uint8_t>(s.mixed[5000] ^ 1));
     },
     JournalOutcome::keptAside},
    {"the same after the emulator rewrote a journalled byte",
     [](Scene& s) {
       s.placeJournal();
       s.changeByte(0x101, static_cast<std::uint8_t>(s.old[0x101] ^ 0xFF));
     },
     JournalOutcome::keptAside},
    {"the same after the emulator replaced the file by rename",
     [](Scene& s) {
       s.placeJournal();
       const std::string fresh = s.folder.path("fresh");
       testing::writeBytes(fresh, s.mixed);
       std::filesystem::rename(testing::streamPath(fresh), testing::streamPath(s.path));
     },
     JournalOutcome::keptAside},
    {"the journal of another file",
     [](Scene& s) {
       const std::string other = s.folder.path("other.st1");
       testing::writeBytes(other, s.mixed);
       s.identify(other);
       s.placeJournal();
     },
     JournalOutcome::keptAside},
#ifndef _WIN32  // POSIX owners, permission bits and symbolic links (on Windows every file shows
                // as writable by all who reach it: another user there may write the file too)
    {"a journal owned by another user", [](Scene& s) { s.placeJournal(); },
     JournalOutcome::keptAside, /*anotherUsersJournals=*/true},
    {"a journal that others may write",
     [](Scene& s) {
       s.placeJournal();
       ::chmod(s.journal.c_str(), 0666);
     },
     JournalOutcome::keptAside},
    {"a symbolic link to a journal of this file",
     [](Scene& s) {
       const std::string real = s.folder.path("elsewhere");
       s.placeJournal(encodeJournal(s.record), real);
       std::filesystem::create_symlink(real, s.journal);
     },
     JournalOutcome::keptAside},
    {"a dangling symbolic link",
     [](Scene& s) { std::filesystem::create_symlink(s.folder.path("nowhere"), s.journal); },
     JournalOutcome::keptAside},
#endif
    {"an old length of 10 GiB",
     [](Scene& s) {
       s.record.oldLength = off_t{10} << 30;
       s.placeJournal();
     },
     JournalOutcome::keptAside},
    {"an offset near 2^63",
     [](Scene& s) {
       s.record.ranges[1].offset = std::numeric_limits<off_t>::max() - 64;
       s.placeJournal();
     },
     JournalOutcome::keptAside},
    {"a journal whose checksum does not match",
     [](Scene& s) {
       Bytes bytes = encodeJournal(s.record);
       bytes[bytes.size() - 20] ^= 1;
       s.placeJournal(bytes, s.journal);
     },
     JournalOutcome::keptAside},
    {"an unfinished journal, which never let its save write",
     [](Scene& s) {
       Bytes bytes = encodeJournal(s.record);
       bytes.resize(bytes.size() - 8);
       s.placeJournal(bytes, s.journal);
     },
     JournalOutcome::none},
};

INSTANTIATE_TEST_SUITE_P(Journals, JournalRecovery, ::testing::ValuesIn(kRecoveryCases));

// Another run that holds the file's lock is in the middle of its save: its journal is its own.
TEST(JournalRecovery, ALoadNeverRollsBackUnderAnotherRunsLock) {
  Scene scene;
  scene.placeJournal();
  FileCalls& calls = hostFileCalls();
  const int holder = calls.open(scene.path.c_str(), O_RDWR, 0);
  ASSERT_EQ(calls.lock(holder), 0);
  LoadedBytes loaded;
  EXPECT_EQ(readWholeFile(scene.path, loaded), FileError::permissionDenied);
  calls.close(holder);
  EXPECT_TRUE(testing::readBytes(scene.path) == scene.mixed);
  EXPECT_TRUE(testing::readBytes(scene.journal) == encodeJournal(scene.record));
}

#ifndef _WIN32
TEST(JournalRecovery, ALinkIsNeverFollowedNorItsTargetCreated) {
  Scene scene;
  const std::string target = scene.folder.path("chosen-by-another");
  std::filesystem::create_symlink(target, scene.journal);
  LoadedBytes loaded;
  ASSERT_EQ(readWholeFile(scene.path, loaded), FileError::none);
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
  struct stat kept {};
  ASSERT_EQ(::lstat(scene.kept.c_str(), &kept), 0);
  EXPECT_TRUE(S_ISLNK(kept.st_mode));  // the link itself moved aside, as it was
}

#endif

}  // namespace
}  // namespace tarn
