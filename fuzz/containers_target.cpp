/*
 * Opens the input as a container and, when that works, rewrites it around its own work RAM and
 * then around an altered copy. Each rewrite goes through checkReopens, which opens the result
 * again and compares kind and work RAM with what went in. Broken invariants collect as lines in
 * one Findings, whose text is the result.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/containers/containers.h"
#include "formats/recognise_file.h"
#include "fuzz/findings.h"
#include "fuzz/fuzz_targets.h"

namespace tarn::fuzz {
namespace {

constexpr std::size_t kEditFirst = 0x1C;
constexpr std::size_t kEditEnd = 0x2F0;

// The file written around `ram` must open again, as the same kind, to exactly `ram`.
void checkReopens(const OpenedContainer& opened, const std::array<std::uint8_t, kWorkRamSize>& ram,
                  const char* what, Findings& findings) {
  const std::vector<std::uint8_t> rewritten = rewriteContainer(opened, ram);
  if (rewritten != rewriteContainer(opened, ram)) {
    findings.add(std::string(what) + ": two rewrites of the same work RAM differ");
  }
  OpenedContainer again;
  const ContainerError error = openContainer(rewritten, again);
  if (error != ContainerError::none) {
    findings.add(std::string(what) + ": the rewritten " + std::string(fileKindName(opened.kind)) +
                 " does not open (error " + std::to_string(static_cast<int>(error)) + ")");
    // `again` holds no opened file after an error, so comparing its kind or work RAM would only
    // add misleading lines.
    return;
  }
  if (again.kind != opened.kind) {
    findings.add(std::string(what) + ": a " + std::string(fileKindName(opened.kind)) +
                 " came back as " + std::string(fileKindName(again.kind)));
  }
  if (again.workRam != ram) {
    findings.add(std::string(what) + ": the rewritten " + std::string(fileKindName(opened.kind)) +
                 " holds another work RAM");
  }
}

}  // namespace

std::string fuzzContainers(std::span<const std::uint8_t> input) {
  Findings findings;
  OpenedContainer opened;
  const ContainerError error = openContainer(input, opened);
  // The load's decision from the head agrees with the codecs: a state that opens is never
  // refused as another kind of file.
  const StateError byHead =
      refusalByHead(input.first(std::min(input.size(), kRecognitionHead)), input.size());
  // A StateError equals FileError::none only with neither a refusal nor a host failure, so this
  // catches both. The reverse is not demanded: a file may pass by its head and still fail to open.
  if (error == ContainerError::none && byHead != FileError::none) {
    findings.add("an opened " + std::string(fileKindName(opened.kind)) +
                 " is refused by its head: " + std::string(errorText(byHead)));
  }
  if (error != ContainerError::none) {
    if (!opened.layers.empty()) {
      findings.add("a refused file left layers in the result");
    }
    // Only notAContainer may leave the kind at raw; a damaged container must still say which kind
    // it is.
    if (error != ContainerError::notAContainer && opened.kind == FileKind::raw) {
      findings.add("a refused file has no kind name");
    }
    return findings.text;
  }
  checkReopens(opened, opened.workRam, "unedited", findings);
  std::array<std::uint8_t, kWorkRamSize> edited = opened.workRam;
  // The XOR value moves with the position, 0x76 at 0x1C and 0x77 at 0x1D, so bytes written back at
  // a wrong place tend to show. Where the sum's low byte is 0, as at 0xA6, the byte keeps its
  // value.
  for (std::size_t i = kEditFirst; i < kEditEnd; ++i) {
    edited[i] = static_cast<std::uint8_t>(edited[i] ^ (0x5A + i));
  }
  checkReopens(opened, edited, "edited", findings);
  return findings.text;
}

}  // namespace tarn::fuzz
