#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/host.h"
#include "platform/win32/win32_arguments.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_console.h"

namespace tarn {

std::vector<std::string> startHost(int /*argc*/, char** /*argv*/) {
  // What the batch commands print is the same bytes as on other hosts: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  printToConsolesInUtf16();
  // Windows hands main() its arguments in the ANSI code page.
  return commandLineArguments();
}

std::string openWindow(const WindowOptions& options, std::unique_ptr<Backend>& window) {
  releaseOwnConsole();
  return openWin32Window(options, window);
}

std::string openTerminal(std::unique_ptr<Backend>& /*terminal*/) {
  return "tarn.exe draws in its window only";
}

bool terminalIsTheDisplay(bool /*windowFailed*/) { return false; }

}  // namespace tarn
