#pragma once

#include "model/save_state_codec.h"
#include "model/save_state_model.h"

namespace tarn {

// The game's values as tarn last read them from the file or the running game, or wrote them:
// to see whether another program has changed them since, and to tell unsaved edits.
struct LastRead {
  SaveStateImage fields{};  // the bytes at the read positions
  SaveStateModel stored;
};

}  // namespace tarn
