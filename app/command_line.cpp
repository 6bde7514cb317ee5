#include "app/command_line.h"

#include <charconv>
#include <string_view>

#include "text/cp437.h"

namespace tarn {
namespace {

constexpr int kMaxScale = 16;

bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// The options of the editor, or nothing for one it does not take.
void readEditorOption(std::string_view argument, const std::optional<std::string>& value,
                      bool& usedValue, ParsedCommandLine& parsed) {
  CommandLine& options = parsed.options;
  auto take = [&](std::optional<std::string>& into) {
    if (!value) {
      parsed.error = std::string(argument) + " needs a value";
      return;
    }
    into = value;
    usedValue = true;
  };
  if (argument == "--headless") {
    options.headless = true;
  } else if (argument == "--fullscreen") {
    options.fullscreen = true;
  } else if (argument == "--keys") {
    take(options.keysPath);
  } else if (argument == "--screenshot") {
    take(options.screenshotPath);
  } else if (argument == "--text") {
    take(options.textPath);
  } else if (argument == "--scale") {
    std::optional<std::string> text;
    take(text);
    if (text) {
      const auto [end, error] =
          std::from_chars(text->data(), text->data() + text->size(), options.scale);
      if (error != std::errc() || end != text->data() + text->size() || options.scale < 1 ||
          options.scale > kMaxScale) {
        parsed.error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
      }
    }
  } else {
    parsed.error = "unknown option " + std::string(argument);
  }
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLine& options = parsed.options;
  int first = 1;
  if (argc > 1 && std::string_view(argv[1]) == "show") {
    options.command = Command::show;
    first = 2;
  } else if (argc > 1 && std::string_view(argv[1]) == "set") {
    options.command = Command::set;
    first = 2;
  }
  const bool batch = options.command != Command::editor;
  for (int i = first; i < argc && parsed.error.empty(); ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.command = Command::help;
      return parsed;
    }
    if (argument == "--version") {
      options.command = Command::version;
      return parsed;
    }
    if (argument == "--live") {
      if (i + 1 == argc) {
        parsed.error = "--live needs a value";
      } else if (options.live = parseLiveTarget(argv[++i], parsed.error); !options.live) {
        break;
      }
    } else if (argument == "--no-backup" && options.command != Command::show) {
      options.noBackup = true;
    } else if (argument == "--json" && options.command == Command::show) {
      options.json = true;
    } else if (isOption(argument) && !batch) {
      bool usedValue = false;
      const std::optional<std::string> value =
          i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
      readEditorOption(argument, value, usedValue, parsed);
      i += usedValue ? 1 : 0;
    } else if (isOption(argument)) {
      parsed.error = "unknown option " + std::string(argument) + " for " +
                     (options.command == Command::show ? "show" : "set");
    } else if (!options.saveStatePath && !(options.live && batch)) {
      // The editor holds a file's name as typed, in code page 437, as its screens show it.
      options.saveStatePath = cp437FromUtf8(argument);
      if (!options.saveStatePath) {
        parsed.error = "the path " + std::string(argument) +
                       " holds a character that the PC's code page 437 cannot show";
      }
    } else if (options.command == Command::set) {
      options.assignments.emplace_back(argument);
    } else {
      parsed.error = "one save state only, not also " + std::string(argument);
    }
  }
  if (parsed.error.empty() && options.live && options.saveStatePath) {
    parsed.error =
        "--live edits the running game, not also the file " + utf8FromCp437(*options.saveStatePath);
  } else if (parsed.error.empty() && batch && !options.saveStatePath && !options.live) {
    parsed.error =
        std::string(options.command == Command::show ? "show" : "set") + " needs a save state";
  } else if (parsed.error.empty() && options.command == Command::set &&
             options.assignments.empty()) {
    parsed.error = "set needs at least one NAME=VALUE";
  }
  return parsed;
}

}  // namespace tarn
