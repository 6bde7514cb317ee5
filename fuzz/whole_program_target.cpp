#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/findings.h"
#include "fuzz/fuzz_keys.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/saved_file_checks.h"
#include "model/demo_save_state.h"
#include "platform/headless/headless_backend.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "shell/run.h"

namespace tarn::fuzz {
namespace {

constexpr std::size_t kHeaderSize = 7;  // file size (2), options (1), seed (4)
constexpr std::uint8_t kDemoImage = 1;  // the demo save state rather than seeded bytes
constexpr std::uint8_t kNoLoad = 2;     // the input's keys start at the welcome screen
constexpr std::size_t kFileSizes = 1024;
constexpr std::size_t kMaxKeys = 600;
constexpr std::string_view kFileName = "save.st1";

std::uint32_t littleEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = value << 8 | bytes[i];
  }
  return value;
}

std::vector<std::uint8_t> makeImage(std::span<const std::uint8_t> header) {
  const std::size_t size = littleEndian(header.first(2)) % kFileSizes;
  if ((header[2] & kDemoImage) != 0) {
    std::vector<std::uint8_t> image = demoSaveState();
    image.resize(size);
    return image;
  }
  std::mt19937 generator(littleEndian(header.subspan(3, 4)));
  std::vector<std::uint8_t> image(size);
  std::generate(image.begin(), image.end(), [&] { return static_cast<std::uint8_t>(generator()); });
  return image;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder that is the working folder while the run lasts, so that a name the keys type
// can reach no file but the one under test; the keys never type "/".
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) {
      root_ = pattern;
    }
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    entered_ = !root_.empty() && previous_ >= 0 && ::chdir(root_.c_str()) == 0;
  }
  ~RunFolder() {
    if (previous_ >= 0) {
      // Back where the run started; a folder that went away leaves nowhere else to go.
      [[maybe_unused]] const int back = ::fchdir(previous_);
      ::close(previous_);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  bool entered() const { return entered_; }
  std::string path(std::string_view name) const { return root_ + "/" + std::string(name); }

 private:
  std::string root_;
  int previous_ = -1;
  bool entered_ = false;
};

// A key at the welcome screen, "(1) Load Savestate", the file's path and Enter; the input's keys
// follow, the first of them answering "Press any key to continue". Random keys seldom type the
// file's name, so without this few runs would get past the file-name prompt.
std::vector<KeyPress> loadingKeys(const std::string& path) {
  std::vector<KeyPress> keys = {KeyPress::character(keycode::kEnter), KeyPress::character('1')};
  for (const char c : path) {
    keys.push_back(KeyPress::character(static_cast<std::uint8_t>(c)));
  }
  keys.push_back(KeyPress::character(keycode::kEnter));
  return keys;
}

}  // namespace

std::string fuzzWholeProgram(std::span<const std::uint8_t> input) {
  if (input.size() < kHeaderSize) {
    return "";
  }
  RunFolder folder;
  if (!folder.entered()) {
    return "cannot make a folder for the run\n";
  }
  const std::string path = folder.path(kFileName);
  const std::vector<std::uint8_t> before = makeImage(input.first(kHeaderSize));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(before.data()),
             static_cast<std::streamsize>(before.size()));

  std::vector<KeyPress> keys =
      (input[2] & kNoLoad) != 0 ? std::vector<KeyPress>{} : loadingKeys(path);
  std::vector<KeyPress> typed = decodeKeys(
      input.subspan(kHeaderSize, std::min(input.size() - kHeaderSize, kMaxKeys)), kProgramKeys);
  std::erase(typed, KeyPress::character('/'));
  keys.insert(keys.end(), typed.begin(), typed.end());

  HeadlessBackend backend;
  Screen screen(backend, std::move(keys));
  const int status = runEditor(screen);
  Findings findings;
  if (status != kExitQuit && status != kExitScriptUsedUp && status != kExitStopped) {
    findings.add("the run ended with status " + std::to_string(status));
  }
  findings.text += checkSavedFile(before, readFile(path));
  return findings.text;
}

}  // namespace tarn::fuzz
