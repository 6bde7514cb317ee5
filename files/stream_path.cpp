#include "files/stream_path.h"

#include <string>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <limits.h>
#include <stdlib.h>
#endif

namespace tarn {

bool isStreamPath(std::string_view path) {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
  (void)path;
  return false;
#else
  // The folder with its links resolved: /dev/fd is a link into /proc.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string_view::npos ? std::string(".")
                             : slash == 0                    ? std::string("/")
                                                             : std::string(path.substr(0, slash));
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) {
    return false;  // no such folder: the save says so itself
  }
  const std::string_view found = resolved;
  return found == "/dev" || found == "/proc" || found.starts_with("/proc/");
#endif
}

}  // namespace tarn
