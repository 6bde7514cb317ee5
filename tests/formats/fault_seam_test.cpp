// Through the file layer's fault seam: whichever call fails, a save leaves the file as it was or
// fully saved and a load leaves the model as it was; interrupted calls and short writes are
// carried through.
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "model/layout.h"
#include "support/fault_file_calls.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;
using testing::FaultKind;
using testing::FaultPlan;
using testing::FaultReport;
using testing::FaultyFileCalls;

constexpr int kEnoughCalls = 1000;  // far more than one load or save makes

struct StartingFile {
  const char* what;
  std::optional<std::size_t> size;  // none: the file does not exist
};

void PrintTo(const StartingFile& file, std::ostream* out) { *out << file.what; }

struct Fault {
  FaultKind kind;
  int errorNumber;
  FileError reported;  // by a save in which the fault struck
};

std::ostream& operator<<(std::ostream& out, const Fault& fault) {
  constexpr const char* kKinds[] = {"an error", "a short write", "a short write, then an error"};
  return out << kKinds[static_cast<int>(fault.kind)] << " (" << std::strerror(fault.errorNumber)
             << ")";
}

// One save under a fault: what it said and did, and the file after it.
struct SaveOutcome {
  StateError error;
  FaultReport report;
  std::optional<Bytes> file;  // none: there is no file
};

// The process's open descriptors, or on Windows its open handles.
std::size_t openDescriptors() {
#ifdef _WIN32
  DWORD handles = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles);
  return handles;
#else
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
#endif
}

class SaveFaults : public ::testing::TestWithParam<StartingFile> {
 protected:
  void SetUp() override {
    if (GetParam().size) {
      original_ = testing::randomBytes(*GetParam().size, 21);
    }
    const std::string source = folder_.path("source.st1");
    testing::writeBytes(source, testing::randomBytes(8192, 22));
    ASSERT_EQ(readSaveStateFile(model_, source), FileError::none);

    model_.gold = 4242;
    model_.party[2].stats[3] = 77;
    restore();
    ASSERT_EQ(writeSaveStateFile(model_, path_), FileError::none);
    saved_ = fileNow();
  }

  void restore() {
    if (original_) {
      testing::writeBytes(path_, *original_);
    } else {
      ::unlink(path_.c_str());
    }
  }

  std::optional<Bytes> fileNow() const {
    if (::access(path_.c_str(), F_OK) != 0) {
      return std::nullopt;
    }
    return testing::readBytes(path_);
  }

  // Puts the starting file back and saves with call `failingCall` failing as `fault` says.
  SaveOutcome saveWith(int failingCall, const Fault& fault) {
    restore();
    SaveOutcome outcome;
    FaultyFileCalls calls({failingCall, fault.kind, fault.errorNumber, &outcome.report});
    outcome.error = writeSaveStateFile(model_, path_, FileKind::raw, calls);
    outcome.file = fileNow();
    return outcome;
  }

  testing::TemporaryFolder folder_;
  std::optional<Bytes> original_;
  std::string path_ = folder_.path("game.st1");
  SaveStateModel model_;
  std::optional<Bytes> saved_;
};

// For N = 1, 2, ... the Nth file call of the save fails, until the save makes fewer than N
// calls. Whichever call fails, and however, the file is either as it was or fully saved, never a
// mix; the save reports the failure, or nothing when it could carry on; no descriptor is left
// open. An existing file is saved with a journal beside it, a file the save creates without.
TEST_P(SaveFaults, WhicheverCallFailsTheFileIsAsItWasOrFullySaved) {
  // clang-format off
  const Fault faults[] = {
      {FaultKind::error,               EIO,    FileError::accessError},
      {FaultKind::error,               ENOSPC, FileError::diskFull},
      {FaultKind::error,               EINTR,  FileError::none},  // retried
      {FaultKind::shortWrite,          EIO,    FileError::none},  // continued
      {FaultKind::shortWriteThenError, ENOSPC, FileError::diskFull},
      {FaultKind::shortWriteThenError, EINTR,  FileError::none},
  };
  // clang-format on
  const std::size_t descriptors = openDescriptors();
  // The last call of a whole save is the file's close, once its new bytes are on disk.
  const int wholeSaveCalls = saveWith(kEnoughCalls, faults[0]).report.calls;
  for (const Fault& fault : faults) {
    int struck = 0;
    int call = 1;
    for (SaveOutcome outcome = saveWith(call, fault); call <= outcome.report.calls;
         outcome = saveWith(++call, fault)) {
      ASSERT_LT(call, kEnoughCalls);
      std::ostringstream context;
      context << fault << " at call " << call << " of " << outcome.report.calls;
      struck += outcome.report.fired;
      // The second call of a save to a missing file creates it; no room for it is no room for
      // one more file in its folder.
      const bool creating = !GetParam().size && call == 2;
      const bool closing = call == wholeSaveCalls && fault.kind == FaultKind::error;
      FileError reported = fault.reported;
      if (creating && fault.kind == FaultKind::error && fault.errorNumber == ENOSPC) {
        reported = FileError::tooManyFiles;
      } else if (closing && reported != FileError::none) {
        reported = FileError::savedButCloseFailed;
      }
      EXPECT_EQ(outcome.error, outcome.report.fired ? reported : FileError::none) << context.str();
      const bool asItWas = outcome.file == original_;
      const bool saved = outcome.file == saved_;
      EXPECT_TRUE(asItWas || saved) << context.str() << ": the file is neither";
      if (outcome.error == FileError::none) {
        EXPECT_TRUE(saved) << context.str();
      } else {
        // Only the last calls come once the new bytes are on disk: after the journal's removal
        // its folder's flush (open, fsync, close), the read-back (fstat, pread) and the file's
        // close; without a journal, the read-back and the close alone.
        const int callsOnceSaved = GetParam().size ? 6 : 3;
        EXPECT_TRUE(asItWas || call > outcome.report.calls - callsOnceSaved) << context.str();
      }
      EXPECT_EQ(openDescriptors(), descriptors) << context.str();
    }
    EXPECT_TRUE(fileNow() == saved_) << fault << ": the save without a fault";
    // An error can strike every call; a short write each positioned write of the fields, and of
    // the journal (its records, then its commit mark) when there is one.
    const int journalWrites = GetParam().size ? 2 : 0;
    EXPECT_EQ(struck, fault.kind == FaultKind::error
                          ? call - 1
                          : static_cast<int>(layout::kWriteOrder.size()) + journalWrites)
        << fault;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFaults,
                         ::testing::Values(StartingFile{"an empty file", 0},
                                           StartingFile{"a file ending in the gold", 31},
                                           StartingFile{"a file shorter than the fields", 100},
                                           StartingFile{"a file just holding every field", 752},
                                           StartingFile{"a file holding every field", 8192},
                                           StartingFile{"a missing file", std::nullopt}));

TEST(LoadFaults, AnyFailingCallLeavesTheModelAsItWas) {
  testing::TemporaryFolder folder;
  const std::string earlier = folder.path("earlier.st1");
  const std::string path = folder.path("game.st1");
  testing::writeBytes(earlier, testing::randomBytes(752, 31));
  testing::writeBytes(path, testing::randomBytes(8192, 32));
  SaveStateModel before;
  ASSERT_EQ(readSaveStateFile(before, earlier), FileError::none);
  SaveStateModel expected = before;
  ASSERT_EQ(readSaveStateFile(expected, path), FileError::none);

  int calls = 0;
  for (int call = 1; call < kEnoughCalls && calls == 0; ++call) {
    SaveStateModel model = before;
    FaultyFileCalls faults({call, FaultKind::error, EIO});
    const StateError error = readSaveStateFile(model, path, faults);
    if (error == FileError::none) {
      calls = call - 1;
    } else {
      EXPECT_EQ(error, FileError::accessError) << "call " << call;
      EXPECT_TRUE(model == before) << "call " << call;
    }
  }
  ASSERT_GT(calls, 0);
  for (int call = 1; call <= calls; ++call) {
    SaveStateModel model = before;
    FaultyFileCalls calls({call, FaultKind::error, EINTR});
    EXPECT_EQ(readSaveStateFile(model, path, calls), FileError::none);
    EXPECT_TRUE(model == expected) << "call " << call;
  }
}

struct ErrorCase {
  int failingCall;  // 1 is the open, 2 the first read
  int errorNumber;
  FileError expected;
};

TEST(LoadFaults, SystemErrorsGiveTheirTexts) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  testing::writeBytes(path, testing::randomBytes(8192, 33));
  // clang-format off
  const ErrorCase cases[] = {
      {1, EMFILE,  FileError::tooManyFiles},
      {1, ENFILE,  FileError::tooManyFiles},
      {1, ENOTDIR, FileError::pathNotFound},
      {1, ELOOP,   FileError::accessError},
      {2, EAGAIN,  FileError::permissionDenied},
      {2, EBUSY,   FileError::permissionDenied},
      {2, EIO,     FileError::accessError},
  };
  // clang-format on
  for (const ErrorCase& errorCase : cases) {
    SaveStateModel model;
    FaultyFileCalls calls({errorCase.failingCall, FaultKind::error, errorCase.errorNumber});
    EXPECT_EQ(readSaveStateFile(model, path, calls), errorCase.expected)
        << "errno " << errorCase.errorNumber << " at call " << errorCase.failingCall;
  }
}

// The lock (call 3, after the open and its status) that another run holds: let go at once, it is
// waited for and the load goes on; held throughout, "Permission denied" after the wait.
TEST(LoadFaults, AnotherRunsLockIsWaitedForThenPermissionDenied) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  testing::writeBytes(path, testing::randomBytes(8192, 33));
  for (const bool held : {false, true}) {
    SaveStateModel model;
    FaultPlan plan{3, FaultKind::error, EAGAIN};
    plan.persistent = held;
    FaultyFileCalls calls(plan);
    EXPECT_EQ(readSaveStateFile(model, path, calls),
              held ? FileError::permissionDenied : FileError::none)
        << (held ? "held" : "let go");
  }
}

}  // namespace
}  // namespace tarn
