#include "editors/gold_editor.h"

#include <cmath>

#include "model/field_table.h"

namespace tarn {
namespace {

constexpr std::uint8_t kGoldColour = 44;
constexpr std::uint8_t kTextColour = 15;

}  // namespace

void showGold(Screen& screen, const SaveStateModel& model) {
  screen.moveTo(13, 3);
  screen.printText("You have this much $");
  screen.setColour(kGoldColour);
  screen.printNumber(static_cast<double>(model.gold), true);
  screen.setColour(kTextColour);
}

void editGold(Screen& screen, SaveStateModel& model) {
  showGold(screen, model);
  screen.moveTo(14, 3);
  const FieldLimits& limits = fieldEntry(FieldValue::gold).limits;
  screen.printLine(limits.label);
  // Any typed amount above 0 and below one more than the most is taken, fractions too.
  const float above = static_cast<float>(limits.lowest - 1);
  const float below = static_cast<float>(limits.highest + 1);
  float amount = 0;
  do {
    screen.drawFilledRectangle(50, 144, 190, 151, 0);
    screen.moveTo(19, 9);
    amount = screen.readNumber();
  } while (!(amount > above && amount < below));
  // The range is checked on the typed value; rounding, ties to even, comes after.
  model.gold = static_cast<std::uint32_t>(std::nearbyint(amount));
  screen.printLine("Change successful, press any key");
  screen.waitAnyKey();
}

}  // namespace tarn
