#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/file_access.h"
#include "files/safe_save.h"
#include "formats/containers/containers.h"
#include "formats/state_error.h"

// What the load makes of a file from its first bytes and its length, before it reads the rest:
// an emulator's container, raw work RAM, or a file of another kind, refused by name. Each kind
// bids as the containers do (containers.h, kRawWorkRamBid) and the highest bid wins.
namespace tarn {

// The first bytes that the decision looks at; the bids need far fewer.
inline constexpr std::size_t kRecognitionHead = 4096;
// The largest raw file: far more than any work RAM that a save state holds.
inline constexpr std::uint64_t kLargestRawFile = std::uint64_t{1} << 20;
// The largest container file; no container inflates past kMaxDecodedSize either.
inline constexpr std::uint64_t kLargestContainerFile = kMaxDecodedSize;

// none when the file may be read whole and opened as a container or raw work RAM; otherwise the
// kind of file it is (an NES ROM, a PNG picture ...), or tooLarge when it is longer than its
// kind may be. `head` is the file's first min(length, kRecognitionHead) bytes.
StateError refusalByHead(std::span<const std::uint8_t> head, std::uint64_t length);

// The decision itself: the refusal, or the container that won (no codec: raw work RAM), which
// the open takes as it is.
struct Recognition {
  StateError refusal;
  ContainerWinner container;
};
Recognition recogniseFile(std::span<const std::uint8_t> head, std::uint64_t length);

// How every load and save reads a save state: refused from its head before the rest is read,
// with the decision in `recognition` (which must outlive the read).
ReadBound saveStateRead(Recognition& recognition);

}  // namespace tarn
