// A save stopped dead at each of its file calls in turn, in the manner of SQLite's crash tests:
// killed (every write made stays), cut off by a power failure (what was not flushed is lost, or
// half of it reaches the disk), failing from some call on for good, or running out of memory.
// Whatever happens, the next load finds the file holding exactly its old bytes or exactly the
// saved ones, and says so when it had to undo a save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <sstream>

#include "files/backup.h"
#include "files/journal.h"
#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "support/crash_file_calls.h"
#include "support/fault_file_calls.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

// Allocations of this test binary can be made to fail: the Nth one from arming throws.
namespace {
long allocationsBeforeFailure = -1;  // -1: none fails
}

void* operator new(std::size_t size) {
  if (allocationsBeforeFailure == 0) {
    allocationsBeforeFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure > 0) {
    --allocationsBeforeFailure;
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
// The replacement delete frees what the replacement new took from malloc; mingw's g++ 12 cannot
// see that they pair and warns of a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace tarn {
namespace {

using testing::Bytes;

constexpr int kEnoughCalls = 1000;  // far more than one save makes

struct StartingFile {
  const char* what;
  Bytes (*bytes)();
};

// Cut short by another program after the load (shorter files are no save states to load).
Bytes shortRawFile() { return testing::randomBytes(100, 61); }
Bytes wholeRawFile() { return testing::randomBytes(8192, 61); }
// Real emulators' states, rewritten whole by a save: a compressed one shrinks or grows.
Bytes emulatorState(const char* name) {
  return testing::readBytes(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/" + name);
}
Bytes fceuxState() { return emulatorState("fceux_slot.fc0"); }
Bytes mednafenState() { return emulatorState("mednafen_autosave.mca"); }

void PrintTo(const StartingFile& file, std::ostream* out) { *out << file.what; }

class CrashLoop : public ::testing::TestWithParam<StartingFile> {
 protected:
  void SetUp() override {
    path_ = folder_.path("game.st1");
    // The saved image: the same save into a copy, nothing in its way.
    const std::string copy = folder_.path("copy.st1");
    SaveStateModel model;
    KnownFile file = loadAsItWas(model, copy);
    edit(model);
    ASSERT_EQ(saveSaveStateFile(model, file, kSaveAnyway), FileError::none);
    saved_ = testing::readBytes(copy);
    ASSERT_FALSE(saved_ == old_);
  }

  // Edits the first fields written (the first member's) and the last (the gold), so that a save
  // stopped between any two writes would show.
  static void edit(SaveStateModel& model) {
    model.party[1].hp[0] = 4321;
    model.party[1].stats[0] = 61;
    model.inventory[2] = 7;
    model.gold = 777;
  }

  // The file at `path` loaded as it was; returns the record of the load. A file too short to load
  // was cut short by another program after a load of every field, and is saved anyway.
  KnownFile loadAsItWas(SaveStateModel& model, const std::string& path) {
    ::unlink((path + kJournalSuffix).c_str());
    ::unlink((path + kBackupSuffix).c_str());
    Bytes loaded = old_;
    loaded.resize(std::max(old_.size(), testing::kFieldsEnd), 0);
    testing::writeBytes(path, loaded);
    KnownFile record;
    EXPECT_EQ(loadSaveStateFile(model, record, path).error, FileError::none);
    testing::writeBytes(path, old_);
    return record;
  }

  // The file as it was, loaded and edited; returns the record of the load.
  KnownFile loadAndEdit(SaveStateModel& model) {
    KnownFile record = loadAsItWas(model, path_);
    edit(model);
    return record;
  }

  // Where the file was cut short, "Save anyway" is answered yes; elsewhere it is never asked.
  inline static const SaveChoices kSaveAnyway{.keepBackup = true,
                                              .saveChangedFile = [] { return true; }};

  // The next load after the save: the file must be old or new, and said to be undone when the
  // save had left it any other way. Returns the load's report.
  LoadReport expectWholeAfterLoad(const std::string& context) {
    const Bytes left = testing::readBytes(path_);
    const bool journalLeft = ::access((path_ + kJournalSuffix).c_str(), F_OK) == 0;
    SaveStateModel model;
    KnownFile record;
    const LoadReport report = loadSaveStateFile(model, record, path_);
    const Bytes now = testing::readBytes(path_);
    // The old file, when it was cut short, is no save state.
    EXPECT_EQ(report.error, now.size() < testing::kFieldsEnd ? StateError(StateRefusal::tooShort)
                                                             : StateError(FileError::none))
        << context;
    EXPECT_TRUE(now == old_ || now == saved_) << context << ": a mixed file";
    if (!(left == old_ || left == saved_)) {
      EXPECT_TRUE((report.journal == JournalOutcome::rolledBack))
          << context << ": a mixed file was not said to be undone";
    }
    if ((report.journal == JournalOutcome::rolledBack)) {
      EXPECT_TRUE(now == old_) << context;
      EXPECT_TRUE(journalLeft) << context;
    }
    EXPECT_NE(::access((path_ + kJournalSuffix).c_str(), F_OK), 0) << context << ": a journal";
    return report;
  }

  // NAME.bak after the stop: not there yet, or the whole file as the save found it, with the
  // file's permissions.
  void expectBackupWholeOrAbsent(const std::string& context) {
    const std::string backup = path_ + kBackupSuffix;
    struct stat backupStatus {};
    if (::stat(backup.c_str(), &backupStatus) != 0) {
      return;
    }
    EXPECT_TRUE(testing::readBytes(backup) == old_) << context << ": a partial backup";
    struct stat fileStatus {};
    ASSERT_EQ(::stat(path_.c_str(), &fileStatus), 0);
    EXPECT_EQ(backupStatus.st_mode & 07777, fileStatus.st_mode & 07777) << context;
  }

  testing::TemporaryFolder folder_;
  std::string path_;
  const Bytes old_ = GetParam().bytes();
  Bytes saved_;
};

TEST_P(CrashLoop, AKillOrAPowerCutAtAnyCallLeavesTheOldFileOrTheNewOne) {
  for (const testing::Survival survival :
       {testing::Survival::everything, testing::Survival::flushedOnly, testing::Survival::torn}) {
    int undone = 0;
    int call = 1;
    for (; call < kEnoughCalls; ++call) {
      SaveStateModel model;
      KnownFile record = loadAndEdit(model);
      testing::CrashingFileCalls calls(call);
      bool returned = false;
      try {
        EXPECT_EQ(saveSaveStateFile(model, record, kSaveAnyway, calls), FileError::none);
        returned = true;  // the save made fewer calls than `call`
      } catch (const testing::SimulatedCrash&) {
      }
      calls.cut(survival);
      std::ostringstream context;
      context << "survival " << static_cast<int>(survival) << ", stopped at call " << call;
      expectBackupWholeOrAbsent(context.str());
      undone += (expectWholeAfterLoad(context.str()).journal == JournalOutcome::rolledBack);
      if (returned) {
        // The power cut came after "File saved!!!": nothing may bring the old file back.
        EXPECT_TRUE(testing::readBytes(path_) == saved_) << context.str() << ": the save undone";
        break;
      }
    }
    EXPECT_GT(call, 20);
    EXPECT_GT(undone, 0) << "no stop came between the writes of the file";
  }
}

TEST_P(CrashLoop, ADiskThatFailsFromAnyCallOnLeavesTheOldFileOrTheNewOne) {
  for (const int errorNumber : {EIO, ENOSPC}) {
    int call = 1;
    for (; call < kEnoughCalls; ++call) {
      SaveStateModel model;
      KnownFile record = loadAndEdit(model);
      testing::FaultReport report;
      testing::FaultyFileCalls calls(
          {call, testing::FaultKind::error, errorNumber, &report, /*persistent=*/true});
      const StateError error = saveSaveStateFile(model, record, kSaveAnyway, calls);
      if (!report.fired) {
        break;
      }
      std::ostringstream context;
      context << std::strerror(errorNumber) << " from call " << call << " on";
      const Bytes left = testing::readBytes(path_);
      // A failure that leaves the new bytes in place is one after the journal is gone.
      if (error != FileError::saveUndoneAtNextLoad && error != FileError::none &&
          !(left == saved_)) {
        EXPECT_TRUE(left == old_) << context.str() << ": said " << errorText(error);
      }
      // A journal whose removal failed after the save had undone itself is found too, and
      // changes nothing.
      const LoadReport load = expectWholeAfterLoad(context.str());
      if (error == FileError::saveUndoneAtNextLoad) {
        EXPECT_TRUE((load.journal == JournalOutcome::rolledBack)) << context.str();
      }
    }
    EXPECT_GT(call, 20);
  }
}

// A save that fails at any call puts the old bytes back and flushes them before its journal
// goes, so that a power cut right after the failed save leaves the file as the save said.
TEST_P(CrashLoop, APowerCutAfterAFailedSaveLeavesTheFileAsTheSaveLeftIt) {
  int call = 1;
  for (; call < kEnoughCalls; ++call) {
    SaveStateModel model;
    KnownFile record = loadAndEdit(model);
    testing::CrashingFileCalls disk(kEnoughCalls);
    testing::FaultReport report;
    testing::FaultyFileCalls calls({call, testing::FaultKind::error, EIO, &report}, disk);
    const StateError error = saveSaveStateFile(model, record, kSaveAnyway, calls);
    if (!report.fired) {
      break;
    }
    const Bytes left = testing::readBytes(path_);
    disk.cut(testing::Survival::flushedOnly);
    std::ostringstream context;
    context << "EIO at call " << call << " (" << errorText(error) << ")";
    expectWholeAfterLoad(context.str());
    if (left == old_ || left == saved_) {
      EXPECT_TRUE(testing::readBytes(path_) == left) << context.str();
    }
  }
  EXPECT_GT(call, 20);
}

TEST_P(CrashLoop, AnAllocationThatFailsAnywhereInTheSaveIsOutOfMemory) {
  for (long allocation = 0;; ++allocation) {
    ASSERT_LT(allocation, kEnoughCalls);
    SaveStateModel model;
    KnownFile record = loadAndEdit(model);
    const SaveStateModel edited = model;
    allocationsBeforeFailure = allocation;
    const StateError error = saveSaveStateFile(model, record, kSaveAnyway, hostFileCalls());
    const bool struck = allocationsBeforeFailure == -1;
    allocationsBeforeFailure = -1;
    if (!struck) {
      EXPECT_EQ(error, FileError::none);
      EXPECT_TRUE(testing::readBytes(path_) == saved_);
      break;
    }
    EXPECT_EQ(error, FileError::outOfMemory) << "allocation " << allocation;
    EXPECT_TRUE(model == edited);
    EXPECT_TRUE(testing::readBytes(path_) == old_) << "allocation " << allocation;
    EXPECT_NE(::access((path_ + kJournalSuffix).c_str(), F_OK), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    RawFiles, CrashLoop,
    ::testing::Values(StartingFile{"a file cut shorter than the fields", shortRawFile},
                      StartingFile{"a file holding every field", wholeRawFile}));
INSTANTIATE_TEST_SUITE_P(EmulatorStates, CrashLoop,
                         ::testing::Values(StartingFile{"an FCEUX state (zlib)", fceuxState},
                                           StartingFile{"a Mednafen state (gzip)", mednafenState}));

}  // namespace
}  // namespace tarn
