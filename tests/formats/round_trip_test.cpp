// A load followed by a save without edits gives every byte back, whatever the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "support/save_state_files.h"
#include "support/test_files.h"

namespace tarn {
namespace {

using testing::Bytes;

// The parameter is the file's length in bytes. The content comes from a fixed seed, so a length
// that fails does so again with the same bytes.
class RoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RoundTrip, KeepsEveryByteButTheMirrors) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  const Bytes original = testing::randomBytes(GetParam(), 7);
  testing::writeBytes(path, original);

  SaveStateModel model;
  // The save goes to the path just loaded with the model untouched in between, so a difference
  // found below comes from the load or the save.
  ASSERT_EQ(readSaveStateFile(model, path), FileError::none);
  ASSERT_EQ(writeSaveStateFile(model, path), FileError::none);

  const Bytes saved = testing::readBytes(path);
  ASSERT_EQ(saved.size(), original.size());
  // The expected bytes are savedWithoutEdits of the original, not the original itself: in random
  // bytes a mirror need not equal its field.
  EXPECT_TRUE(saved == testing::savedWithoutEdits(original));
}

// From the least that holds every field (shorter files are refused: field_bytes_test.cpp).
INSTANTIATE_TEST_SUITE_P(FileSizes, RoundTrip, ::testing::Values(752, 753, 8192, 1 << 20));

TEST(RoundTripProperty, ManyRandomImagesKeepTheirReadBytes) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.st1");
  // One generator gives the lengths in order, one draw a round, so repeating a failed seed needs
  // the rounds before it too.
  std::mt19937 sizes(2024);
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    // Lengths run from kFieldsEnd to kFieldsEnd + 447.
    const Bytes original = testing::randomBytes(testing::kFieldsEnd + sizes() % 448, seed);
    testing::writeBytes(path, original);
    SaveStateModel model;
    ASSERT_EQ(readSaveStateFile(model, path), FileError::none);
    ASSERT_EQ(writeSaveStateFile(model, path), FileError::none);

    const Bytes saved = testing::readBytes(path);
    const Bytes expected = testing::savedWithoutEdits(original);
    ASSERT_EQ(saved.size(), expected.size()) << "seed " << seed;
    // These positions are compared with the original directly, so a mistake in savedWithoutEdits
    // cannot hide a changed byte here, and a failure names its offset.
    for (const std::size_t at : testing::readPositions()) {
      ASSERT_EQ(saved[at], original[at]) << "seed " << seed << ", offset " << at;
    }
    ASSERT_TRUE(saved == expected) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tarn
