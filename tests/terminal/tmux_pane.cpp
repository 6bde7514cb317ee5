/*
 * Runs a shell script in a pane of a tmux server of its own and reads back what the pane shows.
 * The constructor writes the configuration and the script before it starts the session, then asks
 * for the shell's process id, from which child() finds the program under test. Later commands
 * reach the same server through the socket, until the destructor kills it. paneCells turns a
 * capture with its escape sequences into rows of coloured characters.
 */
#include "terminal/tmux_pane.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "text/utf8.h"

namespace tarn::testing {

std::string programUnderTest() {
  const char* given = std::getenv("TARN_TEST_PROGRAM");
  // A value from the environment goes into the command line unquoted, so it may hold several shell
  // words; an empty one counts as unset.
  return given != nullptr && *given != '\0' ? given : shellQuoted(TARN_EXECUTABLE);
}

std::string shellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

// The exit status is dropped, so callers that need it let the command echo $?.
std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      output.append(buffer, count);
    }
    pclose(pipe);
  }
  return output;
}

// The condition is tested before the deadline, so it runs at least once even with a bound of zero.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

namespace {

// The colour of SGR parameters from `at` on (a 38 or 48 sequence moves `at` past its values).
std::string sgrColour(const std::vector<int>& parameters, std::size_t& at) {
  // The last digit is the colour and the rest its group: 94 splits into 4 and 90, which gives a12,
  // while 34 gives a4.
  const int code = parameters[at] % 10;
  const int base = parameters[at] - code;
  if (code == 9) {
    return "default";
  }
  if (code == 8 && at + 2 < parameters.size() && parameters[at + 1] == 5) {
    // Ends on the last value, since the caller's loop steps on from there: the 31 of 38;5;31 would
    // otherwise count as a colour code.
    at += 2;
    return "p" + std::to_string(parameters[at]);
  }
  if (code == 8 && at + 4 < parameters.size() && parameters[at + 1] == 2) {
    at += 4;
    return "rgb:" + std::to_string(parameters[at - 2]) + "," + std::to_string(parameters[at - 1]) +
           "," + std::to_string(parameters[at]);
  }
  return "a" + std::to_string(code + (base >= 90 ? 8 : 0));
}

void applySgr(const std::string& text, PaneCell& pen) {
  // Starting from one zero makes an empty sequence a reset.
  std::vector<int> parameters{0};
  for (const char c : text) {
    if (c == ';') {
      parameters.push_back(0);
    } else {
      parameters.back() = parameters.back() * 10 + (c - '0');
    }
  }
  for (std::size_t at = 0; at < parameters.size(); ++at) {
    const int p = parameters[at];
    if (p == 0) {
      pen = {};
    } else if ((p >= 30 && p <= 39) || (p >= 90 && p <= 97)) {
      pen.foreground = sgrColour(parameters, at);
    } else if ((p >= 40 && p <= 49) || (p >= 100 && p <= 107)) {
      pen.background = sgrColour(parameters, at);
    }
  }
}

}  // namespace

PaneCells paneCells(const std::string& capture) {
  PaneCells rows(1);
  PaneCell pen;  // the colours carry on from one line to the next
  std::size_t at = 0;
  while (at < capture.size()) {
    if (capture[at] == '\x1b' && at + 1 < capture.size() && capture[at + 1] == '[') {
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmnsu", at + 2);
      if (end != std::string::npos && capture[end] == 'm') {
        applySgr(capture.substr(at + 2, end - at - 2), pen);
      }
      // A sequence without an end drops the rest of the capture.
      at = end == std::string::npos ? capture.size() : end + 1;
      continue;
    }
    if (capture[at] == '\n') {
      rows.emplace_back();
      ++at;
      continue;
    }
    const auto character = decodeUtf8(capture, at);
    PaneCell cell = pen;
    cell.character = character.value_or(U'?');
    // A decoded character has already moved the position; a bad byte is stepped over here, or the
    // loop would never end.
    at += character ? 0 : 1;
    rows.back().push_back(cell);
  }
  return rows;
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& script) {
  socket_ = folder_.path("tmux.socket");
  // The pane stays when its script ends, so that what it shows last (its title) can be read.
  std::ofstream(folder_.path("tmux.conf")) << "set-option -g remain-on-exit on\n";
  // The unnamed stream closes with the statement, so the script is complete before tmux starts it.
  std::ofstream(folder_.path("pane.sh")) << script;
  // -u: the pane's text is UTF-8 whatever the locale of the checks.
  tmux("new-session -d -s tarn -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -e PANE_FOLDER=" + shellQuoted(folder_.root()) + " " +
       shellQuoted("sh " + shellQuoted(folder_.path("pane.sh"))));
  shell_ = std::atoi(tmux("display-message -p -t tarn '#{pane_pid}'").c_str());
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& arguments) const {
  return commandOutput("tmux -u -f " + shellQuoted(folder_.path("tmux.conf")) + " -S " +
                       shellQuoted(socket_) + " " + arguments + " 2>&1");
}

// The first child of the shell at this moment, whichever command the script is running, or 0 when
// there is none. Rule out 0 before a kill, which would signal the caller's own process group.
pid_t TmuxPane::child() const {
  const std::string path =
      "/proc/" + std::to_string(shell_) + "/task/" + std::to_string(shell_) + "/children";
  std::ifstream children(path);
  pid_t pid = 0;
  return children >> pid ? pid : 0;
}

}  // namespace tarn::testing
