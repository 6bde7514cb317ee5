#include "app/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarn {

std::string readKeyScriptFile(const std::string& path, std::string& text) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::string("cannot read the key script ") + path + " (" + std::strerror(errno) + ")";
  }
  std::string error;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "the key script " + path + " is not a regular file";
  } else if (static_cast<std::size_t>(status.st_size) > kMostKeyScriptBytes) {
    error = "the key script " + path + " is larger than " +
            std::to_string(kMostKeyScriptBytes >> 20) + " MiB";
  } else {
    // One byte more than the bound shows a file that grew since the fstat.
    text.resize(kMostKeyScriptBytes + 1);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t count = ::read(descriptor, text.data() + done, text.size() - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
      } else if (count == 0) {
        break;
      } else if (errno != EINTR) {
        error =
            std::string("cannot read the key script ") + path + " (" + std::strerror(errno) + ")";
        break;
      }
    }
    text.resize(done);
    if (error.empty() && done > kMostKeyScriptBytes) {
      error = "the key script " + path + " is larger than " +
              std::to_string(kMostKeyScriptBytes >> 20) + " MiB";
    }
  }
  ::close(descriptor);
  return error;
}

}  // namespace tarn
