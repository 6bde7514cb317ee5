#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/frame.h"

namespace tarn::testing {

// A run of the whole editor in this process on the headless display, typing `keyScript`
// (the key-script syntax of the command line). The run ends as the program ends, or with
// status 3 once the script is used up and the program waits for a key.
struct ProgramRun {
  int status = -1;
  Frame frame;
  int beeps = 0;
  int presents = 0;

  // Row `row` of the text grid as code page 437 text, trailing blanks removed.
  std::string row(int row) const;
};

ProgramRun runEditorWithKeys(std::string_view keyScript);

// A stretch of a run: something to do to the world (the file system) once every key before it
// has been taken, if anything, then keys to type (key-script syntax).
struct RunStep {
  std::function<void()> action;
  std::string keys;
};

// What a host such as the page hands the program and hears back from it: a file the user opened,
// taken at the program's next chance, the paths the program said it saved, and each change of
// whether there are unsaved edits.
struct HostFiles {
  std::optional<std::string> opened;
  std::vector<std::string> saved;
  std::vector<bool> unsavedEdits;
};

ProgramRun runEditorWithSteps(const std::vector<RunStep>& steps, HostFiles* host = nullptr);

}  // namespace tarn::testing
