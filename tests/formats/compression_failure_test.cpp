// zlib itself failing (not memory, not the data) while a save rewrites a compressed container:
// "Compression library failed", and nothing is written. zlib's deflateInit2_ is stood in for
// here, passing on to zlib's own unless a test makes it fail (POSIX hosts with a shared zlib).
#include <gtest/gtest.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <zlib.h>

#include <filesystem>
#include <string>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "support/test_files.h"

namespace {
bool deflateFails = false;
}  // namespace

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel,
                             int strategy, const char* version, int size) {
  if (deflateFails) {
    return Z_STREAM_ERROR;
  }
  using Init = int (*)(z_streamp, int, int, int, int, int, const char*, int);
  static const auto zlibs = reinterpret_cast<Init>(::dlsym(RTLD_NEXT, "deflateInit2_"));
  return zlibs(stream, level, method, windowBits, memLevel, strategy, version, size);
}

namespace tarn {
namespace {

TEST(CompressionFailure, SaysSoAndWritesNothing) {
  testing::TemporaryFolder folder;
  const std::string path = folder.path("game.fc0");
  const std::vector<std::uint8_t> state =
      testing::readBytes(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/fceux_slot.fc0");
  testing::writeBytes(path, state);
  SaveStateModel model;
  KnownFile file;
  ASSERT_FALSE(loadSaveStateFile(model, file, path).error.failed());
  model.gold = 777;
  deflateFails = true;
  const StateError error = saveSaveStateFile(model, file, {});
  deflateFails = false;
  EXPECT_EQ(errorText(error), "Compression library failed");
  EXPECT_TRUE(testing::readBytes(path) == state);
  EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << "a backup before a plan that failed";
  EXPECT_FALSE(saveSaveStateFile(model, file, {}).failed()) << "zlib again: the save goes through";
}

}  // namespace
}  // namespace tarn
#endif
