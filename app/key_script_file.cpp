#include "app/key_script_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "files/file_calls.h"

namespace tarn {
namespace {

std::string tooLarge(const std::string& path) {
  return "the key script " + path + " is larger than " + std::to_string(kMostKeyScriptBytes >> 20) +
         " MiB";
}

std::string notRegular(const std::string& path) {
  return "the key script " + path + " is not a regular file";
}

std::string unreadable(const std::string& path) {
  return std::string("cannot read the key script ") + path + " (" + std::strerror(errno) + ")";
}

}  // namespace

// Through the host's file calls, which open without waiting: a FIFO or a device must not hang
// the start. Standard input is what the user chose to wait on.
std::string readKeyScriptFile(const std::string& path, std::istream& in, std::string& text) {
  if (path == "-") {
    // One byte more than the bound shows a longer script.
    text.resize(kMostKeyScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text.size() > kMostKeyScriptBytes ? tooLarge("from standard input") : std::string();
  }
  FileCalls& calls = hostFileCalls();
  const int descriptor = calls.open(path.c_str(), O_RDONLY, 0);
  if (descriptor < 0) {
    return errno == EISDIR ? notRegular(path) : unreadable(path);  // Windows opens no folder
  }
  std::string error;
  FileStatus status;
  if (calls.status(descriptor, status) != 0 || !status.regular) {
    error = notRegular(path);
  } else if (static_cast<std::size_t>(status.length) > kMostKeyScriptBytes) {
    error = tooLarge(path);
  } else {
    // One byte more than the bound shows a file that grew since the status was taken.
    text.resize(kMostKeyScriptBytes + 1);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t count =
          calls.pread(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (count > 0) {
        done += static_cast<std::size_t>(count);
      } else if (count == 0) {
        break;
      } else if (errno != EINTR) {
        error = unreadable(path);
        break;
      }
    }
    text.resize(done);
    if (error.empty() && done > kMostKeyScriptBytes) {
      error = tooLarge(path);
    }
  }
  calls.close(descriptor);
  return error;
}

}  // namespace tarn
