#include "shell/run.h"

#include <memory>

#include "editors/session.h"
#include "screen/program_end.h"
#include "shell/main_menu.h"
#include "shell/welcome.h"

namespace tarn {

int runEditor(Screen& screen, const std::optional<std::string>& saveStatePath) {
  try {
    screen.clearScreen();
    showWelcome(screen);
    // The session is large (the catalogue); it lives on the heap, owned here for the whole run.
    auto session = std::make_unique<Session>();
    session->catalogue = fillItemCatalogue();
    session->model.loaded = false;
    session->picker = PickerPosition{1, 1};
    screen.waitAnyKey();
    if (saveStatePath) {
      loadNamedFile(screen, *session, *saveStatePath);
    }
    runMainMenu(screen, *session);
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace tarn
