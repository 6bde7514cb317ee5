// Through the file layer's fault seam: whichever call fails, a save leaves the file as it was and
// a load leaves the model as it was; interrupted calls and short writes are carried through.
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "savestate/load_save_state.h"
#include "savestate/save_state_files.h"
#include "savestate/write_save_state.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;

// Makes one numbered system call of a save or load fail, then checks the returned FileError and
// what is left in the file or model. The number of calls is not written down anywhere: a test
// raises the failing call's number until the operation succeeds, which means the number has passed
// the last call. That count then drives a second round in which each call is interrupted once. The
// save tests share a fixture that puts the starting file back before each try; the load tests
// start each try from a fresh model.
constexpr int kEnoughCalls = 1000;  // far more than one load or save makes

struct StartingFile {
  const char* what;
  std::optional<std::size_t> size;  // none: the file does not exist
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartingFile; it names the parameter in test output.
void PrintTo(const StartingFile& file, std::ostream* out) { *out << file.what; }

// Runs each save test once per StartingFile, in a temporary folder of its own. SetUp builds the
// model and records in saved_ what a save without a fault writes; the tests compare against that
// and against original_.
class SaveFaults : public ::testing::TestWithParam<StartingFile> {
 protected:
  void SetUp() override {
    if (GetParam().size) {
      original_ = testing::randomBytes(*GetParam().size, 21);
    }
    const std::string source = folder_.path("source.st1");
    testing::writeBytes(source, testing::randomBytes(8192, 22));
    ASSERT_EQ(readSaveStateFile(model_, source), FileError::none);
    // From here on saves go to game.st1; the source file only served to fill the model.
    model_.path = folder_.path("game.st1");
    model_.gold = 4242;
    model_.party[2].stats[3] = 77;
    // The reference save starts from the same file as each later try, so the results can be
    // compared byte for byte.
    restore();
    ASSERT_EQ(writeSaveStateFile(model_), FileError::none);
    saved_ = fileNow();
  }

  void restore() {
    if (original_) {
      testing::writeBytes(model_.path, *original_);
    } else {
      ::unlink(model_.path.c_str());
    }
  }

  // A missing file gives nullopt and an empty one gives empty Bytes, so comparing with original_
  // also tells whether a file was created.
  std::optional<Bytes> fileNow() const {
    if (::access(model_.path.c_str(), F_OK) != 0) {
      return std::nullopt;
    }
    return testing::readBytes(model_.path);
  }

  // Saves with call n failing with `errorNumber`, for n = 1, 2, ... until a save succeeds because
  // it makes fewer calls than n. Returns the file after each failed save.
  std::vector<std::optional<Bytes>> filesAfterFailures(int errorNumber, FileError expected) {
    std::vector<std::optional<Bytes>> files;
    for (int call = 1; call < kEnoughCalls; ++call) {
      // Needed before each try, since a save whose close fails has already put the new bytes in
      // place.
      restore();
      const FileError error = writeSaveStateFile(model_, {call, FaultKind::error, errorNumber});
      if (error == FileError::none) {
        // The fault was never reached, so this save must equal the one made without a fault. If a
        // save made 5 calls, tries 1 to 5 would fail and try 6 would end here, with 5 files
        // returned.
        EXPECT_TRUE(fileNow() == saved_);
        break;
      }
      EXPECT_EQ(error, expected) << "call " << call;
      files.push_back(fileNow());
    }
    return files;
  }

  testing::TemporaryFolder folder_;
  // Empty when the test starts without a file.
  std::optional<Bytes> original_;
  SaveStateModel model_;
  std::optional<Bytes> saved_;
};

TEST_P(SaveFaults, AnyFailingCallLeavesTheFileAsItWas) {
  for (const auto& [errorNumber, expected] :
       {std::pair{EIO, FileError::accessError}, std::pair{ENOSPC, FileError::diskFull}}) {
    const std::vector<std::optional<Bytes>> files = filesAfterFailures(errorNumber, expected);
    // Guards files.back() below and makes sure that at least one call before the close is checked.
    ASSERT_GE(files.size(), 2u);
    for (std::size_t call = 1; call < files.size(); ++call) {
      EXPECT_TRUE(files[call - 1] == original_) << "call " << call << " failing";
    }
    // The last call is the close, made once the new bytes are on disk.
    EXPECT_TRUE(files.back() == saved_);
  }
}

TEST_P(SaveFaults, InterruptedCallsAndShortWritesAreCarriedThrough) {
  // Only the number of failed tries matters here: it is the number of calls in one save.
  const std::size_t calls = filesAfterFailures(EIO, FileError::accessError).size();
  for (const FaultKind kind : {FaultKind::error, FaultKind::shortWrite}) {
    // Short writes are tried at each number too, including the close, where there is nothing to
    // write; the save must succeed all the same.
    for (int call = 1; call <= static_cast<int>(calls); ++call) {
      restore();
      EXPECT_EQ(writeSaveStateFile(model_, {call, kind, EINTR}), FileError::none)
          << "call " << call;
      EXPECT_TRUE(fileNow() == saved_) << "call " << call;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFaults,
                         ::testing::Values(StartingFile{"a file shorter than the fields", 100},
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
  // Cleared so that a failed load that sets the flag no longer equals before.
  before.loaded = false;
  // Loaded over the same starting model as the tries below, so whatever a load leaves alone
  // matches on both sides.
  SaveStateModel expected = before;
  ASSERT_EQ(readSaveStateFile(expected, path), FileError::none);

  int calls = 0;
  for (int call = 1; call < kEnoughCalls && calls == 0; ++call) {
    SaveStateModel model = before;
    const FileError error = readSaveStateFile(model, path, {call, FaultKind::error, EIO});
    if (error == FileError::none) {
      // Success at try n means a load makes n - 1 calls; the nonzero value also ends the loop.
      calls = call - 1;
    } else {
      EXPECT_EQ(error, FileError::accessError) << "call " << call;
      EXPECT_TRUE(model == before) << "call " << call;
    }
  }
  // With 0 the loop below would run no checks and the test would pass without testing
  // interruptions.
  ASSERT_GT(calls, 0);
  for (int call = 1; call <= calls; ++call) {
    SaveStateModel model = before;
    EXPECT_EQ(readSaveStateFile(model, path, {call, FaultKind::error, EINTR}), FileError::none);
    EXPECT_TRUE(model == expected) << "call " << call;
  }
}

struct ErrorCase {
  int failingCall;  // 1 is the open, 2 the first read
  int errorNumber;
  FileError expected;
};

// The file exists and can be read, so each error comes from the injected errno alone; only the
// returned FileError is compared.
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
    EXPECT_EQ(readSaveStateFile(model, path,
                                {errorCase.failingCall, FaultKind::error, errorCase.errorNumber}),
              errorCase.expected)
        << "errno " << errorCase.errorNumber << " at call " << errorCase.failingCall;
  }
}

}  // namespace
}  // namespace tarn
