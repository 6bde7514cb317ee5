/*
 * Turns the argument vector into a CommandLine in two passes. The first walks the words, setting
 * options aside and collecting operands, because an option may stand before the command that
 * decides whether it is allowed. The second checks those options against the command and applies
 * them through the table's functions. Only then are the operands shared out, since their meaning
 * depends on the flags just stored. The first failure ends the parse with its message in the
 * result's error, and the fields may then be partly filled.
 */
#include "app/command_line.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace tarn {
namespace {

constexpr int kMaxScale = 16;

// The commands an option serves, as bits.
constexpr unsigned kEditor = 1;
constexpr unsigned kShow = 2;
constexpr unsigned kSet = 4;

// Help and version would fall through to the editor's bit, but parseCommandLine returns before it
// asks for theirs.
unsigned commandBit(Command command) {
  return command == Command::show ? kShow : command == Command::set ? kSet : kEditor;
}

std::string commandName(Command command) {
  return command == Command::show ? "show" : command == Command::set ? "set" : "the editor";
}

struct OptionSpec {
  std::string_view name;
  unsigned commands;
  OptionValue value;
  // Stores the option into the command line; returns why its value is refused, or nothing.
  std::string (*apply)(CommandLine& options, const std::string& value);
};

// The whole text must be the number: "3x" stops short of the end, "+3" does not parse, and 0 or 17
// parses but fails the range. The number is parsed straight into options.scale, so a refused 17
// stays there and only the returned message tells.
std::string readScale(CommandLine& options, const std::string& text) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), options.scale);
  if (error != std::errc() || end != text.data() + text.size() || options.scale < 1 ||
      options.scale > kMaxScale) {
    return "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
  }
  return {};
}

// The member is a template argument, so that each flag gets a function of its own with the plain
// signature that OptionSpec::apply holds.
template <bool CommandLine::*flag>
std::string setFlag(CommandLine& options, const std::string&) {
  options.*flag = true;
  return {};
}

// A repeated option overwrites the earlier value: after "--keys a --keys b" the path is b.
template <std::optional<std::string> CommandLine::*path>
std::string storePath(CommandLine& options, const std::string& value) {
  options.*path = value;
  return {};
}

std::string readLive(CommandLine& options, const std::string& text) {
  std::string error;
  options.live = parseLiveTarget(text, error);
  return error;
}

// clang-format off
const OptionSpec kOptions[] = {
    {"--headless",   kEditor,        OptionValue::none,   setFlag<&CommandLine::headless>},
    {"--terminal",   kEditor,        OptionValue::none,   setFlag<&CommandLine::terminal>},
    {"--fullscreen", kEditor,        OptionValue::none,   setFlag<&CommandLine::fullscreen>},
    {"--no-backup",  kEditor | kSet, OptionValue::none,   setFlag<&CommandLine::noBackup>},
    {"--json",       kShow | kSet,   OptionValue::none,   setFlag<&CommandLine::json>},
    {"--watch",      kShow,          OptionValue::none,   setFlag<&CommandLine::watch>},
    {"--keys",       kEditor,        OptionValue::file,   storePath<&CommandLine::keysPath>},
    {"--screenshot", kEditor,        OptionValue::file,   storePath<&CommandLine::screenshotPath>},
    {"--text",       kEditor,        OptionValue::file,   storePath<&CommandLine::textPath>},
    {"--scale",      kEditor,        OptionValue::number, readScale},
    {"--base",       kSet,           OptionValue::file,   storePath<&CommandLine::basePath>},
    {"--live",       kEditor | kShow | kSet, OptionValue::emulator, readLive},
};
// clang-format on

const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) {
      // Points into the static table, so parseCommandLine can keep it until its second pass.
      return &option;
    }
  }
  return nullptr;
}

// A lone "-" is an operand, the name of a standard stream, and so is an empty argument.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// The words after the options. The editor: at most one file. show: its files ("-": standard
// input). set: its files, then the assignments from the first word that holds "="; set --json:
// its files, then the object (or "-"), which may be left out after one file. With --live the
// running game stands for the files.
std::string takeOperands(std::vector<std::string_view> operands, CommandLine& options) {
  const std::string command = commandName(options.command);
  if (options.watch && !options.live) {
    return "--watch follows the running game of --live, not a file";
  }
  if (options.live && options.command != Command::set && !operands.empty()) {
    return "--live edits the running game, not also the file " + std::string(operands.front());
  }
  if (options.command == Command::editor) {
    if (operands.size() > 1) {
      return "one save state only, not also " + std::string(operands[1]);
    }
    if (!operands.empty()) {
      options.saveStatePath = std::string(operands.front());  // the host's path as given
    }
    return {};
  }
  // show --live --json comes here too, but its operands were refused above if there were any, so
  // jsonSource keeps its default.
  if (options.live && options.json) {
    if (operands.size() > 1) {
      return "set --json takes one JSON object, not also " + std::string(operands[1]);
    }
    if (!operands.empty()) {
      options.jsonSource = operands.front();
    }
  } else if (options.live) {
    options.assignments.assign(operands.begin(), operands.end());
  } else if (options.command == Command::show) {
    options.files.assign(operands.begin(), operands.end());
  } else if (options.json) {
    // With two words or more the last is the object: "a b {}" gives the files a and b. A single
    // word is a file, and the object then comes from the default source, standard input.
    const auto files = operands.size() > 1 ? operands.end() - 1 : operands.end();
    if (files != operands.end()) {
      options.jsonSource = operands.back();
    }
    options.files.assign(operands.begin(), files);
  } else {
    // The first word with "=" ends the files for good: "a.sav X=1 b.sav" gives one file and two
    // assignments. Without such a word all are files, and the check for assignments below refuses
    // the command.
    const auto values = std::find_if(operands.begin(), operands.end(), [](std::string_view word) {
      return word.find('=') != std::string_view::npos;
    });
    options.files.assign(operands.begin(), values);
    options.assignments.assign(values, operands.end());
  }
  if (!options.live && options.files.empty()) {
    return command + " needs a save state";
  }
  // An object before the last word has landed among the files: "set --json a.sav {} {}" leaves the
  // first {} here.
  for (const std::string& file : options.files) {
    if (options.command == Command::set && options.json && file.starts_with('{')) {
      return "set --json takes one JSON object, not also " + file;
    }
    if (options.command == Command::set && file == kStandardStreamName) {
      return "set saves into files, not into standard input (-); a file named - is ./-";
    }
  }
  if (options.basePath && !options.json) {
    return "--base goes with set --json, whose object it is the base of";
  }
  // jsonSource is "-" by default, so "--base -" is refused also when no object was given.
  if (options.basePath == kStandardStreamName && options.jsonSource == kStandardStreamName) {
    return "--base - and set --json's object cannot both be read from standard input";
  }
  if (options.command == Command::set && !options.json && options.assignments.empty()) {
    return "set needs at least one NAME=VALUE";
  }
  return {};
}

std::string checkOutputs(const CommandLine& options) {
  if (options.headless && options.terminal) {
    return "--headless and --terminal name two displays; give one";
  }
  // An unset path equals no name, so this needs both options to be given.
  if (options.screenshotPath == kStandardStreamName && options.textPath == kStandardStreamName) {
    return "--screenshot and --text cannot both go to standard output (-)";
  }
  return {};
}

}  // namespace

std::vector<OptionDescription> describeOptions() {
  std::vector<OptionDescription> options;
  for (const OptionSpec& option : kOptions) {
    options.push_back({option.name, (option.commands & kEditor) != 0,
                       (option.commands & kShow) != 0, (option.commands & kSet) != 0,
                       option.value});
  }
  // parseCommandLine answers these two before it looks in the table, so they are added here by
  // hand.
  for (const std::string_view about : {kHelpOption, kVersionOption}) {
    options.push_back({about, true, false, false, OptionValue::none});
  }
  return options;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  CommandLine& options = parsed.options;
  std::vector<std::pair<const OptionSpec*, std::string>> given;
  std::vector<std::string_view> operands;
  bool commandNamed = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !isOption(argument)) {
      // Only the first operand can name the command: in "a.sav show" the second word stays an
      // operand, and "-- show" gives the editor a file called show.
      if (!commandNamed && !optionsEnded && operands.empty() &&
          (argument == kShowCommand || argument == kSetCommand)) {
        options.command = argument == kShowCommand ? Command::show : Command::set;
        commandNamed = true;
      } else {
        operands.push_back(argument);
      }
    } else {
      const std::size_t equals = argument.find('=');
      const std::string_view name = argument.substr(0, equals);
      // Returns at once, so the options set aside so far are dropped unchecked and later words go
      // unread; an error in an earlier word has already won.
      if (name == kHelpOption || name == "-h") {
        options.command = Command::help;
        return parsed;
      }
      if (name == kVersionOption) {
        options.command = Command::version;
        return parsed;
      }
      const OptionSpec* option = findOption(name);
      if (option == nullptr) {
        parsed.error = "unknown option " + std::string(name);
        return parsed;
      }
      std::string value;
      const bool takesValue = option->value != OptionValue::none;
      if (equals != std::string_view::npos && !takesValue) {
        parsed.error = std::string(name) + " takes no value";
        return parsed;
      }
      // Only the first "=" splits, so "--base=a=b" has the value "a=b", and "--keys=" gives an
      // empty one.
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (takesValue && i + 1 < argc) {
        // The next word is taken whatever it looks like, even "--" or another option's name.
        value = argv[++i];
      } else if (takesValue) {
        parsed.error = std::string(name) + " needs a value";
        return parsed;
      }
      given.emplace_back(option, std::move(value));
    }
  }
  for (const auto& [option, value] : given) {
    // For example, --json carries 2 | 4 = 6; the editor's bit is 1, and 6 & 1 = 0 refuses it.
    if ((option->commands & commandBit(options.command)) == 0) {
      parsed.error = commandName(options.command) + " takes no option " + std::string(option->name);
      return parsed;
    }
    if (parsed.error = option->apply(options, value); !parsed.error.empty()) {
      return parsed;
    }
  }
  // Must follow the loop above, which stores the live, json, watch and basePath that takeOperands
  // reads.
  if (parsed.error = takeOperands(operands, options); parsed.error.empty()) {
    parsed.error = checkOutputs(options);
  }
  return parsed;
}

}  // namespace tarn
