#include "cli/batch.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "cli/assignments.h"
#include "cli/json_assignments.h"
#include "cli/show.h"
#include "model/field_values.h"
#include "model/save_rule.h"
#include "model/save_state_codec.h"
#include "text/name_list.h"

namespace tarn {
namespace {

// --watch reads the game this often: a few reads a second, each about 0.1 ms of the game's time.
constexpr std::chrono::milliseconds kWatchEvery{250};

// The item names, made once for a run that may show or set thousands of files.
const ItemCatalogue& itemNames() {
  static const ItemCatalogue names = fillItemCatalogue();
  return names;
}

int refused(std::ostream& errors, const std::string& line) {
  errors << "tarn: " << line << "\n";
  return kBatchRefused;
}

// Reads the game, telling on `errors` what the load noted of a file (a journal beside it).
bool loadReported(EditedGame& game, SaveStateModel& model, std::ostream& errors) {
  const GameReport report = game.load(model);
  if (!report.done) {
    refused(errors, report.line);
    return false;
  }
  for (const std::string& note : report.notes) {
    errors << "tarn: " << game.name() << ": " << note << "\n";
  }
  return true;
}

// A batch command has nobody to ask: a changed file is saved by the save rule (the other
// program's fields kept), fields both changed and another session of the game are refused.
const SaveQuestions kBatchQuestions{
    [](const std::vector<std::string>& alsoChanged) { return alsoChanged.empty(); }, nullptr,
    nullptr};

// Fields that the command changed and the other side too, to other values.
std::string conflictLine(const EditedGame& game, const std::vector<std::string>& conflicts) {
  return game.name() + ": changed " + (game.isLive() ? "by the game" : "on disk") +
         " since tarn read it, as by this command: " + listOfNames(conflicts) +
         "; nothing is written";
}

std::string refusalOf(const GameReport& report, const EditedGame& game) {
  return report.conflicts.empty() ? report.line : conflictLine(game, report.conflicts);
}

// Reads the game, applies the assignments that `read` makes from the loaded model and the game's
// kind (nothing, and a refusal, when it refuses) and saves once by the save rule.
template <typename Read>
int setValues(EditedGame& game, std::ostream& errors, Read read) {
  auto model = std::make_unique<SaveStateModel>();
  if (!loadReported(game, *model, errors)) {
    return kBatchRefused;
  }
  std::vector<Assignment> assignments;
  if (const std::string refusal = read(*model, game.kindName(), assignments); !refusal.empty()) {
    return refused(errors, refusal);
  }
  if (assignments.empty()) {
    return kBatchDone;  // every value given is what the game holds: nothing to save
  }
  for (const Assignment& assignment : assignments) {
    setStoredValue(*model, assignment.field, assignment.stored);
  }
  if (const GameReport report = game.save(*model, kBatchQuestions); !report.done) {
    return refused(errors, refusalOf(report, game));
  }
  return kBatchDone;
}

// show --json's object of the game; of the running game with its session, which set --json
// --base holds against the session it reads.
nlohmann::ordered_json shownJson(const SaveStateModel& model, const EditedGame& game) {
  nlohmann::ordered_json json = showJson(model, itemNames(), game.kindName());
  if (const std::optional<EmulatorStatus> status = game.lastStatus()) {
    json["session"] = sessionJson(*status);
  }
  return json;
}

// Prints the game's values in `form`; `oneLine` puts a JSON object on one line (--watch).
void printShow(const SaveStateModel& model, const EditedGame& game, const ShowForm& form,
               bool oneLine, std::ostream& out) {
  if (form.json && form.oneOfMany) {
    nlohmann::ordered_json line = {{"path", game.name()}};
    line.update(shownJson(model, game));
    out << line.dump() << "\n";
  } else if (form.json) {
    out << shownJson(model, game).dump(oneLine ? -1 : 2) << "\n";
  } else {
    out << (form.afterABlock ? "\n" : "") << (form.oneOfMany ? "==> " + game.name() + " <==\n" : "")
        << showText(model, itemNames(), game.kindName());
  }
  out.flush();
}

// The assignments of set --json's `object` that change `from`, the values shown of the game.
std::string jsonAssignments(const EditedGame& game, const nlohmann::ordered_json& object,
                            const SaveStateModel& from, std::vector<Assignment>& assignments) {
  const ItemCatalogue& catalogue = itemNames();
  std::vector<std::string> texts;
  nlohmann::ordered_json current = showJson(from, catalogue, game.kindName());
  current["path"] = game.name();
  if (std::string refusal = readJsonAssignments(catalogue, object, current, texts);
      !refusal.empty()) {
    return refusal;
  }
  return readAssignments(catalogue, texts, assignments);
}

// Whether the emulator tells another session of the running game at this command's read than at
// show's, whose object `base` is (an object without "session" tells nothing).
bool sessionChangedSince(const EditedGame& game, const nlohmann::ordered_json& base) {
  const std::optional<EmulatorStatus> shown = readSessionJson(base);
  const std::optional<EmulatorStatus> now = game.lastStatus();
  return shown && now && isAnotherSession(*shown, *now);
}

// The save rule from the player's earlier read (--base, show --json's object then): the fields
// that `object` changes from it, unless the game changed them too since (`now`, read by this
// command), or another session of the running game stands there now (the emulator says so, or
// many fields changed at once).
std::string editsSinceBase(const EditedGame& game, const nlohmann::ordered_json& object,
                           const nlohmann::ordered_json& base, const SaveStateModel& now,
                           std::vector<Assignment>& assignments) {
  const std::string shownKind = base["format"].get<std::string>();
  if (shownKind != game.kindName()) {
    return game.name() + ": --base is show --json of a \"" + shownKind + "\" game, not of this \"" +
           game.kindName() + "\" one";
  }
  auto read = std::make_unique<LastRead>();
  read->stored = now;
  readShowJson(base, read->stored);  // its shape was checked when --base was read
  encodeSaveState(read->stored, read->fields);
  std::vector<Assignment> edits;
  if (std::string refusal = jsonAssignments(game, object, read->stored, edits); !refusal.empty()) {
    return refusal;
  }
  auto player = std::make_unique<SaveStateModel>(read->stored);
  for (const Assignment& edit : edits) {
    setStoredValue(*player, edit.field, edit.stored);
  }
  auto nowFields = std::make_unique<SaveStateImage>();
  encodeSaveState(now, *nowFields);
  if (game.isLive() && (sessionChangedSince(game, base) || changedAsAWhole(*read, *nowFields))) {
    return kOtherGameText;
  }
  const SaveMerge merge = mergeForSave(*read, *player, *nowFields);
  if (!merge.conflicts.empty()) {
    return conflictLine(game, fieldNames(merge.conflicts));
  }
  if (!(merge.merged == now)) {
    for (const FieldRef& field : merge.written) {
      assignments.push_back({field, storedValue(*player, field)});
    }
  }
  return {};
}

}  // namespace

int runShow(EditedGame& game, const ShowForm& form, std::ostream& out, std::ostream& errors) {
  auto model = std::make_unique<SaveStateModel>();
  if (!loadReported(game, *model, errors)) {
    return kBatchRefused;
  }
  printShow(*model, game, form, false, out);
  return kBatchDone;
}

int runWatch(EditedGame& game, bool json, std::ostream& out, std::ostream& errors,
             const std::function<bool()>& stop) {
  auto model = std::make_unique<SaveStateModel>();
  if (!loadReported(game, *model, errors)) {
    return kBatchRefused;
  }
  printShow(*model, game, {.json = json}, true, out);
  auto shown = std::make_unique<SaveStateModel>(*model);
  for (;;) {
    std::this_thread::sleep_for(kWatchEvery);
    if (stop()) {
      return kBatchDone;
    }
    // Nothing is edited here: every value read is the game's.
    if (const GameReport report = game.load(*model); !report.done) {
      return refused(errors, report.line);
    }
    if (!(*model == *shown)) {
      printShow(*model, game, {.json = json}, true, out);
      *shown = *model;
    }
  }
}

int runSet(EditedGame& game, std::span<const std::string> texts, std::ostream& errors) {
  const ItemCatalogue& catalogue = itemNames();
  std::vector<Assignment> assignments;
  // Every assignment is checked before the game is touched.
  if (const std::string refusal = readAssignments(catalogue, texts, assignments);
      !refusal.empty()) {
    return refused(errors, refusal);
  }
  return setValues(game, errors,
                   [&](const SaveStateModel&, const std::string&, std::vector<Assignment>& to) {
                     to = std::move(assignments);
                     return std::string();
                   });
}

int runSetJson(EditedGame& game, const nlohmann::ordered_json& object, std::ostream& errors,
               const nlohmann::ordered_json* base) {
  return setValues(
      game, errors,
      [&](const SaveStateModel& model, const std::string&, std::vector<Assignment>& assignments) {
        return base ? editsSinceBase(game, object, *base, model, assignments)
                    : jsonAssignments(game, object, model, assignments);
      });
}

}  // namespace tarn
