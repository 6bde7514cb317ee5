#include "app/small_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/file_calls.h"

namespace tarn {
namespace {

constexpr std::size_t kPieceBytes = 64 << 10;

std::string tooLarge(std::string_view what, const std::string& path, std::size_t most) {
  return std::string(what) + " " + path + " is larger than " + std::to_string(most >> 20) + " MiB";
}

std::string notRegular(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + " is not a regular file";
}

std::string unreadable(std::string_view what, const std::string& path) {
  return "cannot read " + std::string(what) + " " + path + " (" + std::strerror(errno) + ")";
}

}  // namespace

// Through the host's file calls, which open without waiting: a FIFO or a device must not hang
// the start. Standard input is what the user chose to wait on.
std::string readSmallFile(std::string_view what, const std::string& path, std::size_t most,
                          std::istream& in, std::string& text) {
  // Read a piece at a time, so that a high bound costs nothing to a small file; one byte more
  // than the bound shows a longer one.
  text.clear();
  if (path == "-") {
    while (text.size() <= most && in) {
      const std::size_t done = text.size();
      text.resize(std::min(done + kPieceBytes, most + 1));
      in.read(text.data() + done, static_cast<std::streamsize>(text.size() - done));
      text.resize(done + static_cast<std::size_t>(in.gcount()));
    }
    return text.size() > most ? tooLarge(what, "from standard input", most) : std::string();
  }
  FileCalls& calls = hostFileCalls();
  const int descriptor = calls.open(path.c_str(), O_RDONLY, 0);
  if (descriptor < 0) {
    // a folder, which Windows does not open
    return errno == EISDIR ? notRegular(what, path) : unreadable(what, path);
  }
  std::string error;
  FileStatus status;
  if (calls.status(descriptor, status) != 0 || !status.regular) {
    error = notRegular(what, path);
  } else if (static_cast<std::size_t>(status.length) > most) {
    error = tooLarge(what, path, most);
  } else {
    // A file that grew since the status was taken is read on to the bound and one byte more.
    std::size_t done = 0;
    while (done <= most) {
      text.resize(std::min(
          std::max(done + kPieceBytes, static_cast<std::size_t>(status.length) + 1), most + 1));
      const ssize_t count =
          calls.pread(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (count > 0) {
        done += static_cast<std::size_t>(count);
      } else if (count == 0) {
        break;
      } else if (errno != EINTR) {
        error = unreadable(what, path);
        break;
      }
    }
    text.resize(done);
    if (error.empty() && done > most) {
      error = tooLarge(what, path, most);
    }
  }
  calls.close(descriptor);
  return error;
}

}  // namespace tarn
