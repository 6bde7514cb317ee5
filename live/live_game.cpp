#include "live/live_game.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "live/file_exchange.h"
#include "live/udp_link.h"
#include "live/work_ram_check.h"
#include "text/message_text.h"

namespace tarn {
namespace {

using layout::kFileExtent;

// A frame of the NES (60 Hz; 50 Hz on PAL, hence 20 ms), and how long the read-back waits for
// the frames to go by: RetroArch has no frame count to ask for, the script may be paused.
constexpr std::chrono::milliseconds kFrameTime{20};
constexpr int kFramesBeforeReadBack = 2;
constexpr std::chrono::milliseconds kMostFrameWait{500};

// What went wrong in one exchange with the emulator, as the line the user reads.
std::string noAnswer(const LiveGame& game) {
  const std::string hint = game.target.emulator == EmulatorKind::retroarch
                               ? "is network_cmd_enable on?"
                               : "is FCEUX running tarn's live_fceux.lua?";
  return "No emulator answers " + std::string(game.link->reachedBy()) + " " + game.link->where() +
         ": " + hint;
}

std::string strangeAnswer(const LiveGame& game) {
  return game.link->where() + " answers, but not as " +
         std::string(emulatorName(game.target.emulator)) + " does";
}

// Sends one command, first throwing away any reply that was not read.
bool send(LiveGame& game, const std::string& command) {
  game.link->discardPending();
  return game.link->send(command);
}

// Sends one command and waits for its reply; nothing when none came.
std::optional<std::string> ask(LiveGame& game, const std::string& command) {
  if (!send(game, command)) {
    return std::nullopt;
  }
  return game.link->receive(game.replyTimeoutMs);
}

bool isLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// The one choice of the link: the files for FCEUX's script when it keeps them ready on this
// machine, else a UDP socket.
std::string openLink(LiveGame& game) {
  if (game.target.emulator == EmulatorKind::fceux && isLoopback(game.target.host)) {
    const std::string base = FileExchange::baseFor(game.target.port);
    if (FileExchange::scriptIsReady(base)) {
      game.link = std::make_unique<FileExchange>(base);
      return {};
    }
  }
  auto udp = std::make_unique<UdpLink>();
  if (const std::string error = udp->open(game.target.host, game.target.port); !error.empty()) {
    return describeTarget(game.target) + ": " + error;
  }
  game.link = std::move(udp);
  return {};
}

// The emulator runs an NES game; `status` is what it said.
std::string checkStatus(LiveGame& game, EmulatorStatus& status) {
  const std::optional<std::string> reply = ask(game, statusCommand(game.target.emulator));
  if (!reply) {
    return noAnswer(game);
  }
  const std::optional<EmulatorStatus> parsed = parseStatus(game.target.emulator, *reply);
  if (!parsed) {
    return strangeAnswer(game);
  }
  if (!parsed->running) {
    return describeTarget(game.target) + " runs no game";
  }
  if (parsed->system != "nes") {
    return describeTarget(game.target) + " runs a game of the system \"" +
           printableText(parsed->system) + "\", not the NES";
  }
  status = *parsed;
  return {};
}

// Reads the fields' extent of the work RAM, in reads of at most the emulator's size.
std::string readImage(LiveGame& game, SaveStateImage& image) {
  const EmulatorKind emulator = game.target.emulator;
  // The last read is cut to what remains: an extent of 2500 bytes would be read from FCEUX as
  // 1024, 1024 and 452.
  for (std::size_t offset = 0; offset < kFileExtent; offset += mostBytesPerRead(emulator)) {
    const std::size_t count = std::min(mostBytesPerRead(emulator), kFileExtent - offset);
    const std::optional<std::string> reply = ask(game, readCommand(emulator, offset, count));
    if (!reply) {
      return noAnswer(game);
    }
    bool refused = false;
    const auto bytes = parseReadReply(emulator, *reply, offset, count, refused);
    // A refusal and a strange reply both come back without bytes; only the flag tells them apart,
    // so it is tested first.
    if (refused) {
      return describeTarget(game.target) + " gives no work RAM at its address";
    }
    if (!bytes) {
      return strangeAnswer(game);
    }
    std::copy(bytes->begin(), bytes->end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return {};
}

// Asks for the status until the game has run kFramesBeforeReadBack frames since the first
// answer, which comes after the last write; at most kMostFrameWait (a paused game runs none: the
// read-back then reads what a paused game holds).
std::string waitForFrames(LiveGame& game, EmulatorStatus& status) {
  const auto deadline = std::chrono::steady_clock::now() + kMostFrameWait;
  std::optional<std::uint64_t> from;
  for (;;) {
    if (std::string error = checkStatus(game, status); !error.empty()) {
      return error;
    }
    if (!from) {
      from = status.frame;
    }
    if (!status.frame || *status.frame >= *from + kFramesBeforeReadBack ||
        std::chrono::steady_clock::now() >= deadline) {
      return {};
    }
    std::this_thread::sleep_for(kFrameTime / 4);
  }
}

// Whether `image` holds `wanted` wherever `wanted` differs from `fresh`.
bool holdsWrites(const SaveStateImage& image, const SaveStateImage& fresh,
                 const SaveStateImage& wanted) {
  for (std::size_t at = 0; at < kFileExtent; ++at) {
    if (fresh[at] != wanted[at] && image[at] != wanted[at]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string readLiveGame(LiveGame& game, LiveRead& read) {
  if (!game.link) {
    if (std::string error = openLink(game); !error.empty()) {
      return error;
    }
  }
  if (std::string error = checkStatus(game, read.status); !error.empty()) {
    return error;
  }
  if (std::string error = readImage(game, read.image); !error.empty()) {
    return error;
  }
  if (const std::string refusal = workRamRefusal(read.image); !refusal.empty()) {
    return describeTarget(game.target) + ": the addresses do not hold this game's work RAM (" +
           refusal + "); nothing is written";
  }
  return {};
}

std::string writeLiveGame(LiveGame& game, const SaveStateImage& fresh,
                          const SaveStateImage& wanted) {
  const EmulatorKind emulator = game.target.emulator;
  std::size_t at = 0;
  while (at < kFileExtent) {
    if (fresh[at] == wanted[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < kFileExtent && fresh[end] != wanted[end] && end - at < kMostBytesPerWrite) {
      ++end;
    }
    const std::span<const std::uint8_t> bytes(wanted.data() + at, end - at);
    const std::string command = writeCommand(emulator, at, bytes);
    if (!writeIsAnswered(emulator)) {
      if (!send(game, command)) {
        return noAnswer(game);
      }
    } else {
      const std::optional<std::string> reply = ask(game, command);
      if (!reply) {
        return noAnswer(game);
      }
      if (!writeReplyMatches(emulator, *reply, at, bytes.size())) {
        return strangeAnswer(game);
      }
    }
    at = end;
  }
  return {};
}

std::string readBackLiveGame(LiveGame& game, const LiveRead& written, const SaveStateImage& wanted,
                             LiveRead& after) {
  // With a frame count, one read once two frames have gone by; without, a read after two
  // frames' time and another after two more, since one of them may fall before the game's
  // next frame.
  const int reads = written.status.frame ? 1 : 2;
  for (int read = 0; read < reads; ++read) {
    if (written.status.frame) {
      if (std::string error = waitForFrames(game, after.status); !error.empty()) {
        return error;
      }
    } else {
      std::this_thread::sleep_for(kFrameTime * kFramesBeforeReadBack);
      if (std::string error = checkStatus(game, after.status); !error.empty()) {
        return error;
      }
    }
    if (std::string error = readImage(game, after.image); !error.empty()) {
      return error;
    }
    if (!holdsWrites(after.image, written.image, wanted)) {
      return {};
    }
  }
  return {};
}

}  // namespace tarn
