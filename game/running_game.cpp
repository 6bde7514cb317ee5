// The edited game as the game running in an emulator: read through live/, saved by the save
// rule, told apart from another session of the game, and read back once the game has run.

#include <memory>

#include "game/edited_game.h"
#include "live/live_game.h"
#include "model/field_table.h"
#include "model/field_values.h"
#include "model/last_read.h"
#include "model/save_rule.h"
#include "model/save_state_codec.h"
#include "text/name_list.h"

namespace tarn {
namespace {

GameReport failed(std::string error) {
  GameReport report;
  report.line = error;
  report.error = std::move(error);
  return report;
}

class RunningGame final : public EditedGame {
 public:
  explicit RunningGame(const LiveTarget& target) : game_(target) {}

  std::string name() const override { return describeTarget(game_.target); }
  std::string kindName() const override { return "live"; }
  bool isLive() const override { return true; }

  GameReport load(SaveStateModel& model) override {
    auto read = std::make_unique<LiveRead>();
    if (std::string error = readLiveGame(game_, *read); !error.empty()) {
      return failed(std::move(error));
    }
    take(*read);
    model = last_.stored;
    return doneReport();
  }

  GameReport refresh(SaveStateModel& model) override {
    if (!read_) {
      return doneReport();
    }
    auto read = std::make_unique<LiveRead>();
    if (std::string error = readLiveGame(game_, *read); !error.empty()) {
      return failed(std::move(error));
    }
    if (isOtherGame(*read)) {
      if (!(model == last_.stored)) {
        return failed(kOtherGameText);  // the edits wait for the save, which asks
      }
      take(*read);
      model = last_.stored;
      return doneReport();
    }
    rebaseOnto(read->image, last_, model);
    status_ = read->status;
    readAt_ = std::chrono::system_clock::now();
    return doneReport();
  }

  GameReport save(SaveStateModel& model, const SaveQuestions& questions) override {
    auto fresh = std::make_unique<LiveRead>();
    if (std::string error = readLiveGame(game_, *fresh); !error.empty()) {
      return failed(std::move(error));
    }
    if (isOtherGame(*fresh) && !(questions.saveIntoOtherGame && questions.saveIntoOtherGame())) {
      GameReport report = failed(kOtherGameText);
      report.declined = true;
      return report;
    }
    const SaveMerge merge = mergeForSave(last_, model, fresh->image);
    if (!merge.conflicts.empty()) {
      const std::vector<std::string> names = fieldNames(merge.conflicts);
      if (!(questions.saveOverConflicts && questions.saveOverConflicts(names))) {
        GameReport report =
            failed("The game changed them too: " + listOfNames(names) + "; nothing is written");
        report.conflicts = names;
        report.declined = true;
        return report;
      }
    }
    // Only the player's fields are written; the game keeps every other byte it holds now.
    SaveStateImage encoded = fresh->image;
    encodeSaveState(merge.merged, encoded);
    SaveStateImage wanted = fresh->image;
    copyFieldBytes(merge.written, encoded, wanted);
    if (std::string error = writeLiveGame(game_, fresh->image, wanted); !error.empty()) {
      return failed(std::move(error));
    }
    auto after = std::make_unique<LiveRead>();
    if (std::string error = readBackLiveGame(game_, *fresh, wanted, *after); !error.empty()) {
      return failed(std::move(error));
    }
    // What the game holds now becomes the base; a field it did not keep stays the player's
    // unsaved edit, and is named.
    GameReport report;
    std::vector<FieldRef> putBack;
    for (const FieldRef& field : merge.written) {
      SaveStateImage landed = wanted;
      copyFieldBytes({field}, after->image, landed);
      if (landed != wanted) {
        putBack.push_back(field);
      }
    }
    take(*after);
    model = last_.stored;
    for (const FieldRef& field : putBack) {
      setStoredValue(model, field, storedValue(merge.merged, field));
    }
    report.putBack = fieldNames(putBack);
    report.done = putBack.empty();
    if (!report.done) {
      report.error = "The game put back: " + listOfNames(report.putBack);
      report.line = name() + ": " + report.error;
    }
    return report;
  }

  const SaveStateModel& lastRead() const override { return last_.stored; }
  std::optional<std::chrono::system_clock::time_point> readAt() const override {
    return read_ ? std::optional(readAt_) : std::nullopt;
  }
  std::optional<EmulatorStatus> lastStatus() const override {
    return read_ ? std::optional(status_) : std::nullopt;
  }

 private:
  // A read becomes what tarn knows of the game.
  void take(const LiveRead& read) {
    last_.fields = read.image;
    decodeSaveState(read.image, last_.stored);
    status_ = read.status;
    read_ = true;
    readAt_ = std::chrono::system_clock::now();
  }

  // Another session of the game than the one last read: the emulator says so (another content,
  // a state loaded, fewer frames run), or many fields changed at once.
  bool isOtherGame(const LiveRead& read) const {
    return isAnotherSession(status_, read.status) || changedAsAWhole(last_, read.image);
  }

  LiveGame game_;
  LastRead last_;
  EmulatorStatus status_;
  bool read_ = false;
  std::chrono::system_clock::time_point readAt_;
};

}  // namespace

std::unique_ptr<EditedGame> runningGame(const LiveTarget& target) {
  return std::make_unique<RunningGame>(target);
}

}  // namespace tarn
