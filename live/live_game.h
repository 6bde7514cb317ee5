#pragma once

#include <optional>
#include <string>
#include <vector>

#include "live/file_exchange.h"
#include "live/live_target.h"
#include "live/udp_link.h"
#include "model/last_read.h"
#include "model/save_state_model.h"

namespace tarn {

// The running game in an emulator, as the editor's file, and the link to the emulator: UDP, or
// for FCEUX's script without lua-socket the files of FileExchange.
struct LiveGame {
  explicit LiveGame(const LiveTarget& where) : target(where) {}
  LiveTarget target;
  UdpLink link;
  std::optional<FileExchange> files;
  int replyTimeoutMs = 1000;  // RetroArch and the Lua script answer within a frame or two
};

// The load: opens the link to the emulator the first time (for FCEUX on this machine the files,
// when the script keeps them ready), asks the emulator what it runs, reads
// the work RAM's fields and proves that they are this game's (see workRamRefusal), then sets
// `model` from them and `last` to what was read. On failure returns one line naming the target
// and the reason, and leaves `model` and `last` as they were. Writes nothing to the emulator.
std::string readLiveGame(LiveGame& game, SaveStateModel& model, LastRead& last);

struct LiveSaveReport {
  std::string error;                   // the save was refused or failed: nothing or part written
  std::vector<std::string> notLanded;  // the fields written that did not read back as written
};

// The save: reads the fields again and proves them again, writes only the bytes of the fields
// that the user changed since `last` was taken (the game keeps what it changed meanwhile, in
// every other field), reads them back and lists those that did not land. Afterwards `model`
// holds the user's changes over what the game holds now, and `last` what the game holds now.
LiveSaveReport saveLiveGame(LiveGame& game, SaveStateModel& model, LastRead& last);

}  // namespace tarn
