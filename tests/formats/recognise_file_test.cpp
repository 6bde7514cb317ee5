// What the load makes of a file from its first bytes: which kind wins the bids, and how much of a
// file that is too long for its kind is read before it is refused.
#include "formats/recognise_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "support/forwarding_file_calls.h"
#include "support/test_files.h"
#include "text/little_endian.h"

namespace tarn {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `magic`, then fixed-seed bytes up to `size`.
Bytes startingWith(std::string_view magic, std::size_t size = kWorkRamSize) {
  Bytes bytes = testing::randomBytes(size, 7);
  std::copy(magic.begin(), magic.end(), bytes.begin());
  return bytes;
}

// A DOS header whose e_lfanew points at a PE signature.
Bytes windowsProgram() {
  Bytes bytes = startingWith("MZ", 1024);
  writeU32(bytes, 0x3C, 0x80);
  std::copy_n("PE\0\0", 4, bytes.begin() + 0x80);
  return bytes;
}

struct HeadCase {
  const char* name;
  Bytes head;
  std::uint64_t length;  // of the whole file, of which `head` is the start
  StateError expected;
};

void PrintTo(const HeadCase& c, std::ostream* out) { *out << c.name; }

class ByHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(ByHead, DecidesAsTheBidsSay) {
  const HeadCase& c = GetParam();
  const std::size_t read = static_cast<std::size_t>(
      std::min<std::uint64_t>({c.length, c.head.size(), kRecognitionHead}));
  EXPECT_EQ(refusalByHead(std::span(c.head).first(read), c.length), c.expected);
}

constexpr std::uint64_t kFourGiB = std::uint64_t{4} << 30;

INSTANTIATE_TEST_SUITE_P(
    Recognition, ByHead,
    ::testing::Values(
        HeadCase{"BatteryFile", startingWith(""), kWorkRamSize, FileError::none},
        HeadCase{"EmptyFile", {}, 0, FileError::none},
        // Two bytes of magic bid below raw work RAM, which may begin with any bytes ...
        HeadCase{"RawBeginningWithMz", startingWith("MZ"), kWorkRamSize, FileError::none},
        HeadCase{"RawBeginningWithCompressMagic", startingWith("\x1F\x9D"), kWorkRamSize,
                 FileError::none},
        // ... and name only a file too long to be raw.
        HeadCase{"LongFileBeginningWithMz", startingWith("MZ"), 2 * kLargestRawFile,
                 StateRefusal::windowsProgram},
        HeadCase{"LongFileBeginningWithCompressMagic", startingWith("\x1F\x9D"), kFourGiB,
                 StateRefusal::compressArchive},
        HeadCase{"MzWithItsPeHeader", windowsProgram(), 1024, StateRefusal::windowsProgram},
        HeadCase{"BzhWithoutABlockSize", startingWith("BZhx"), kWorkRamSize, FileError::none},
        HeadCase{"BzhWithABlockSize", startingWith("BZh9"), kWorkRamSize,
                 StateRefusal::bzip2Archive},
        HeadCase{"RawOfTheLargestLength", startingWith(""), kLargestRawFile, FileError::none},
        HeadCase{"RawOneByteLonger", startingWith(""), kLargestRawFile + 1, FileError::tooLarge},
        HeadCase{"RawOfFourGiB", startingWith(""), kFourGiB, FileError::tooLarge},
        HeadCase{"ContainerOfTheLargestLength", startingWith("FCSX"), kLargestContainerFile,
                 FileError::none},
        HeadCase{"ContainerOneByteLonger", startingWith("FCSX"), kLargestContainerFile + 1,
                 FileError::tooLarge},
        HeadCase{"ContainerOfFourGiB", startingWith("NST\x1a"), kFourGiB, FileError::tooLarge},
        HeadCase{"RomOfFourGiB", startingWith("NES\x1a"), kFourGiB, StateRefusal::nesRom}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recognition, EveryContainerOutbidsRawWorkRam) {
  for (const std::string_view magic :
       {std::string_view("FCSX"), std::string_view("FCS\x01", 4), std::string_view("FCS\xFF", 4),
        std::string_view("\x1F\x8B\x08", 3), std::string_view("MDFNSVST"),
        std::string_view("MEDNAFENSVESTATE"), std::string_view("NST\x1a"),
        std::string_view("#RZIPv\x01#", 8), std::string_view("RASTATE\x01", 8),
        std::string_view("MSS")}) {
    const Bytes head = startingWith(magic, 64);
    EXPECT_GT(containerBid(head), kRawWorkRamBid) << magic;
  }
}

// The host's calls, counting the bytes that positioned reads return.
class CountingFileCalls final : public testing::ForwardingFileCalls {
 public:
  std::uint64_t bytesRead = 0;

  ssize_t pread(int descriptor, void* bytes, std::size_t count, off_t offset) override {
    const ssize_t done = host_.pread(descriptor, bytes, count, offset);
    bytesRead += done > 0 ? static_cast<std::uint64_t>(done) : 0;
    return done;
  }
};

// A file one byte longer than its kind may be is refused having read no more than the head; one
// of the largest length is read whole.
TEST(Recognition, ATooLongFileIsRefusedHavingReadOnlyItsHead) {
  const struct {
    std::string_view magic;
    std::uint64_t largest;
  } kinds[] = {{"", kLargestRawFile}, {"FCSX", kLargestContainerFile}};
  for (const auto& kind : kinds) {
    testing::TemporaryFolder folder;
    const std::string path = folder.path("big");
    testing::writeBytes(path, Bytes(kind.magic.begin(), kind.magic.end()));
    std::filesystem::resize_file(path, kind.largest + 1);

    SaveStateModel model;
    KnownFile record;
    CountingFileCalls calls;
    EXPECT_EQ(loadSaveStateFile(model, record, path, calls).error, FileError::tooLarge)
        << kind.largest;
    EXPECT_LE(calls.bytesRead, kRecognitionHead);
    EXPECT_FALSE(record.known);

    std::filesystem::resize_file(path, kind.largest);
    CountingFileCalls whole;
    const StateError error = loadSaveStateFile(model, record, path, whole).error;
    EXPECT_NE(error, FileError::tooLarge) << kind.largest;
    EXPECT_EQ(whole.bytesRead, kind.largest);
  }
}

// A container that another program made too long between the load and the save: the save's
// own read of it stops at the head, and nothing is written, no backup either.
TEST(Recognition, ASaveRereadsAContainerNoFurtherThanItsHead) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("state.fc0");
  testing::writeBytes(path, testing::readBytes(std::string(TARN_SOURCE_DIR) +
                                               "/tests/fixtures/states/fceux_slot.fc0"));
  SaveStateModel model;
  KnownFile record;
  ASSERT_EQ(loadSaveStateFile(model, record, path).error, FileError::none);
  std::filesystem::resize_file(path, kLargestContainerFile + 1);

  CountingFileCalls calls;
  EXPECT_EQ(saveSaveStateFile(model, record, {}, calls), FileError::tooLarge);
  EXPECT_LE(calls.bytesRead, kRecognitionHead);
  EXPECT_EQ(std::filesystem::file_size(path), kLargestContainerFile + 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 1);
}

}  // namespace
}  // namespace tarn
