#pragma once

#include "model/save_state_model.h"

namespace tarn {

// The fields the user changed since the load, applied over fresh bytes: every value of `fresh`
// (what the file or the game holds now) except those whose `edited` value differs from `stored`
// (the model as it was last loaded or saved), which take the edited value. Another program's
// changes to the fields the user left alone are kept; `path`, `loaded` and `container` are
// fresh's.
SaveStateModel applyChangedFields(const SaveStateModel& edited, const SaveStateModel& stored,
                                  const SaveStateModel& fresh);

}  // namespace tarn
