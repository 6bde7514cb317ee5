// The page's entry point: the editor on the page's canvas, in the folder where the page puts
// the files the user opens. The page has no command line and no batch commands.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>

#include "formats/recognise_file.h"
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

int main() {
  // The folder the page writes opened files into, so that a file's path is its own name.
  chdir("/files");
  auto backend = tarn::openWebPage();
  tarn::Screen screen(*backend);
  const int status = tarn::runEditor(screen);
  tarnPageEnded(status);
  return status;
}
