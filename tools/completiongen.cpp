// Build-time tool: writes the completions of tarn's command line for bash, zsh and fish from the
// program's own option table (describeOptions), so that a new option is completed without an
// edit here.
//
// usage: completiongen bash|zsh|fish OUT

#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "live/live_target.h"

namespace {

using tarn::OptionDescription;
using tarn::OptionValue;

// The highest number offered as the value of an option that takes a number; nothing here limits
// what the program itself accepts.
constexpr int kLargestScale = 16;

// Each option `write` gives, joined by blanks.
template <typename Write>
std::string joined(const std::vector<OptionDescription>& options, Write write) {
  std::string words;
  for (const OptionDescription& option : options) {
    words += (words.empty() ? "" : " ") + write(option);
  }
  return words;
}

// A shell's case over the command, show, set or the editor (*): in each arm `assign` of the
// options that the command takes.
template <typename Assign>
std::string caseOfCommand(const std::vector<OptionDescription>& options, std::string_view indent,
                          Assign assign) {
  // Each arm pairs a shell pattern with the flag that says whether an option belongs to it, read
  // through a member pointer. The "*" arm has to stay last, because a shell case runs the first
  // arm that matches; it also catches the empty $command of a line that names no command yet.
  const struct {
    std::string pattern;
    bool OptionDescription::*takes;
  } arms[] = {{std::string(tarn::kShowCommand), &OptionDescription::show},
              {std::string(tarn::kSetCommand), &OptionDescription::set},
              {"*", &OptionDescription::editor}};
  std::string out = std::string(indent) + "case $command in\n";
  for (const auto& arm : arms) {
    // An option with several flags set is repeated in each arm it belongs to, in the order of the
    // table.
    std::vector<OptionDescription> taken;
    for (const OptionDescription& option : options) {
      if (option.*arm.takes) {
        taken.push_back(option);
      }
    }
    out += std::string(indent) + "  " + arm.pattern + ") " + assign(taken) + " ;;\n";
  }
  return out + std::string(indent) + "esac\n";
}

std::string nameOf(const OptionDescription& option) { return std::string(option.name); }

std::string scales() {
  std::string words;
  for (int scale = 1; scale <= kLargestScale; ++scale) {
    words += (scale == 1 ? "" : " ") + std::to_string(scale);
  }
  return words;
}

std::string emulators() {
  std::string words;
  for (const std::string_view word : tarn::kEmulatorWords) {
    words += (words.empty() ? "" : " ") + std::string(word);
  }
  return words;
}

// The names of the options that take this kind of value. With "|" between them they form one
// pattern of a shell case, so two options --a and --b give "--a|--b". The bash script needs at
// least one option of each kind asked for, since an arm without a pattern is a syntax error.
std::string valueNames(const std::vector<OptionDescription>& options, OptionValue value,
                       std::string_view separator) {
  std::string names;
  for (const OptionDescription& option : options) {
    if (option.value == value) {
      names += (names.empty() ? "" : std::string(separator)) + std::string(option.name);
    }
  }
  return names;
}

// The script first looks for a command among the words between the program's name and the cursor,
// and stops at the first one. If the word before the cursor is an option that takes a value, it
// completes that value and returns, so the later steps only see option names and operands. Files
// are offered for operands in either case, the two commands only while none has been given.
std::string bash(const std::vector<OptionDescription>& options) {
  const std::string show(tarn::kShowCommand);
  const std::string set(tarn::kSetCommand);
  return "# bash completion for tarn, generated from its option table\n"
         "_tarn() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= word\n"
         "  for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
         "    [[ $word == " +
         show + " || $word == " + set +
         " ]] && command=$word && break\n"
         "  done\n"
         "  case $prev in\n"
         "    " +
         valueNames(options, OptionValue::file, "|") +
         ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
         "    " +
         valueNames(options, OptionValue::number, "|") + ") COMPREPLY=($(compgen -W \"" + scales() +
         "\" -- \"$cur\")); return ;;\n"
         "    " +
         valueNames(options, OptionValue::emulator, "|") + ") COMPREPLY=($(compgen -W \"" +
         emulators() +
         "\" -- \"$cur\")); return ;;\n"
         "  esac\n"
         "  local options\n" +
         caseOfCommand(options, "  ",
                       [](const std::vector<OptionDescription>& taken) {
                         // Each arm only sets the shell variable; the script reads it after the
                         // case, when the current word begins with "-".
                         return "options=\"" + joined(taken, nameOf) + "\"";
                       }) +
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  elif [[ -z $command ]]; then\n"
         "    COMPREPLY=($(compgen -W \"" +
         show + " " + set +
         "\" -- \"$cur\") $(compgen -f -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _tarn tarn\n";
}

// One option as _arguments takes it: a value after it or after "=", with what completes it.
std::string zshSpec(const OptionDescription& option) {
  // The single quotes keep the brackets, parentheses and blanks of a spec together as one element
  // of the zsh array. An option --a that takes a number becomes '--a=[]:scale:(1 2 3 ... 16)',
  // with an empty description between the brackets.
  const std::string name(option.name);
  switch (option.value) {
    case OptionValue::file:
      return "'" + name + "=[]:file:_files'";
    case OptionValue::number:
      return "'" + name + "=[]:scale:(" + scales() + ")'";
    case OptionValue::emulator:
      return "'" + name + "=[]:emulator:(" + emulators() + ")'";
    case OptionValue::none:
      break;
  }
  return "'" + name + "'";
}

// The (r) subscript yields the first word that matches either command, or nothing, which leads to
// the "*" arm. The "->operand" action makes _arguments set $state instead of completing, so that
// the code after it can offer the commands only while none is on the line. With -S, no options are
// completed after a "--".
std::string zsh(const std::vector<OptionDescription>& options) {
  const std::string show(tarn::kShowCommand);
  const std::string set(tarn::kSetCommand);
  return "#compdef tarn\n"
         "# zsh completion for tarn, generated from its option table\n"
         "local command=${words[(r)(" +
         show + "|" + set +
         ")]}\n"
         "local -a specs\n" +
         caseOfCommand(options, "",
                       [](const std::vector<OptionDescription>& taken) {
                         return "specs=(" + joined(taken, zshSpec) + ")";
                       }) +
         "local state\n"
         "_arguments -S $specs '*: :->operand'\n"
         "if [[ $state == operand && -z $command ]]; then\n"
         "  _alternative 'commands:command:(" +
         show + " " + set +
         ")' 'files:save state:_files'\n"
         "elif [[ $state == operand ]]; then\n"
         "  _files\n"
         "fi\n";
}

// Fish needs no case over the command: each option gets one line of its own, whose -n condition
// says when it applies.
std::string fish(const std::vector<OptionDescription>& options) {
  const std::string show(tarn::kShowCommand);
  const std::string set(tarn::kSetCommand);
  std::string out =
      "# fish completion for tarn, generated from its option table\n"
      "complete -c tarn -n 'not __fish_seen_subcommand_from " +
      show + " " + set + "' -a '" + show + " " + set + "'\n";
  for (const OptionDescription& option : options) {
    // One test for each use that takes the option, joined with "; or " so that any of them
    // suffices. An option of the editor and of show applies when neither command has been seen, or
    // when show has.
    std::vector<std::string> commands;
    if (option.editor) {
      commands.push_back("not __fish_seen_subcommand_from " + show + " " + set);
    }
    if (option.show) {
      commands.push_back("__fish_seen_subcommand_from " + show);
    }
    if (option.set) {
      commands.push_back("__fish_seen_subcommand_from " + set);
    }
    std::string condition;
    for (const std::string& command : commands) {
      condition += (condition.empty() ? "" : "; or ") + command;
    }
    // fish's -l wants the long name without its dashes, so the first two characters are dropped:
    // --a becomes a. This relies on each name in the table starting with "--".
    out += "complete -c tarn -n '" + condition + "' -l " + std::string(option.name.substr(2));
    switch (option.value) {
      case OptionValue::file:
        // -r demands a value and -F offers files for it, while the -x of the cases below demands
        // one and keeps files out of the list.
        out += " -r -F";
        break;
      case OptionValue::number:
        out += " -x -a '" + scales() + "'";
        break;
      case OptionValue::emulator:
        out += " -x -a '" + emulators() + "'";
        break;
      case OptionValue::none:
        break;
    }
    out += "\n";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Any other number of arguments leaves the name empty, which the test below rejects, so argv[2]
  // is read only when it exists.
  const std::string shell = argc == 3 ? argv[1] : "";
  if (shell != "bash" && shell != "zsh" && shell != "fish") {
    std::cerr << "usage: completiongen bash|zsh|fish OUT\n";
    return 2;
  }
  const std::vector<OptionDescription> options = tarn::describeOptions();
  // The whole text is built before the output is opened, so an exception on the way leaves an
  // existing file untouched.
  const std::string text = shell == "bash"  ? bash(options)
                           : shell == "zsh" ? zsh(options)
                                            : fish(options);
  std::ofstream out(argv[2], std::ios::trunc);
  out << text;
  // One test covers opening, writing and flushing, because a stream that failed earlier stays
  // failed. The exit status 1 lets the build notice it, apart from the 2 of wrong usage.
  if (!out.flush()) {
    std::cerr << "completiongen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
