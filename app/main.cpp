// The entry point: reads the command line and runs a batch command, or opens the window or the
// headless display, runs the editor and, for a headless run, writes what the display shows at
// the end.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/host.h"
#include "app/key_script_file.h"
#include "app/small_file.h"
#include "app/standard_output.h"
#include "app/version.h"
#include "cli/batch.h"
#include "cli/json_input.h"
#include "cli/many_files.h"
#include "game/edited_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/output_file.h"
#include "platform/headless/png_writer.h"
#include "screen/frame_text.h"
#include "screen/program_end.h"
#include "screen/render.h"
#include "shell/key_script.h"
#include "shell/run.h"

namespace tarn {
extern const char kHelpText[];  // generated from the manual page's source by tools/helpgen
}  // namespace tarn

namespace {

// The parser's messages carry neither the program's name nor a line end; both are added here.
int usageError(const std::string& message) {
  std::cerr << "tarn: " << message << "\n";
  return tarn::kExitUsage;
}

// What a command wrote to standard output is its result: a write that failed there (a full disk, a
// closed descriptor) fails the command with one line, where it would otherwise end in success
// with its output cut. A closed pipe ends the program by its signal before this, as usual.
int withOutputWritten(int status) {
  if (const std::string reason = tarn::standardOutputFailure(); !reason.empty()) {
    std::cerr << "tarn: cannot write standard output (" << reason << ")\n";
    return tarn::kBatchRefused;
  }
  return status;
}

// Tries both outputs even when the first fails, so one bad path doesn't cost the user the other
// file. The result is false if either failed.
bool writeOutputs(const tarn::CommandLine& options, const tarn::Frame& frame) {
  bool written = true;
  if (options.screenshotPath) {
    tarn::RgbImage image;
    tarn::renderRgb(frame, image);
    if (const std::string error = tarn::writePng(*options.screenshotPath, image); !error.empty()) {
      std::cerr << "tarn: cannot write the screenshot " << error << "\n";
      written = false;
    }
  }
  if (options.textPath) {
    // Kept in a variable because writeOutputFile gets only a pointer and a length into it.
    const std::string text = tarn::frameTextUtf8(frame);
    if (const std::string reason = tarn::writeOutputFile(
            *options.textPath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        !reason.empty()) {
      std::cerr << "tarn: cannot write the text dump " << *options.textPath << ": " << reason
                << "\n";
      written = false;
    }
  }
  return written;
}

// The display the editor runs on: the headless one, the terminal, or the window (the terminal
// where there is no display for one). Returns why none could open, or nothing.
std::string openDisplay(const tarn::CommandLine& options, std::unique_ptr<tarn::Backend>& backend) {
  if (options.headless) {
    backend = std::make_unique<tarn::HeadlessBackend>();
    return {};
  }
  if (options.terminal || tarn::terminalIsTheDisplay(false)) {
    const std::string error = tarn::openTerminal(backend);
    return error.empty() ? error : "no terminal to draw in (" + error + ")";
  }
  const std::string error = tarn::openWindow({options.scale, options.fullscreen}, backend);
  if (error.empty()) {
    return {};
  }
  if (tarn::terminalIsTheDisplay(true) && tarn::openTerminal(backend).empty()) {
    return {};
  }
  return "no display for a window (" + error + "); use --headless --keys FILE to run without one";
}

int runCommand(int argc, char** argv) {
  tarn::keepStandardOutputErrors();
  const std::vector<std::string> arguments = tarn::startHost(argc, argv);
  std::vector<char*> pointers;
  for (const std::string& argument : arguments) {
    pointers.push_back(const_cast<char*>(argument.c_str()));
  }
  argc = static_cast<int>(pointers.size());
  argv = pointers.data();
  const tarn::ParsedCommandLine parsed = tarn::parseCommandLine(argc, argv);
  if (!parsed.error.empty()) {
    return usageError(parsed.error + " (tarn --help shows the options)");
  }
  const tarn::CommandLine& options = parsed.options;
  switch (options.command) {
    case tarn::Command::help:
      std::cout << tarn::kHelpText;
      return 0;
    case tarn::Command::version:
      std::cout << "tarn " << tarn::kVersion << "\n";
      return 0;
    case tarn::Command::show:
    case tarn::Command::set: {
      // The files named, each a game when its turn comes, or the running game.
      const std::vector<std::string> names =
          options.live ? std::vector<std::string>{describeTarget(*options.live)} : options.files;
      const tarn::GameOf gameOf = [&](const std::string& path) {
        return options.live ? tarn::runningGame(*options.live)
                            : tarn::fileGame(path, {.keepBackup = !options.noBackup,
                                                    .standardInput = &std::cin});
      };
      if (options.command == tarn::Command::show && options.watch) {
        return tarn::runWatch(*gameOf(names.front()), options.json, std::cout, std::cerr);
      }
      if (options.command == tarn::Command::show) {
        return tarn::runShowGames(names, gameOf, options.json, std::cout, std::cerr);
      }
      if (!options.json) {
        return tarn::runSetGames(names, gameOf, options.assignments, std::cerr);
      }
      std::string base;
      if (options.basePath) {
        // show --json of each game, each object bounded as set --json's own
        if (const std::string error = tarn::readSmallFile(
                "--base", *options.basePath, tarn::kMostJsonBytes * names.size(), std::cin, base);
            !error.empty()) {
          return usageError(error);
        }
      }
      return tarn::runSetJsonGames(
          names, gameOf, options.jsonSource, std::cin, std::cerr,
          options.basePath ? std::optional<std::string_view>(base) : std::nullopt);
    }
    case tarn::Command::editor:
      break;
  }

  std::vector<tarn::KeyPress> keys;
  if (options.keysPath) {
    std::string text;
    if (const std::string error = tarn::readKeyScriptFile(*options.keysPath, std::cin, text);
        !error.empty()) {
      return usageError(error);
    }
    if (const std::string error = tarn::parseKeyScript(text, keys); !error.empty()) {
      return usageError("key script " + *options.keysPath + ": " + error);
    }
  }

  std::unique_ptr<tarn::Backend> backend;
  if (const std::string error = openDisplay(options, backend); !error.empty()) {
    return usageError(error);
  }
  // The last frame outlives the display, so that a terminal is itself again before a text dump
  // or a screenshot is written to it.
  auto last = std::make_unique<tarn::Frame>();
  int status = 0;
  {
    tarn::Screen screen(*backend, std::move(keys));
    tarn::EditorOptions editor;
    editor.keepBackup = !options.noBackup;
    editor.saveStatePath = options.saveStatePath;
    if (options.live) {
      editor.startGame = [&] { return tarn::runningGame(*options.live); };
    }
    status = tarn::runEditor(screen, editor);
    *last = screen.frame();
  }
  backend.reset();
  if (!writeOutputs(options, *last)) {
    return tarn::kBatchRefused;
  }
  return status;
}

}  // namespace

// An allocation that fails anywhere (beyond the load and the save, which say so themselves) ends
// the program with a line and a status rather than an abort.
int main(int argc, char** argv) {
  try {
    return withOutputWritten(runCommand(argc, argv));
  } catch (const std::bad_alloc&) {
    std::fputs("tarn: Out of memory\n", stderr);
    return tarn::kBatchRefused;
  }
}
