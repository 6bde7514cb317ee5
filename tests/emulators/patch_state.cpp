// patch_state FILE [OFFSET=VALUE ...]: sets work RAM bytes inside an emulator's state file
// through openContainer and rewriteContainer, and writes the file back; with no pairs it
// rewrites the file unchanged. OFFSET and VALUE take C notation (0x1C, 28). Prints the kind.
// Exit status: 0 done, 1 the file refused or unreadable, 2 bad usage.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/containers/containers.h"

namespace {

// Base 0 takes 0x1C as hex, 034 as octal and 28 as decimal, all three giving 28. The end pointer
// must reach the end of the text, so "12x" is refused; empty text needs its own test because there
// the end pointer matches too. Overflow yields ULONG_MAX, which fails a smaller limit.
bool parseNumber(const std::string& text, unsigned long limit, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text.c_str(), &end, 0);
  return !text.empty() && end == text.c_str() + text.size() && value <= limit;
}

// With no default label, a compiler can warn about an enumerator left out here; such a value gets
// "?".
const char* errorName(tarn::ContainerError error) {
  switch (error) {
    case tarn::ContainerError::none:
      return "none";
    case tarn::ContainerError::notAContainer:
      return "not a container";
    case tarn::ContainerError::noWorkRam:
      return "no work RAM";
    case tarn::ContainerError::damaged:
      return "damaged";
    case tarn::ContainerError::foreignArchive:
      return "foreign archive";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: patch_state FILE [OFFSET=VALUE ...]\n", stderr);
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream input(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(input)),
                                       std::istreambuf_iterator<char>());
  // A failed open sets failbit without eofbit and stops here; an empty file goes on to
  // openContainer.
  if (!input.eof() && !input) {
    std::fprintf(stderr, "patch_state: cannot read %s\n", path.c_str());
    return 1;
  }
  tarn::OpenedContainer opened;
  const tarn::ContainerError error = tarn::openContainer(file, opened);
  if (error != tarn::ContainerError::none) {
    std::fprintf(stderr, "patch_state: %s: %s (%s)\n", path.c_str(), errorName(error),
                 std::string(tarn::fileKindName(opened.kind)).c_str());
    return 1;
  }
  // Pairs change a copy, so rewriteContainer gets both the container as opened and the new RAM.
  std::array<std::uint8_t, tarn::kWorkRamSize> ram = opened.workRam;
  for (int i = 2; i < argc; ++i) {
    const std::string pair = argv[i];
    const std::size_t equals = pair.find('=');
    unsigned long offset = 0;
    unsigned long value = 0;
    // The npos test comes first because equals + 1 would wrap to 0. The offset limit keeps the
    // index below inside the array.
    if (equals == std::string::npos ||
        !parseNumber(pair.substr(0, equals), tarn::kWorkRamSize - 1, offset) ||
        !parseNumber(pair.substr(equals + 1), 0xFF, value)) {
      // Nothing has been written yet, so one bad pair leaves the file untouched, even after good
      // ones.
      std::fprintf(stderr, "patch_state: bad pair %s\n", pair.c_str());
      return 2;
    }
    // When an offset is repeated, the last pair wins.
    ram[offset] = static_cast<std::uint8_t>(value);
  }
  const std::vector<std::uint8_t> rewritten = tarn::rewriteContainer(opened, ram);
  // Opening empties the file, so the new contents are built beforehand.
  std::ofstream output(path, std::ios::binary | std::ios::trunc);
  output.write(reinterpret_cast<const char*>(rewritten.data()),
               static_cast<std::streamsize>(rewritten.size()));
  // Flushing brings out buffered write errors here; an earlier failed open or write also shows, as
  // the stream stays failed.
  if (!output.flush()) {
    std::fprintf(stderr, "patch_state: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", std::string(tarn::fileKindName(opened.kind)).c_str());
  return 0;
}
