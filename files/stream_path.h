#pragma once

#include <string_view>

namespace tarn {

// True for a path in the host's folders of devices and of the process's own descriptors (/dev,
// /proc: /dev/stdin, /dev/fd/3, /proc/self/fd/0): it names a stream or a device, even where it
// leads on to a regular file (/dev/stdin with a file as standard input), and a save would put its
// journal and backup in that folder. False on hosts without such folders.
bool isStreamPath(std::string_view path);

}  // namespace tarn
