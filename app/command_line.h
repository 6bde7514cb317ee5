#pragma once

#include <optional>
#include <string>

namespace tarn {

struct CommandLine {
  bool headless = false;
  bool fullscreen = false;
  bool help = false;
  bool noBackup = false;
  int scale = 3;
  std::optional<std::string> keysPath;
  std::optional<std::string> screenshotPath;
  std::optional<std::string> textPath;
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

extern const char kUsage[];

}  // namespace tarn
