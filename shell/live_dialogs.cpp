/*
 * Carries the main menu's load and save over to a running game. A read leaves behind a record of
 * what was read, kept in `run.file.last`, and the save hands that record back along with the
 * model, so a successful load has to come before a save.
 */
#include "shell/live_dialogs.h"

#include <string>
#include <utility>

#include "menus/menus.h"
#include "text/name_list.h"

namespace tarn {
namespace {

// The rows under the main menu that the file dialogs use, blanked.
void eraseDialogRows(Screen& screen) { screen.drawFilledRectangle(0, 90, 310, 180, 0); }

}  // namespace

bool loadLiveGame(Screen& screen, RunState& run, LiveGame& game) {
  eraseDialogRows(screen);
  screen.moveTo(13, 3);
  screen.printLine("Reading the running game:");
  screen.moveTo(14, 3);
  screen.printLine(run.liveGame);
  screen.moveTo(16, 1);
  // Read into a local first, so a failed read leaves `run.file` and `run.loaded` as they were.
  LastRead last;
  const std::string error = readLiveGame(game, run.session.model, last);
  if (error.empty()) {
    // Starting from an empty KnownFile keeps nothing of a file loaded earlier.
    run.file = KnownFile{};
    run.file.path = run.liveGame;
    run.file.kind = FileKind::live;
    run.file.last = std::move(last);
    run.loaded = true;
  }
  screen.printLine(error.empty() ? "File loaded. " : error);
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
  return error.empty();
}

void loadLiveGameAtStart(Screen& screen, RunState& run, LiveGame& game) {
  drawMainMenu(screen);
  drawLiveGameLine(screen, run);
  screen.printLine("1");
  loadLiveGame(screen, run, game);
}

void saveLiveGame(Screen& screen, RunState& run, LiveGame& game) {
  const LiveSaveReport report = saveLiveGame(game, run.session.model, run.file.last);
  // An error takes precedence over the list of fields that did not land. After a failure the key
  // line follows the text directly instead of standing at row 14.
  if (report.error.empty() && report.notLanded.empty()) {
    screen.moveTo(13, 13);
    screen.printLine("File saved!!!");
    screen.moveTo(14, 7);
  } else {
    eraseDialogRows(screen);
    screen.moveTo(13, 1);
    if (!report.error.empty()) {
      screen.printLine(report.error);
    } else {
      screen.printLine("Written, but the game does not hold: " + listOfNames(report.notLanded));
    }
  }
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
}

void drawLiveGameLine(Screen& screen, const RunState& run) {
  if (run.liveGame.empty()) {
    return;
  }
  // The main menu prints the chosen digit at the cursor after this call, so the position has to be
  // put back.
  const int row = screen.row();
  const int column = screen.column();
  screen.moveTo(25, 1);
  // "Live: " takes 6 of the 39 characters, which leaves 33 for the name; a longer one is cut.
  screen.printText(("Live: " + run.liveGame).substr(0, 39));
  screen.moveTo(row, column);
}

}  // namespace tarn
