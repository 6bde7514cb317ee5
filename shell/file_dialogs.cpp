/*
 * Carries out the main menu's load and save and tells the user how they went, then waits for a
 * key. The file work is done by loadSaveStateFile and saveSaveStateFile, and the message follows
 * from the error they give back. The save is handed askSaveChangedFile as a callback, and a
 * declined save returns without a message.
 */
#include "shell/file_dialogs.h"

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "menus/menus.h"
#include "screen/placed_text.h"

namespace tarn {
namespace {

// Drawn over the main menu where the close-file question stands.
// clang-format off
constexpr PlacedLine kChangedOnDiskQuestion[] = {
    {14, 2, "File changed on disk."},
    {15, 3, "Save anyway? (Y|N)"},
};
// clang-format on

// The question's rows, 14 to 16, blanked again.
void eraseQuestion(Screen& screen) { screen.drawFilledRectangle(0, 104, 319, 127, 0); }

bool askSaveChangedFile(Screen& screen) {
  printPlacedLines(screen, kChangedOnDiskQuestion);
  const bool yes = waitForYesNo(screen);
  // Needs graphics mode: in text mode the fill ends the program through stopWithError.
  eraseQuestion(screen);
  return yes;
}

}  // namespace

bool loadSaveState(Screen& screen, SaveStateModel& model, KnownFile& file, std::string_view path) {
  const LoadReport report = loadSaveStateFile(model, file, path);
  screen.printLine(report.error == FileError::none ? "File loaded. " : errorText(report.error));
  if (report.error == FileError::none && file.kind != FileKind::raw) {
    // the editor understood the emulator's file
    screen.printLine("(" + std::string(fileKindName(file.kind)) + ")");
  }
  // Printed after a failed load as well, since it does not depend on report.error.
  if (const std::string_view journal = journalText(report.journal); !journal.empty()) {
    screen.printLine(journal);
  }
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
  return report.error == FileError::none;
}

void writeSaveState(Screen& screen, SaveStateModel& model, KnownFile& file, bool keepBackup) {
  const SaveChoices choices{keepBackup, [&] { return askSaveChangedFile(screen); }};
  const StateError error = saveSaveStateFile(model, file, choices);
  // askSaveChangedFile has already erased its question, so no message or key wait is needed.
  if (error == FileError::declined) {
    return;  // nothing written, the edits kept
  }
  if (error == FileError::none) {
    screen.fileSaved(file.path);
  }
  screen.moveTo(13, 13);
  screen.printLine(error == FileError::none ? "File saved!!!" : errorText(error));
  screen.moveTo(14, 7);
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
}

}  // namespace tarn
