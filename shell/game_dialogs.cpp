#include "shell/game_dialogs.h"

#include <string>
#include <vector>

#include "menus/menus.h"
#include "screen/placed_text.h"
#include "text/message_text.h"
#include "text/name_list.h"

namespace tarn {
namespace {

// Drawn over the main menu where the close-file question stands.
// clang-format off
constexpr PlacedLine kChangedOnDiskQuestion[] = {
    {14, 2, "File changed on disk."},
    {15, 3, "Save anyway? (Y|N)"},
};
// clang-format on

// tarn's own lines about the running game start in the first column and wrap at blanks.
constexpr int kMessageColumn = 1;
constexpr std::size_t kMessageWidth = 39;

// The rows under the main menu that the dialogs use, blanked.
void eraseDialogRows(Screen& screen) { screen.drawFilledRectangle(0, 90, 310, 180, 0); }

// A message of several lines from `row`, cut at blanks; the cursor ends on the line after it.
void printWrapped(Screen& screen, int row, std::string_view text) {
  for (const std::string& line : wrapAtBlanks(text, kMessageWidth)) {
    screen.moveTo(row++, kMessageColumn);
    screen.printLine(line);
  }
}

// The question's rows, 14 to 16, blanked again.
void eraseQuestion(Screen& screen) { screen.drawFilledRectangle(0, 104, 319, 127, 0); }

// A question of tarn's own in the same place and manner: its text, then "Save anyway? (Y|N)".
bool askSaveAnyway(Screen& screen, std::string_view text) {
  eraseDialogRows(screen);
  printWrapped(screen, 14, text);
  screen.moveTo(screen.row(), 3);
  screen.printLine("Save anyway? (Y|N)");
  const bool yes = waitForYesNo(screen);
  eraseDialogRows(screen);
  return yes;
}

// "File changed on disk.", and when the other program changed fields that the player changed
// too, to other values, which.
bool askSaveChangedFile(Screen& screen, const std::vector<std::string>& alsoChanged) {
  if (!alsoChanged.empty()) {
    return askSaveAnyway(screen, "File changed on disk, also in: " + listOfNames(alsoChanged));
  }
  printPlacedLines(screen, kChangedOnDiskQuestion);
  const bool yes = waitForYesNo(screen);
  eraseQuestion(screen);
  return yes;
}

void waitForKey(Screen& screen) {
  screen.printLine("Press any key to continue");
  screen.waitAnyKey();
}

}  // namespace

bool loadGame(Screen& screen, EditedGame& game, SaveStateModel& model,
              const std::function<void()>& read) {
  if (game.isLive()) {
    eraseDialogRows(screen);
    screen.moveTo(13, 3);
    screen.printLine("Reading the running game:");
    printWrapped(screen, 14, game.name());
  }
  const GameReport report = game.load(model);
  if (game.isLive()) {
    printWrapped(screen, 16, report.done ? "Game loaded. " : report.error);
  } else {
    screen.printLine(report.done ? "File loaded. " : report.error);
  }
  if (!report.understood.empty()) {
    screen.printLine("(" + report.understood + ")");
  }
  for (const std::string& note : report.notes) {
    screen.printLine(note);
  }
  if (report.done && read) {
    read();
  }
  waitForKey(screen);
  return report.done;
}

void saveGame(Screen& screen, EditedGame& game, SaveStateModel& model,
              const std::function<void(const std::string& path)>& fileSaved) {
  const SaveQuestions questions{[&](const std::vector<std::string>& alsoChanged) {
                                  return askSaveChangedFile(screen, alsoChanged);
                                },
                                [&](const std::vector<std::string>& fields) {
                                  return askSaveAnyway(
                                      screen, "The game changed them too: " + listOfNames(fields));
                                },
                                [&] { return askSaveAnyway(screen, kOtherGameText); }};
  const GameReport report = game.save(model, questions);
  if (report.declined) {
    return;  // nothing written, the edits kept
  }
  if (!game.isLive()) {
    if (report.done && fileSaved) {
      fileSaved(game.name());
    }
    screen.moveTo(13, 13);
    screen.printLine(report.done ? "File saved!!!" : report.error);
    screen.moveTo(14, 7);
  } else if (report.done) {
    screen.moveTo(13, 13);
    screen.printLine("Game saved!!!");
    screen.moveTo(14, 7);
  } else {
    eraseDialogRows(screen);
    printWrapped(screen, 13, report.error);
  }
  waitForKey(screen);
}

void drawLiveGameLine(Screen& screen, const RunState& run) {
  if (!run.game || !run.game->isLive()) {
    return;
  }
  const int row = screen.row();
  const int column = screen.column();
  screen.moveTo(25, 1);
  screen.printText(("Live: " + run.game->name()).substr(0, 39));
  screen.moveTo(row, column);
}

void refreshGame(RunState& run) {
  if (run.loaded && run.game && run.game->isLive()) {
    // A game that does not answer now is told at the save; the screen shows the last read.
    run.game->refresh(run.session.model);
  }
}

}  // namespace tarn
