// The entry of tarn-window.so; see window_module.h.

#include "platform/sdl/window_module.h"

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/sdl/sdl_backend.h"

extern "C" __attribute__((visibility("default"))) tarn::Backend* tarnOpenWindow(
    const tarn::WindowOptions* options, char* error, std::size_t errorSize) {
  std::unique_ptr<tarn::Backend> window;
  const std::string reason = tarn::openSdlWindow(*options, window);
  if (errorSize > 0) {
    std::strncpy(error, reason.c_str(), errorSize - 1);
    error[errorSize - 1] = '\0';
  }
  return window.release();
}

// The type the program holds the entry by.
static_assert(std::is_same_v<decltype(&tarnOpenWindow), tarn::OpenWindowFunction>);
