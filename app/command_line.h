#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_target.h"
#include "platform/headless/output_file.h"

namespace tarn {

// What the command line asks for: the editor, one of the batch commands, or a text about tarn.
enum class Command { editor, show, set, help, version };

struct CommandLine {
  Command command = Command::editor;
  bool headless = false;
  bool terminal = false;  // --terminal: the display in the terminal of the standard streams
  bool fullscreen = false;
  bool noBackup = false;  // --no-backup (editor and set): keep no NAME.bak at the first save
  bool json = false;      // show --json, set --json
  bool watch = false;     // show --live --watch: the values again each time the game changes
  int scale = 3;
  std::optional<std::string> keysPath;
  std::optional<std::string> screenshotPath;  // "-": standard output
  std::optional<std::string> textPath;        // "-": standard output
  std::optional<std::string> saveStatePath;   // the editor's file: a host path (files/host_path.h)
  std::vector<std::string> files;             // show's and set's files; show's "-": standard input
  std::vector<std::string> assignments;       // set's NAME=VALUE
  std::string jsonSource = std::string(kStandardStreamName);  // set --json's object, or "-": stdin
  std::optional<std::string> basePath;  // set --json --base: what show --json printed; "-": stdin
  std::optional<LiveTarget> live;       // --live: the game running in an emulator is the file
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

// What an option's value is, for the shells' completion of it.
enum class OptionValue { none, file, number, emulator };

// An option as the shells complete it (tools/completiongen): its name, whether the editor, show
// and set take it, and its value.
struct OptionDescription {
  std::string_view name;
  bool editor;
  bool show;
  bool set;
  OptionValue value;
};

inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kVersionOption = "--version";
// The words of the commands besides the editor.
inline constexpr std::string_view kShowCommand = "show";
inline constexpr std::string_view kSetCommand = "set";

// Every option the command line takes.
std::vector<OptionDescription> describeOptions();

// Options may stand anywhere, before the command too; `--` ends them, and "--NAME=VALUE" is
// "--NAME VALUE". The first word that is no option names the command when it is "show" or "set".
ParsedCommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace tarn
