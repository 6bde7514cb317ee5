// The page's entry point: the editor on the page's canvas, in the folder where the page puts
// the files the user opens. The page has no command line and no batch commands.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "formats/recognise_file.h"
#include "platform/web/page_files.h"
#include "platform/web/web_backend.h"
#include "shell/run.h"

// clang-format off
EM_JS(void, tarnPageEnded, (int status), { tarnPage.programEnded(status); });
// clang-format on

// The largest file that a load reads at all: the page refuses a larger one from its size,
// before it reads a byte of it.
extern "C" EMSCRIPTEN_KEEPALIVE double tarnWebLargestFile() {
  return static_cast<double>(std::max(tarn::kLargestRawFile, tarn::kLargestContainerFile));
}

namespace tarn {
namespace {

// What the page hears of the run. The calls are lambdas of tarn's own, through which the
// hand-back's wait unwinds: only tarn's functions and std::function's are instrumented for it.
EditorOptions pageOptions() {
  EditorOptions options;
  options.fileSaved = [](const std::string& path) { handBackSavedFile(path); };
  options.unsavedEdits = [](bool unsaved) { setPageUnsavedEdits(unsaved); };
  return options;
}

}  // namespace
}  // namespace tarn

int main() {
  // The folder the page writes opened files into, so that a file's path is its own name.
  chdir("/files");
  auto backend = tarn::openWebPage();
  tarn::Screen screen(*backend);
  const int status = tarn::runEditor(screen, tarn::pageOptions());
  tarnPageEnded(status);
  return status;
}
