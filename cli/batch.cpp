#include "cli/batch.h"

#include <memory>
#include <vector>

#include "cli/assignments.h"
#include "cli/show.h"
#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "live/live_game.h"
#include "model/field_values.h"
#include "text/cp437.h"

namespace tarn {
namespace {

int refused(std::ostream& errors, const std::string& line) {
  errors << "tarn: " << line << "\n";
  return kBatchRefused;
}

void printShow(const SaveStateModel& model, bool json, std::ostream& out) {
  const ItemCatalogue catalogue = fillItemCatalogue();
  if (json) {
    out << showJson(model, catalogue, formatName(model)).dump(2) << "\n";
  } else {
    out << showText(model, catalogue, formatName(model));
  }
}

}  // namespace

std::string formatName(const SaveStateModel& model) {
  return model.container.empty() ? "raw" : model.container;
}

int runShow(const std::string& path, bool json, std::ostream& out, std::ostream& errors) {
  auto model = std::make_unique<SaveStateModel>();
  if (const FileError error = readSaveStateFile(*model, path); error != FileError::none) {
    return refused(errors, utf8FromCp437(path) + ": " + std::string(errorText(error)));
  }
  printShow(*model, json, out);
  return kBatchDone;
}

int runShowLive(const LiveTarget& target, bool json, std::ostream& out, std::ostream& errors) {
  auto game = std::make_unique<LiveGame>(target);
  auto model = std::make_unique<SaveStateModel>();
  FileRecord record;
  if (const std::string error = readLiveGame(*game, *model, record); !error.empty()) {
    return refused(errors, error);
  }
  printShow(*model, json, out);
  return kBatchDone;
}

int runSet(const std::string& path, std::span<const std::string> texts, const SetOptions& options,
           std::ostream& errors) {
  const ItemCatalogue catalogue = fillItemCatalogue();
  std::vector<Assignment> assignments;
  if (const std::string refusal = readAssignments(catalogue, texts, assignments);
      !refusal.empty()) {
    return refused(errors, refusal);
  }
  auto model = std::make_unique<SaveStateModel>();
  FileRecord record;
  if (const FileError error = loadSaveStateFile(*model, record, path).error;
      error != FileError::none) {
    return refused(errors, utf8FromCp437(path) + ": " + std::string(errorText(error)));
  }
  for (const Assignment& assignment : assignments) {
    setStoredValue(*model, assignment.field, assignment.stored);
  }
  // The same safe save as the editor's; a file that another program changed between the load
  // and the save is left to that program, since nobody is there to be asked.
  const SaveChoices choices{.keepBackup = options.backup, .saveChangedFile = [] { return false; }};
  if (const FileError error = saveSaveStateFile(*model, record, choices);
      error != FileError::none) {
    return refused(errors, utf8FromCp437(path) + ": " + std::string(errorText(error)));
  }
  return kBatchDone;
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
  FileRecord record;
  if (const std::string error = readLiveGame(*game, *model, record); !error.empty()) {
    return refused(errors, error);
  }
  for (const Assignment& assignment : assignments) {
    setStoredValue(*model, assignment.field, assignment.stored);
  }
  const LiveSaveReport report = saveLiveGame(*game, *model, record);
  if (!report.error.empty()) {
    return refused(errors, report.error);
  }
  if (!report.notLanded.empty()) {
    std::string names;
    for (const std::string& name : report.notLanded) {
      names += (names.empty() ? "" : ", ") + name;
    }
    return refused(errors,
                   describeTarget(target) + ": written but not read back as written: " + names);
  }
  return kBatchDone;
}

}  // namespace tarn
