#pragma once

#include <optional>
#include <string>
#include <vector>

#include "live/live_target.h"

namespace tarn {

// What the command line asks for: the editor, one of the batch commands, or a text about tarn.
enum class Command { editor, show, set, help, version };

struct CommandLine {
  Command command = Command::editor;
  bool headless = false;
  bool fullscreen = false;
  bool noBackup = false;  // --no-backup (editor and set): keep no NAME.bak at the first save
  bool json = false;      // show --json
  int scale = 3;
  std::optional<std::string> keysPath;
  std::optional<std::string> screenshotPath;
  std::optional<std::string> textPath;
  std::optional<std::string> saveStatePath;  // the editor's file to load; show's and set's file
  std::vector<std::string> assignments;      // set's NAME=VALUE
  std::optional<LiveTarget> live;            // --live: the game running in an emulator is the file
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace tarn
