#pragma once

#include <chrono>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "live/emulator_commands.h"
#include "live/live_target.h"
#include "model/save_state_model.h"

// The edited game: a save-state file or the game running in an emulator, behind one seam. The
// screens and the batch commands load it, save it and name it through this alone; both forms
// save by one rule (model/save_rule.h).
namespace tarn {

// What a load, a read again or a save did.
struct GameReport {
  bool done = false;
  std::string error;                   // why not, as the screen shows it; empty when done
  std::string line;                    // the same as one line for a batch command, naming the game
  std::string understood;              // a load: the kind of emulator file it read, if any
  std::vector<std::string> notes;      // a load's further lines: what it did with a journal
  std::vector<std::string> conflicts;  // fields both sides changed: not written
  std::vector<std::string> putBack;    // fields written that the game did not keep
  bool declined = false;  // the player said no to a question: nothing written, nothing to say
};

inline GameReport doneReport() {
  GameReport report;
  report.done = true;
  return report;
}

// The questions a save may ask, each true to go on; a batch command answers no to every one.
struct SaveQuestions {
  // A file that another program changed since it was read ("File changed on disk"), with the
  // fields that it changed as the player did, to other values: true writes the player's.
  std::function<bool(const std::vector<std::string>& alsoChanged)> saveChangedFile;
  // The running game's fields changed both by the player and the game, to different values: true
  // writes the player's.
  std::function<bool(const std::vector<std::string>& fields)> saveOverConflicts;
  // Another session of the running game since it was read (a state loaded, a reset, another
  // party): true writes the player's fields into it.
  std::function<bool()> saveIntoOtherGame;
};

// The line of a whole-game change, for the window's question and the batch refusal.
inline constexpr const char* kOtherGameText =
    "The game changed since tarn read it (a state loaded?): read it again with (1)";

class EditedGame {
 public:
  virtual ~EditedGame() = default;

  // What screens and messages call it: the host path, or "RetroArch on 127.0.0.1:55355".
  virtual std::string name() const = 0;
  // The kind, as show prints it: "raw", "FCEUX state", "live".
  virtual std::string kindName() const = 0;
  virtual bool isLive() const = 0;

  // Reads the game into `model`; on failure `model` is as it was.
  virtual GameReport load(SaveStateModel& model) = 0;
  // Writes the player's values by the save rule; `model` then holds what was saved, with the
  // other side's values of the fields the player left alone.
  virtual GameReport save(SaveStateModel& model, const SaveQuestions& questions) = 0;
  // The running game read again while the player edits (a file is not): `model` takes the
  // game's new values of the fields the player left alone.
  virtual GameReport refresh(SaveStateModel& model) = 0;

  // The values as tarn last read or saved them: what unsaved edits are told from.
  virtual const SaveStateModel& lastRead() const = 0;
  // When the running game was last read; nothing for a file.
  virtual std::optional<std::chrono::system_clock::time_point> readAt() const = 0;
  // What the emulator said of the running game at that read (what tells its session from
  // another); nothing for a file.
  virtual std::optional<EmulatorStatus> lastStatus() const = 0;
};

struct FileGameOptions {
  bool keepBackup = true;  // the first save of the run writes NAME.bak
  // The stream that the path "-" reads (show -): such a game is only read, never saved.
  std::istream* standardInput = nullptr;
};

// The save state at the host `path`.
std::unique_ptr<EditedGame> fileGame(std::string path, const FileGameOptions& options = {});

// The game running at `target`.
std::unique_ptr<EditedGame> runningGame(const LiveTarget& target);

}  // namespace tarn
