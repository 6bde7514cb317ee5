#include "cli/batch.h"

#include <memory>
#include <vector>

#include "cli/assignments.h"
#include "cli/json_assignments.h"
#include "cli/json_input.h"
#include "cli/show.h"
#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "live/live_game.h"
#include "model/field_values.h"
#include "text/name_list.h"

namespace tarn {
namespace {

// "PATH: TEXT", and the reason after it when there is one: the load's detail ("Not a save state:
// too short (6 bytes)") or the host's ("Path/File access error (is a directory)").
std::string fileRefusal(const std::string& path, const StateError& error,
                        const std::string& detail = {}) {
  const std::string reason = detail.empty() ? error.reason() : detail;
  return path + ": " + std::string(errorText(error)) + (reason.empty() ? "" : " (" + reason + ")");
}

int refused(std::ostream& errors, const std::string& line) {
  errors << "tarn: " << line << "\n";
  return kBatchRefused;
}

void printShow(const SaveStateModel& model, FileKind kind, bool json, std::ostream& out) {
  const ItemCatalogue catalogue = fillItemCatalogue();
  if (json) {
    out << showJson(model, catalogue, fileKindName(kind)).dump(2) << "\n";
  } else {
    out << showText(model, catalogue, fileKindName(kind));
  }
}

// Loads, telling on `errors` what the load did with a journal beside the file, and why it failed;
// false when it failed.
bool loadReported(SaveStateModel& model, KnownFile& file, const std::string& path,
                  std::ostream& errors) {
  const LoadReport report = loadSaveStateFile(model, file, path);
  if (const std::string_view journal = journalText(report.journal); !journal.empty()) {
    errors << "tarn: " << path << ": " << journal << "\n";
  }
  if (report.error.failed()) {
    refused(errors, fileRefusal(path, report.error, report.detail));
  }
  return !report.error.failed();
}

}  // namespace

int runShow(const std::string& path, bool json, std::ostream& out, std::ostream& errors) {
  auto model = std::make_unique<SaveStateModel>();
  KnownFile file;
  if (!loadReported(*model, file, path, errors)) {
    return kBatchRefused;
  }
  printShow(*model, file.kind, json, out);
  return kBatchDone;
}

int runShowLive(const LiveTarget& target, bool json, std::ostream& out, std::ostream& errors) {
  auto game = std::make_unique<LiveGame>(target);
  auto model = std::make_unique<SaveStateModel>();
  LastRead last;
  if (const std::string error = readLiveGame(*game, *model, last); !error.empty()) {
    return refused(errors, error);
  }
  printShow(*model, FileKind::live, json, out);
  return kBatchDone;
}

namespace {

// Loads the file, applies the assignments that `read` makes from the loaded model and the file's
// kind (nothing, and a refusal, when it refuses) and saves once through the editor's own save.
template <typename Read>
int setValues(const std::string& path, const SetOptions& options, std::ostream& errors, Read read) {
  auto model = std::make_unique<SaveStateModel>();
  KnownFile file;
  if (!loadReported(*model, file, path, errors)) {
    return kBatchRefused;
  }
  std::vector<Assignment> assignments;
  if (const std::string refusal = read(*model, file.kind, assignments); !refusal.empty()) {
    return refused(errors, refusal);
  }
  if (assignments.empty()) {
    return kBatchDone;  // every value given is what the file holds: nothing to save
  }
  for (const Assignment& assignment : assignments) {
    setStoredValue(*model, assignment.field, assignment.stored);
  }
  // The same safe save as the editor's; a file that another program changed between the load
  // and the save is left to that program, since nobody is there to be asked.
  const SaveChoices choices{.keepBackup = options.backup, .saveChangedFile = [] { return false; }};
  if (const StateError error = saveSaveStateFile(*model, file, choices); error != FileError::none) {
    return refused(errors, fileRefusal(path, error));
  }
  return kBatchDone;
}

}  // namespace

int runSet(const std::string& path, std::span<const std::string> texts, const SetOptions& options,
           std::ostream& errors) {
  const ItemCatalogue catalogue = fillItemCatalogue();
  std::vector<Assignment> assignments;
  // Every assignment is checked before the file is touched.
  if (const std::string refusal = readAssignments(catalogue, texts, assignments);
      !refusal.empty()) {
    return refused(errors, refusal);
  }
  return setValues(path, options, errors,
                   [&](const SaveStateModel&, FileKind, std::vector<Assignment>& to) {
                     to = std::move(assignments);
                     return std::string();
                   });
}

int runSetJson(const std::string& path, const std::string& source, std::istream& in,
               const SetOptions& options, std::ostream& errors) {
  std::string text;
  std::string refusal = source == kJsonFromInput ? readJsonInput(in, text) : std::string();
  nlohmann::ordered_json object;
  if (refusal.empty()) {
    refusal = parseJsonInput(source == kJsonFromInput ? text : source, object);
  }
  if (!refusal.empty()) {
    errors << "tarn: set --json: " << refusal << "\n";
    return kBatchUsage;
  }
  const ItemCatalogue catalogue = fillItemCatalogue();
  return setValues(
      path, options, errors,
      [&](const SaveStateModel& model, FileKind kind, std::vector<Assignment>& assignments) {
        std::vector<std::string> texts;
        const nlohmann::ordered_json current = showJson(model, catalogue, fileKindName(kind));
        if (std::string refusal = readJsonAssignments(catalogue, object, current, texts);
            !refusal.empty()) {
          return refusal;
        }
        return readAssignments(catalogue, texts, assignments);
      });
}

int runSetLive(const LiveTarget& target, std::span<const std::string> texts, std::ostream& errors) {
  const ItemCatalogue catalogue = fillItemCatalogue();
  std::vector<Assignment> assignments;
  if (const std::string refusal = readAssignments(catalogue, texts, assignments);
      !refusal.empty()) {
    return refused(errors, refusal);
  }
  auto game = std::make_unique<LiveGame>(target);
  auto model = std::make_unique<SaveStateModel>();
  LastRead last;
  if (const std::string error = readLiveGame(*game, *model, last); !error.empty()) {
    return refused(errors, error);
  }
  for (const Assignment& assignment : assignments) {
    setStoredValue(*model, assignment.field, assignment.stored);
  }
  const LiveSaveReport report = saveLiveGame(*game, *model, last);
  if (!report.error.empty()) {
    return refused(errors, report.error);
  }
  if (!report.notLanded.empty()) {
    return refused(errors, describeTarget(target) + ": written but not read back as written: " +
                               listOfNames(report.notLanded));
  }
  return kBatchDone;
}

}  // namespace tarn
