#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
namespace tarn::testing {

// A run of the built tarn executable with `arguments`, its standard output and error captured;
// its standard input holds `standardInput`.
struct ExecutableRun {
  int status = -1;
  std::string standardError;
  std::string standardOutput;
};

ExecutableRun runExecutable(const std::vector<std::string>& arguments,
                            std::string_view standardInput = {});

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  std::string path(std::string_view name) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// A UTF-8 path as the host's file streams and std::filesystem take it: UTF-16 on Windows.
std::filesystem::path streamPath(const std::string& utf8);

// The bytes of a file (empty when it cannot be read), and a file made of bytes.
std::vector<std::uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// `size` bytes of a fixed-seed pseudo-random pattern: guard values around the fields.
std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed);

}  // namespace tarn::testing
