#include "live/file_exchange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace tarn {
namespace {

// The script answers once a frame (16.7 ms); a look every millisecond costs nothing.
constexpr std::chrono::milliseconds kLookEvery{1};

}  // namespace

std::string FileExchange::baseFor(std::uint16_t port) {
  // The same order as the script's: the first of these the environment names.
  for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "LOCALAPPDATA"}) {
    if (const char* folder = std::getenv(name); folder && *folder) {
      return std::string(folder) + "/tarn-fceux-" + std::to_string(port);
    }
  }
  return "./tarn-fceux-" + std::to_string(port);
}

bool FileExchange::scriptIsReady(const std::string& base) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(base + ".ready", error));
}

bool FileExchange::send(std::string_view request) {
  const std::string made = base_ + ".request.new";
  {
    std::ofstream out(made, std::ios::binary | std::ios::trunc);
    out.write(request.data(), static_cast<std::streamsize>(request.size()));
    if (!out.flush()) {
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(made, base_ + ".request", error);
  return !error;
}

std::optional<std::string> FileExchange::receive(int timeoutMs) {
  const std::string reply = base_ + ".reply";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(reply, error))) {
      // On Windows the script's rename holds the file a moment after it is in place, and until
      // then it cannot be opened: it is read at the next look, never taken as an empty reply.
      if (std::ifstream in(reply, std::ios::binary); in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::filesystem::remove(reply, error);
        return text;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // A request the script did not take is withdrawn, so that it is not answered later.
      std::filesystem::remove(base_ + ".request", error);
      return std::nullopt;
    }
    std::this_thread::sleep_for(kLookEvery);
  }
}

void FileExchange::discardPending() {
  std::error_code error;
  std::filesystem::remove(base_ + ".reply", error);
}

}  // namespace tarn
