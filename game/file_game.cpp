// The edited game as a save-state file: the load and safe save of formats/, their failures in
// words.

#include <utility>

#include "formats/known_file.h"
#include "formats/load_save_state.h"
#include "formats/state_error.h"
#include "formats/write_save_state.h"
#include "game/edited_game.h"

namespace tarn {
namespace {

class FileGame final : public EditedGame {
 public:
  FileGame(std::string path, const FileGameOptions& options)
      : path_(std::move(path)), options_(options) {
    file_.path = path_;  // a file never read is saved there whole, without checks
  }

  std::string name() const override { return path_; }
  std::string kindName() const override { return std::string(fileKindName(file_.kind)); }
  bool isLive() const override { return false; }

  GameReport load(SaveStateModel& model) override {
    const LoadReport loaded =
        readsStandardInput() ? loadSaveStateStream(model, file_, *options_.standardInput, path_)
                             : loadSaveStateFile(model, file_, path_);
    GameReport report = reportOf(loaded.error, loaded.detail);
    if (report.done && file_.kind != FileKind::raw) {
      // the editor understood the emulator's file
      report.understood = kindName();
    }
    for (const std::string_view note :
         {journalText(loaded.journal), lockText(loaded.lockFileUsed)}) {
      if (!note.empty()) {
        report.notes.emplace_back(note);
      }
    }
    return report;
  }

  GameReport save(SaveStateModel& model, const SaveQuestions& questions) override {
    if (readsStandardInput()) {
      return reportOf(FileResult(FileError::accessError, 0, "standard input"));
    }
    // The plan, made first, finds the fields both changed; the changed-on-disk question that
    // follows names them.
    std::vector<std::string> conflicts;
    SaveChoices choices{
        options_.keepBackup,
        [&] { return questions.saveChangedFile && questions.saveChangedFile(conflicts); },
        [&](const std::vector<std::string>& fields) {
          conflicts = fields;
          return true;
        }};
    const StateError error = saveSaveStateFile(model, file_, choices);
    GameReport report = reportOf(error);
    report.declined = error == FileError::declined;
    if (report.declined && !conflicts.empty()) {
      report.conflicts = std::move(conflicts);
    }
    return report;
  }

  GameReport refresh(SaveStateModel&) override { return doneReport(); }

  const SaveStateModel& lastRead() const override { return file_.last.stored; }
  std::optional<std::chrono::system_clock::time_point> readAt() const override {
    return std::nullopt;
  }
  std::optional<EmulatorStatus> lastStatus() const override { return std::nullopt; }

 private:
  bool readsStandardInput() const { return options_.standardInput != nullptr && path_ == "-"; }

  // The error in the words the screens use, and for a batch command "PATH: TEXT (the reason)":
  // the load's detail ("too short (6 bytes)") or the host's ("is a directory").
  GameReport reportOf(const StateError& error, const std::string& detail = {}) const {
    GameReport report;
    report.done = !error.failed();
    if (!report.done) {
      const std::string reason = detail.empty() ? error.reason() : detail;
      report.error = std::string(errorText(error));
      report.line = path_ + ": " + report.error + (reason.empty() ? "" : " (" + reason + ")");
    }
    return report;
  }

  std::string path_;
  FileGameOptions options_;
  KnownFile file_;
};

}  // namespace

std::unique_ptr<EditedGame> fileGame(std::string path, const FileGameOptions& options) {
  return std::make_unique<FileGame>(std::move(path), options);
}

}  // namespace tarn
