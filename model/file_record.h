#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/save_state_codec.h"
#include "model/save_state_model.h"

namespace tarn {

// What the run knows of the file the model was loaded from, kept up to date by the load and by
// every save into it: what tarn last read from or wrote into it (to see whether another program has
// changed it since), and the model as it was then (to tell unsaved edits).
struct FileRecord {
  std::string path;       // as typed at the load; empty: no file loaded yet
  bool backedUp = false;  // NAME.bak has been written in this run
  std::uint64_t length = 0;
  SaveStateImage fields{};  // the bytes at the read positions, as last read or written
  // An emulator's container, which a save rewrites whole: every byte of it as last read or
  // written, which the file must still hold.
  std::vector<std::uint8_t> container;
  SaveStateModel stored;
};

}  // namespace tarn
