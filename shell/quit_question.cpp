#include "shell/quit_question.h"

#include <chrono>
#include <ctime>

#include "menus/menus.h"

namespace tarn {
namespace {

constexpr std::string_view kQuitQuestion = "Quit without saving? (Y|N)";

// "21:14:03" in the machine's local time.
std::string clockTime(std::chrono::system_clock::time_point at) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  char text[16] = "";
  if (const std::tm* local = std::localtime(&seconds)) {  // the title is made on one thread
    std::strftime(text, sizeof text, "%H:%M:%S", local);
  }
  return text;
}

}  // namespace

bool mayQuitOnClose(Screen& screen, const RunState& run) {
  if (!run.hasUnsavedEdits()) {
    return true;
  }
  const Screen::Saved saved = screen.save();
  // Alone on the screen: the window may close while another Y/N question is up, and a key must
  // answer only the one question in sight.
  screen.clearScreen();
  const int row = 12;
  const int column = (screen.columns() - static_cast<int>(kQuitQuestion.size())) / 2 + 1;
  screen.moveTo(row, column);
  screen.printText(kQuitQuestion);
  if (waitForYesNo(screen)) {
    return true;
  }
  screen.restore(saved);
  return false;
}

std::string windowTitle(const RunState& run) {
  std::string title = "tarn";
  if (run.game && run.game->isLive()) {
    // The running game, whether or not it has been read yet, and when it was last read.
    title += " - live: " + run.game->name();
    if (const auto readAt = run.game->readAt()) {
      title += ", read " + clockTime(*readAt);
    }
    return title + (run.hasUnsavedEdits() ? " *" : "");
  }
  if (!run.loaded) {
    return title;
  }
  const std::string path = run.game->name();
  // The file's own name, after the last folder separator of either kind of host.
  const std::size_t slash = path.find_last_of("/\\");
  title += " - " + path.substr(slash == std::string::npos ? 0 : slash + 1);
  if (run.hasUnsavedEdits()) {
    title += " *";
  }
  return title;
}

}  // namespace tarn
