#pragma once

#include <string>
#include <string_view>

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

}  // namespace tarn::testing
