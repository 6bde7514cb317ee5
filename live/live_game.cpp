/*
 * Loads the fields of a running game from an emulator and saves the user's changes back into it.
 * Both begin with a fresh read that must pass as this game's work RAM before anything else
 * happens. A save then lays the user's changes over that read, writes only the bytes that differ
 * and reads the fields back to see what landed. `last` is the base against which changes are
 * found, so a load has to come before a save. The steps return an empty string on success and
 * otherwise the line for the user, which ends the load or save at once.
 */
#include "live/live_game.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "live/emulator_commands.h"
#include "live/work_ram_check.h"
#include "model/changed_fields.h"
#include "model/field_values.h"
#include "model/save_state_codec.h"

namespace tarn {
namespace {

using layout::kFileExtent;

// What went wrong in one exchange with the emulator, as the line the user reads.
std::string noAnswer(const LiveGame& game) {
  // The files are set only when openLink chose them, so the message names the link really in use.
  if (game.files) {
    return "No emulator answers through " + game.files->base() +
           ".request: is FCEUX running tarn's live_fceux.lua?";
  }
  const std::string where = game.target.host + ":" + std::to_string(game.target.port);
  return game.target.emulator == EmulatorKind::retroarch
             ? "No emulator answers on " + where + ": is network_cmd_enable on?"
             : "No emulator answers on " + where + ": is FCEUX running tarn's live_fceux.lua?";
}

std::string strangeAnswer(const LiveGame& game) {
  return game.target.host + ":" + std::to_string(game.target.port) + " answers, but not as " +
         std::string(emulatorName(game.target.emulator)) + " does";
}

// Sends one command, first throwing away any reply that was not read.
bool send(LiveGame& game, const std::string& command) {
  // A reply that came after its timeout would otherwise be taken for the answer to this command.
  if (game.files) {
    game.files->discardPending();
    return game.files->send(command);
  }
  game.link.discardPending();
  return game.link.send(command);
}

// Sends one command and waits for its reply; nothing when none came.
std::optional<std::string> ask(LiveGame& game, const std::string& command) {
  if (!send(game, command)) {
    return std::nullopt;
  }
  return game.files ? game.files->receive(game.replyTimeoutMs)
                    : game.link.receive(game.replyTimeoutMs);
}

bool isLoopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// The files for FCEUX's script when it keeps them ready on this machine, else a UDP socket.
std::string openLink(LiveGame& game) {
  if (game.target.emulator == EmulatorKind::fceux && isLoopback(game.target.host)) {
    const std::string base = FileExchange::baseFor(game.target.port);
    if (FileExchange::scriptIsReady(base)) {
      game.files.emplace(base);
      return {};
    }
  }
  if (const std::string error = game.link.open(game.target.host, game.target.port);
      !error.empty()) {
    return describeTarget(game.target) + ": " + error;
  }
  return {};
}

// The emulator runs an NES game.
std::string checkStatus(LiveGame& game) {
  const std::optional<std::string> reply = ask(game, statusCommand(game.target.emulator));
  if (!reply) {
    return noAnswer(game);
  }
  const std::optional<EmulatorStatus> status = parseStatus(game.target.emulator, *reply);
  if (!status) {
    return strangeAnswer(game);
  }
  if (!status->running) {
    return describeTarget(game.target) + " runs no game";
  }
  if (status->system != "nes") {
    return describeTarget(game.target) + " runs a game of the system \"" + status->system +
           "\", not the NES";
  }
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

// Opens the link if need be, asks what runs, reads the image and proves it: the steps of a load
// and of a save's fresh read.
std::string readProvenImage(LiveGame& game, SaveStateImage& image) {
  // Once chosen, a link is kept for later loads and saves. The files leave the socket closed, so
  // both have to be tested.
  if (!game.link.isOpen() && !game.files) {
    if (std::string error = openLink(game); !error.empty()) {
      return error;
    }
  }
  // An open link says nothing about the game behind it, which may have changed since the last
  // load, so the status and the image are checked every time.
  if (std::string error = checkStatus(game); !error.empty()) {
    return error;
  }
  if (std::string error = readImage(game, image); !error.empty()) {
    return error;
  }
  if (const std::string refusal = workRamRefusal(image); !refusal.empty()) {
    return describeTarget(game.target) + ": the addresses do not hold this game's work RAM (" +
           refusal + "); nothing is written";
  }
  return {};
}

// Writes the bytes where `wanted` differs from `fresh`, each stretch of neighbours in writes of
// at most kMostBytesPerWrite bytes.
std::string writeDifferences(LiveGame& game, const SaveStateImage& fresh,
                             const SaveStateImage& wanted) {
  const EmulatorKind emulator = game.target.emulator;
  std::size_t at = 0;
  while (at < kFileExtent) {
    if (fresh[at] == wanted[at]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    // Differences at 10 to 12 and at 14 make two writes, three bytes at 10 and one at 14. The
    // equal byte at 13 is not sent, because the game may have changed it since the fresh read. A
    // stretch of 700 bytes goes out as 676 and 24.
    while (end < kFileExtent && fresh[end] != wanted[end] && end - at < kMostBytesPerWrite) {
      ++end;
    }
    const std::span<const std::uint8_t> bytes(wanted.data() + at, end - at);
    const std::string command = writeCommand(emulator, at, bytes);
    // Without an answer, success here means only that the command was sent; the read-back in
    // saveLiveGame shows whether it landed.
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

}  // namespace

std::string readLiveGame(LiveGame& game, SaveStateModel& model, LastRead& last) {
  SaveStateImage image{};
  if (std::string error = readProvenImage(game, image); !error.empty()) {
    return error;
  }
  auto read = std::make_unique<SaveStateModel>();
  decodeSaveState(image, *read);
  last.fields = image;
  // This copy must be taken before the move below, which may leave *read emptied.
  last.stored = *read;
  model = std::move(*read);
  return {};
}

LiveSaveReport saveLiveGame(LiveGame& game, SaveStateModel& model, LastRead& last) {
  LiveSaveReport report;
  SaveStateImage fresh{};
  if (report.error = readProvenImage(game, fresh); !report.error.empty()) {
    return report;
  }
  auto now = std::make_unique<SaveStateModel>(last.stored);
  decodeSaveState(fresh, *now);
  // Suppose the last read gave 5 and the game now holds 7: a field the user set to 9 becomes 9,
  // and one the user left alone stays 7.
  const SaveStateModel wanted = applyChangedFields(model, last.stored, *now);
  // Starting from the fresh bytes keeps whatever the encoder does not touch equal to `fresh`, so
  // it is never written.
  SaveStateImage wantedImage = fresh;
  encodeSaveState(wanted, wantedImage);
  if (report.error = writeDifferences(game, fresh, wantedImage); !report.error.empty()) {
    return report;
  }
  // An error here comes after the writes, but `model` and `last` are still untouched, so the
  // user's changes still count as changes at the next save.
  SaveStateImage after{};
  if (report.error = readImage(game, after); !report.error.empty()) {
    return report;
  }
  auto landed = std::make_unique<SaveStateModel>(last.stored);
  decodeSaveState(after, *landed);
  // Lists a field only if this save meant to change it and the read-back shows another value: 9
  // wanted over 7 and 7 read back is listed, 9 wanted where 9 already stood is not.
  forEachField([&](const FieldRef& field) {
    if (storedValue(wanted, field) != storedValue(*now, field) &&
        storedValue(*landed, field) != storedValue(wanted, field)) {
      report.notLanded.push_back(fieldName(field));
    }
  });
  // This must use the old last.stored, before it is replaced below, or the user's changes could
  // not be told from the game's. A field that did not land keeps the user's value in `model` and
  // so is tried again at the next save.
  model = applyChangedFields(model, last.stored, *landed);
  last.fields = after;
  last.stored = *landed;
  return report;
}

}  // namespace tarn
