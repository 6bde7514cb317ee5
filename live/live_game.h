#pragma once

#include <memory>
#include <optional>
#include <string>

#include "live/command_link.h"
#include "live/emulator_commands.h"
#include "live/live_target.h"
#include "model/save_state_codec.h"

namespace tarn {

// The game running in an emulator and the link to it, opened at the first exchange: UDP, or for
// FCEUX's script on this machine without lua-socket the files of FileExchange.
struct LiveGame {
  explicit LiveGame(const LiveTarget& where) : target(where) {}
  LiveTarget target;
  std::unique_ptr<CommandLink> link;
  int replyTimeoutMs = 1000;  // RetroArch and the Lua script answer within a frame or two
};

// What one read of the running game gave: the fields' extent of its work RAM and what the
// emulator said of its state.
struct LiveRead {
  SaveStateImage image{};
  EmulatorStatus status;
};

// Opens the link if need be, asks the emulator what it runs, reads the work RAM's fields and
// proves that they are this game's (see workRamRefusal). Returns one line naming the link and
// the reason when it cannot; writes nothing to the emulator.
std::string readLiveGame(LiveGame& game, LiveRead& read);

// Writes the bytes where `wanted` differs from `fresh` (what the game held just before), in
// stretches of at most kMostBytesPerWrite bytes. Returns why not, or nothing.
std::string writeLiveGame(LiveGame& game, const SaveStateImage& fresh,
                          const SaveStateImage& wanted);

// Once the game has run at least two frames since the writes (the script's frame count; RetroArch
// tells none, so two reads two frames' time apart), reads the fields again into `after`: where a
// written byte differs from `wanted` in any read, `after` holds that read. `written` is the read
// the writes were made over.
std::string readBackLiveGame(LiveGame& game, const LiveRead& written, const SaveStateImage& wanted,
                             LiveRead& after);

}  // namespace tarn
