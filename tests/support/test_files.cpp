#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tarn::testing {

// A name no other folder has yet, made the way mkdtemp does, which Windows lacks: creating the
// folder is what claims the name.
TemporaryFolder::TemporaryFolder() {
#ifdef _WIN32
  // As many characters as /tmp on a POSIX host, so that the screens that show a path in the
  // folder wrap it at the same place on both.
  const std::filesystem::path temporary = "C:/t";
  std::error_code ignored;
  std::filesystem::create_directories(temporary, ignored);
#else
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
#endif
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "tarn-test-XXXXXX";  // as long as mkdtemp's: screens show the paths
    for (std::size_t at = 10; at < name.size(); ++at) {
      name[at] = kLetters[entropy() % kLetters.size()];
    }
    const std::filesystem::path candidate = temporary / name;
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      root_ = candidate.generic_string();
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temporary folder";
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TemporaryFolder::path(std::string_view name) const {
  return root_ + "/" + std::string(name);
}

std::filesystem::path streamPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(streamPath(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(streamPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.flush()) << "cannot write " << path;
}

std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& byte : bytes) {
    byte = static_cast<std::uint8_t>(generator());
  }
  return bytes;
}

}  // namespace tarn::testing
