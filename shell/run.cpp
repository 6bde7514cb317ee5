#include "shell/run.h"

#include <memory>

#include "screen/program_end.h"
#include "shell/game_dialogs.h"
#include "shell/main_menu.h"
#include "shell/quit_question.h"
#include "shell/run_state.h"
#include "shell/welcome.h"

namespace tarn {

int runEditor(Screen& screen, const EditorOptions& options) {
  try {
    screen.clearScreen();
    showWelcome(screen);
    // The run's values are large (the catalogue); they live on the heap, owned here for the
    // whole run.
    auto run = std::make_unique<RunState>();
    run->session.catalogue = fillItemCatalogue();
    run->session.picker = PickerPosition{1, 1};
    run->keepBackup = options.keepBackup;
    run->fileSaved = options.fileSaved;
    if (options.startGame) {
      run->game = options.startGame();
    }
    screen.setCloseQuestion([&](Screen& asked) { return mayQuitOnClose(asked, *run); });
    screen.setTitleSource([&] { return windowTitle(*run); });
    if (options.unsavedEdits) {
      screen.setPollWatcher([&, told = false]() mutable {
        if (const bool unsaved = run->hasUnsavedEdits(); unsaved != told) {
          told = unsaved;
          options.unsavedEdits(unsaved);
        }
      });
    }
    screen.waitAnyKey();
    // A file handed to the program before the first key is loaded as one named on the command
    // line.
    if (run->game) {
      // The running game is read at the start, as a file named on the command line is loaded.
      loadGameAtStart(screen, *run);
    } else if (auto path =
                   options.saveStatePath ? options.saveStatePath : screen.takeOpenedFile()) {
      loadNamedFile(screen, *run, *path);
    }
    runMainMenu(screen, *run);
  } catch (const ProgramEnd& end) {
    screen.setCloseQuestion({});
    screen.setTitleSource({});
    screen.setPollWatcher({});
    return end.status;
  }
}

}  // namespace tarn
