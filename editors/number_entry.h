#pragma once

#include "model/field_table.h"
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

// Prints the limits' label, then asks until a whole number within the limits is typed, and
// returns it. A refused value is asked for again on an erased area, without a message.
int readWholeNumberWithin(Screen& screen, const NumberEntryPlace& place, const FieldLimits& limits);

}  // namespace tarn
