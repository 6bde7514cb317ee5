#include "app/command_line.h"

#include <charconv>
#include <string_view>

namespace tarn {

const char kUsage[] =
    "usage: tarn [--keys FILE] [--scale N] [--fullscreen] [--no-backup]\n"
    "       tarn --headless [--keys FILE] [--screenshot OUT.png] [--text OUT.txt] [--no-backup]\n"
    "--no-backup: the first save into a loaded file keeps no copy of it in NAME.bak\n";

namespace {
constexpr int kMaxScale = 16;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLine& options = parsed.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) {
        parsed.error = std::string(argument) + " needs a value";
        return;
      }
      into = argv[++i];
    };
    if (argument == "--headless") {
      options.headless = true;
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
    } else if (argument == "--no-backup") {
      options.noBackup = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--keys") {
      value(options.keysPath);
    } else if (argument == "--screenshot") {
      value(options.screenshotPath);
    } else if (argument == "--text") {
      value(options.textPath);
    } else if (argument == "--scale") {
      std::optional<std::string> text;
      value(text);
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
    if (!parsed.error.empty()) {
      return parsed;
    }
  }
  return parsed;
}

}  // namespace tarn
