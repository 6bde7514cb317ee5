// wram_check FILE [OFFSET=VALUE ...]: checks 8192 bytes of work RAM as the test cartridge
// (rom/wram_pattern.s) leaves it: the cartridge's pattern, except OFFSET holding VALUE, and for
// an OFFSET below 0x300 also its copy at 0x1000 + OFFSET, which the cartridge's copy loop makes
// with CPU loads (so it shows what the CPU read). FILE is a battery file or a dump of
// $6000-$7FFF. Prints every byte that differs; exit status 0 all match, 1 not, 2 bad usage.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = 8192;
constexpr std::size_t kPatternSteps = 0x300;
constexpr std::size_t kCopyAt = 0x1000;

std::uint8_t pattern(std::size_t i) {
  if (i < kPatternSteps) {
    return static_cast<std::uint8_t>(i * 7 + 3);
  }
  if (i >= kCopyAt && i < kCopyAt + kPatternSteps) {
    return pattern(i - kCopyAt);
  }
  return static_cast<std::uint8_t>((i >> 8) ^ 0xA5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: wram_check FILE [OFFSET=VALUE ...]\n", stderr);
    return 2;
  }
  std::array<std::uint8_t, kSize> expected{};
  for (std::size_t i = 0; i < kSize; ++i) {
    expected[i] = pattern(i);
  }
  for (int i = 2; i < argc; ++i) {
    const std::string pair = argv[i];
    const std::size_t equals = pair.find('=');
    char* end = nullptr;
    const unsigned long offset = std::strtoul(pair.substr(0, equals).c_str(), &end, 0);
    const unsigned long value =
        equals == std::string::npos ? 0 : std::strtoul(pair.c_str() + equals + 1, &end, 0);
    if (equals == std::string::npos || offset >= kSize || value > 0xFF) {
      std::fprintf(stderr, "wram_check: bad pair %s\n", pair.c_str());
      return 2;
    }
    expected[offset] = static_cast<std::uint8_t>(value);
    if (offset < kPatternSteps) {
      expected[kCopyAt + offset] = static_cast<std::uint8_t>(value);
    }
  }
  std::ifstream input(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(input)),
                                      std::istreambuf_iterator<char>());
  if (got.size() != kSize) {
    std::fprintf(stderr, "wram_check: %s holds %zu bytes, not %zu\n", argv[1], got.size(), kSize);
    return 1;
  }
  int differences = 0;
  for (std::size_t i = 0; i < kSize; ++i) {
    if (got[i] != expected[i]) {
      if (++differences <= 20) {
        std::fprintf(stderr, "wram_check: $%04zX holds %02X, expected %02X\n", 0x6000 + i, got[i],
                     expected[i]);
      }
    }
  }
  if (differences > 0) {
    std::fprintf(stderr, "wram_check: %d bytes differ in %s\n", differences, argv[1]);
    return 1;
  }
  return 0;
}
