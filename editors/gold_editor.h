#pragma once

#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// Shows the party's gold below the edit menu and replaces it with a typed amount.
void editGold(Screen& screen, SaveStateModel& model);

// The gold line at row 13: the amount in yellow, as a double in the number print format.
void showGold(Screen& screen, const SaveStateModel& model);

}  // namespace tarn
