#pragma once

#include <string>

namespace tarn {

// Gives std::cout a stream buffer over the C library's standard output that keeps the reason of
// the first write that failed (a full disk, a closed descriptor), which the streams lose. A host
// may put a buffer of its own in its place (a Windows console).
void keepStandardOutputErrors();

// Flushes standard output; the host's reason when something written to it was lost, else nothing.
std::string standardOutputFailure();

}  // namespace tarn
