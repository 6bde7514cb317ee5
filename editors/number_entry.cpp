#include "editors/number_entry.h"

#include <cmath>

namespace tarn {

int readWholeNumberBelow(Screen& screen, const NumberEntryPlace& place, std::string_view label,
                         float limit) {
  screen.moveTo(place.labelRow, place.column);
  screen.printLine(label);
  for (;;) {
    screen.drawFilledRectangle(place.areaLeft, place.areaTop, place.areaRight, place.areaBottom, 0);
    screen.moveTo(place.entryRow, place.column);
    const float value = screen.readNumber();
    if (value > 0 && value < limit && value == std::floor(value)) {
      return static_cast<int>(value);
    }
  }
}

}  // namespace tarn
