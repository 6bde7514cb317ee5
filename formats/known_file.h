#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/containers/file_kind.h"
#include "model/last_read.h"

namespace tarn {

// The file tarn knows, kept up to date by the load and by every save into it: where it is, what
// kind it is, and what tarn last read from or wrote into it.
struct KnownFile {
  std::string path;  // the host path as given at the load; empty: no file loaded yet
  FileKind kind = FileKind::raw;
  bool known = false;     // the bytes below are the file's: a save checks that it still holds them
  bool backedUp = false;  // NAME.bak has been written in this run
  std::uint64_t length = 0;
  // An emulator's container, which a save rewrites whole: every byte of it as last read or
  // written, which the file must still hold.
  std::vector<std::uint8_t> container;
  LastRead last;
};

}  // namespace tarn
