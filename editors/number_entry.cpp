/*
 * Prints a field's label and keeps asking for a number until a whole one within the field's limits
 * is typed.
 */
#include "editors/number_entry.h"

#include <cmath>

namespace tarn {

int readWholeNumberWithin(Screen& screen, const NumberEntryPlace& place,
                          const FieldLimits& limits) {
  screen.moveTo(place.labelRow, place.column);
  screen.printLine(limits.label);
  for (;;) {
    screen.drawFilledRectangle(place.areaLeft, place.areaTop, place.areaRight, place.areaBottom, 0);
    screen.moveTo(place.entryRow, place.column);
    const float value = screen.readNumber();
    // Checked as a float before the cast, so 3.5 is asked for again, not cut to 3.
    if (value >= static_cast<float>(limits.lowest) && value <= static_cast<float>(limits.highest) &&
        value == std::floor(value)) {
      return static_cast<int>(value);
    }
  }
}

}  // namespace tarn
