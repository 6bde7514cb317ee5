#pragma once

#include <string_view>

#include "screen/screen.h"

namespace tarn {

// Where an editor's number entry stands: its limit label and entry line at one column, and the
// area it erases before every try.
struct NumberEntryPlace {
  int labelRow;
  int entryRow;
  int column;
  int areaLeft;
  int areaTop;
  int areaRight;
  int areaBottom;
};

// Prints `label`, then asks until a whole number above 0 and below `limit` is typed, and returns
// it. A refused value is asked for again on an erased area, without a message.
int readWholeNumberBelow(Screen& screen, const NumberEntryPlace& place, std::string_view label,
                         float limit);

}  // namespace tarn
