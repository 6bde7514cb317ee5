#include "platform/headless/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace tarn {
namespace {

// The path as the host names files: on Windows in UTF-16, which the narrow calls would turn into
// the ANSI code page and lose every character beyond it.
std::FILE* openForWriting(const std::string& utf8) {
  try {
    const std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
  } catch (const std::filesystem::filesystem_error&) {
    errno = EILSEQ;  // not UTF-8: no file has that name
    return nullptr;
  }
}

}  // namespace

std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const bool standardOutput = path == kStandardStreamName;
  std::FILE* file = standardOutput ? stdout : openForWriting(path);
  if (file == nullptr) {
    return std::strerror(errno);
  }
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  const int error = errno;
  const bool closed = standardOutput || std::fclose(file) == 0;
  if (!written || !closed) {
    return std::strerror(error != 0 ? error : errno != 0 ? errno : EIO);
  }
  return {};
}

}  // namespace tarn
