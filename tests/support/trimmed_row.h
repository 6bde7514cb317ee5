#pragma once

#include <string>

#include "screen/frame.h"
#include "screen/frame_text.h"

namespace tarn::testing {

// Row `row` of the text grid as code page 437 text, trailing blanks removed.
inline std::string trimmedRow(const Frame& frame, int row) {
  std::string text = rowText(frame, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tarn::testing
