#include "shell/main_menu.h"

#include <memory>
#include <optional>
#include <string>

#include "files/host_path.h"
#include "menus/menus.h"
#include "screen/placed_text.h"
#include "shell/edit_menu.h"
#include "shell/game_dialogs.h"
#include "text/cp437.h"

namespace tarn {
namespace {

// clang-format off
constexpr PlacedLine kCloseQuestion[] = {
    {14, 2, "You already have a file loaded!!"},
    {15, 3, "do you want to close this file "},
    {16, 6, "and load another? (Y|N)"},
};

constexpr PlacedLine kFileNamePrompt[] = {
    {13, 3, "Please type the directory and"},
    {14, 4, "filename of your savestate."},
    {15, 5, "ex. C:\\nes\\saves\\tarn.st1"},
};

constexpr PlacedLine kNoFileError[] = {
    {14, 7, "Error No file loaded!!"},
    {15, 3, "Press any key to go to main menu"},
};
// clang-format on

void drawFileNamePrompt(Screen& screen) {
  screen.drawFilledRectangle(0, 90, 310, 180, 0);
  printPlacedLines(screen, kFileNamePrompt);
}

// The main menu's choice, 1 to 4, or a file the user handed to the program meanwhile, which
// counts as "(1) Load" with the file's name typed at the prompt.
KeyPress waitForChoiceOrFile(Screen& screen, std::optional<std::string>& opened) {
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.isCharacter() && key.code >= '1' && key.code <= '4') {
      return key;
    }
    if ((opened = screen.takeOpenedFile())) {
      return KeyPress::character('1');
    }
  }
}

// The file at the host `path` loaded as the edited game; a file that cannot be loaded leaves
// the run as it was.
bool loadFile(Screen& screen, RunState& run, std::string_view path) {
  std::unique_ptr<EditedGame> file = fileGame(std::string(path), {run.keepBackup});
  EditedGame& game = *file;
  return loadGame(screen, game, run.session.model, [&] {
    run.game = std::move(file);
    run.loaded = true;
  });
}

}  // namespace

void runMainMenu(Screen& screen, RunState& run) {
  const bool live = run.game && run.game->isLive();
  for (;;) {
    drawMainMenu(screen);
    drawLiveGameLine(screen, run);
    std::optional<std::string> opened;
    const KeyPress choice = waitForChoiceOrFile(screen, opened);
    screen.printLine(std::string(1, static_cast<char>(choice.code)));
    // The tests run in this order, each on the value `loaded` has when it is made, so that a
    // "y" to the question leads straight on to the file-name prompt.
    if (choice.is('2') && run.loaded) {
      runEditMenu(screen, run.session, [&] { refreshGame(run); });
      continue;
    }
    if (choice.is('3') && run.loaded) {
      saveGame(screen, *run.game, run.session.model, run.fileSaved);
    }
    if (choice.is('1') && run.loaded) {
      askCloseLoadedFile(screen, run);
    }
    if (opened && !run.loaded) {
      loadNamedFile(screen, run, *opened);
      continue;
    }
    if (choice.is('1') && !run.loaded && live) {
      loadGame(screen, *run.game, run.session.model, [&] { run.loaded = true; });
    } else if (choice.is('1') && !run.loaded && !opened) {
      promptFileName(screen, run);
    }
    if ((choice.is('2') || choice.is('3')) && !run.loaded) {
      showNoFileError(screen);
    }
    if (choice.is('4')) {
      screen.quit();
    }
  }
}

void askCloseLoadedFile(Screen& screen, RunState& run) {
  printPlacedLines(screen, kCloseQuestion);
  if (waitForYesNo(screen)) {
    screen.printLine("File cleared press any key to continue");
    run.loaded = false;
  } else {
    screen.printLine("File still in memory press any key");
  }
  screen.waitAnyKey();
}

void promptFileName(Screen& screen, RunState& run) {
  // A load that fails says why under the entry and waits for a key; the prompt then starts over.
  for (;;) {
    drawFileNamePrompt(screen);
    std::string path;
    while (path.empty()) {
      screen.moveTo(16, 3);
      path = screen.readLine();
    }
    if (loadFile(screen, run, hostPathFromTyped(path))) {
      return;
    }
  }
}

void loadNamedFile(Screen& screen, RunState& run, std::string_view path) {
  drawMainMenu(screen);
  screen.printLine("1");
  drawFileNamePrompt(screen);
  screen.moveTo(16, 3);
  screen.printLine(cp437WithStandIns(path));
  loadFile(screen, run, path);
}

void loadGameAtStart(Screen& screen, RunState& run) {
  drawMainMenu(screen);
  drawLiveGameLine(screen, run);
  screen.printLine("1");
  loadGame(screen, *run.game, run.session.model, [&] { run.loaded = true; });
}

void showNoFileError(Screen& screen) {
  printPlacedLines(screen, kNoFileError);
  screen.waitAnyKey();
}

}  // namespace tarn
