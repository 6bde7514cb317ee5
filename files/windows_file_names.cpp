/*
 * Tells whether a path holds something Windows does not accept in a file name. A first pass over
 * the characters rejects control and reserved ones; a second splits the path at both kinds of
 * slash and tests each part, folders included, against the device names.
 */
#include "files/windows_file_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarn {
namespace {

constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
constexpr std::array<std::string_view, 2> kNumberedDevices = {"COM", "LPT"};

bool equalsIgnoringCase(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() &&
         std::equal(text.begin(), text.end(), upper.begin(), [](char typed, char wanted) {
           return std::toupper(static_cast<unsigned char>(typed)) == wanted;
         });
}

// Windows takes a part for a device by its name before the first dot, trailing blanks ignored:
// "nul", "Con.st1" and "AUX .txt" all name devices.
bool namesDevice(std::string_view part) {
  std::string_view name = part.substr(0, part.find('.'));
  // For an empty or all-blank name find_last_not_of gives npos, and npos + 1 wraps to 0, leaving
  // an empty name that matches no device.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  if (std::any_of(kDevices.begin(), kDevices.end(),
                  [&](std::string_view device) { return equalsIgnoringCase(name, device); })) {
    return true;
  }
  return name.size() == 4 && name[3] >= '1' && name[3] <= '9' &&
         std::any_of(kNumberedDevices.begin(), kNumberedDevices.end(),
                     [&](std::string_view device) {
                       return equalsIgnoringCase(name.substr(0, 3), device);
                     });
}

bool isDriveLetter(char character) {
  return std::isalpha(static_cast<unsigned char>(character)) != 0;
}

}  // namespace

bool isBadWindowsFileName(std::string_view path) {
  constexpr std::string_view kReserved = "<>\"|?*";
  for (std::size_t at = 0; at < path.size(); ++at) {
    const char character = path[at];
    const bool driveColon = character == ':' && at == 1 && isDriveLetter(path[0]);
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
    // control characters.
    if (static_cast<unsigned char>(character) < 0x20 ||
        kReserved.find(character) != std::string_view::npos || (character == ':' && !driveColon)) {
      return true;
    }
  }
  std::size_t start = 0;
  // The last part ends at path.size(), so start then becomes path.size() + 1 and the loop stops.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
    if (namesDevice(path.substr(start, end - start))) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace tarn
