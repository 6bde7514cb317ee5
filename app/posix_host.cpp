#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/host.h"
#include "platform/sdl/window_module.h"
#include "platform/terminal/terminal_backend.h"

namespace tarn {
namespace {

// The module lies beside the program in the build folder and in lib/ARCH/tarn/ of an
// installation (TARN_WINDOW_MODULE_FROM_PROGRAM).
void* loadWindowModule(std::string& error) {
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  for (const std::filesystem::path& folder :
       {program.parent_path(), program.parent_path() / TARN_WINDOW_MODULE_FROM_PROGRAM}) {
    const std::filesystem::path module = folder / kWindowModuleName;
    if (std::filesystem::exists(module, ignored)) {
      if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        return handle;
      }
      error = dlerror();
      return nullptr;
    }
  }
  error = std::string("the window module ") + kWindowModuleName + " is not installed";
  return nullptr;
}

}  // namespace

// A standard descriptor that was closed is taken by /dev/null, opened the wrong way round (a read
// of standard input and a write of the outputs fail, and say so): otherwise the first file that
// tarn opens would get its number, and what is printed would go into a save state.
std::vector<std::string> startHost(int argc, char** argv) {
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(standard, F_GETFD) == -1 && errno == EBADF) {
      open("/dev/null", standard == STDIN_FILENO ? O_WRONLY : O_RDONLY);  // the lowest free number
    }
  }
  return {argv, argv + argc};
}

std::string openWindow(const WindowOptions& options, std::unique_ptr<Backend>& window) {
  std::string error;
  // Never closed: the backend's code lives in it until the program ends.
  void* module = loadWindowModule(error);
  if (module == nullptr) {
    return error;
  }
  const auto open = reinterpret_cast<OpenWindowFunction>(dlsym(module, kOpenWindowSymbol));
  if (open == nullptr) {
    return dlerror();
  }
  char reason[256];
  window.reset(open(&options, reason, sizeof reason));
  return window ? std::string() : std::string(reason);
}

std::string openTerminal(std::unique_ptr<Backend>& terminal) {
  return openTerminalDisplay(terminal);
}

bool terminalIsTheDisplay(bool windowFailed) {
  const bool displayNamed =
      std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  return standardStreamsAreATerminal() && (windowFailed || !displayNamed);
}

}  // namespace tarn
