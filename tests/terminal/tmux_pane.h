#pragma once

// A terminal for the checks: a pane of a tmux server of the check's own (its own socket and
// configuration), running a shell script, with its text, its colours and its title read back,
// also once the script has ended.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace tarn::testing {

// The tarn the checks run in the pane: $TARN_TEST_PROGRAM when set (another build, or a command
// such as one under qemu-user), else this build's.
std::string programUnderTest();

// `text` quoted for sh.
std::string shellQuoted(const std::string& text);

// What `command` (sh) prints on its standard output.
std::string commandOutput(const std::string& command);

// Calls `done` until it is true, for at most `bound`; returns its last answer.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::seconds(30));

// One cell of the pane: its character and its colours as capture-pane -e gives them: "default",
// "a0" to "a15" (the 16 ANSI colours), "p0" to "p255" (the 256-colour palette) or "rgb:R,G,B".
struct PaneCell {
  char32_t character = U' ';
  std::string foreground = "default";
  std::string background = "default";
};
using PaneCells = std::vector<std::vector<PaneCell>>;  // rows, then columns; lines end early

// capture-pane -e -p's text as cells.
PaneCells paneCells(const std::string& capture);

class TmuxPane {
 public:
  // Starts the server with one window of `columns` x `rows` whose pane runs `script` (sh). The
  // script finds its folder in $PANE_FOLDER.
  TmuxPane(int columns, int rows, const std::string& script);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string tmux(const std::string& arguments) const;
  std::string text() const { return tmux("capture-pane -p -t tarn"); }
  std::string cellText() const { return tmux("capture-pane -p -e -t tarn"); }
  std::string path(const std::string& name) const { return folder_.path(name); }
  // The process the pane's shell runs (its one child), 0 while there is none.
  pid_t child() const;

 private:
  TemporaryFolder folder_;
  std::string socket_;
  pid_t shell_ = 0;
};

}  // namespace tarn::testing
