#include "shell/run.h"

#include <memory>

#include "editors/session.h"
#include "screen/program_end.h"
#include "shell/live_dialogs.h"
#include "shell/main_menu.h"
#include "shell/quit_question.h"
#include "shell/welcome.h"

namespace tarn {

int runEditor(Screen& screen, const EditorOptions& options) {
  try {
    screen.clearScreen();
    showWelcome(screen);
    // The session is large (the catalogue); it lives on the heap, owned here for the whole run.
    auto session = std::make_unique<Session>();
    session->catalogue = fillItemCatalogue();
    session->model.loaded = false;
    session->picker = PickerPosition{1, 1};
    session->keepBackup = options.keepBackup;
    std::unique_ptr<LiveGame> live;
    if (options.live) {
      live = std::make_unique<LiveGame>(*options.live);
      session->liveGame = describeTarget(*options.live);
    }
    screen.setCloseQuestion([&](Screen& asked) { return mayQuitOnClose(asked, *session); });
    screen.setTitleSource([&] { return windowTitle(*session); });
    screen.setUnsavedSource([&] { return session->hasUnsavedEdits(); });
    screen.waitAnyKey();
    // A file handed to the program before the first key is loaded as one named on the command
    // line.
    if (live) {
      // The running game is read at the start, as a file named on the command line is loaded.
      loadLiveGameAtStart(screen, *session, *live);
    } else if (auto path =
                   options.saveStatePath ? options.saveStatePath : screen.takeOpenedFile()) {
      loadNamedFile(screen, *session, *path);
    }
    runMainMenu(screen, *session, live.get());
  } catch (const ProgramEnd& end) {
    screen.setCloseQuestion({});
    screen.setTitleSource({});
    screen.setUnsavedSource({});
    return end.status;
  }
}

}  // namespace tarn
