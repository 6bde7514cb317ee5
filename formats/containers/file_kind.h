#pragma once

#include <cstdint>
#include <string_view>

namespace tarn {

// What kind of file tarn has open: raw battery work RAM, or one of the emulators' save states that
// wrap it. A refused file can be of a kind tarn does not
// edit (a gzip archive of something else).
enum class FileKind : std::uint8_t {
  raw,
  fceux,
  fceUltra,
  mednafen,
  nestopia,
  quickNes,
  retroArch,  // a RetroArch state whose core is not known (yet)
  retroArchFceumm,
  retroArchNestopia,
  retroArchQuickNes,
  retroArchBattery,  // RetroArch's save file compression around the battery work RAM alone
  mesen,
  gzipArchive,
};

// The kind as tarn prints it: "raw", "FCEUX state", "RetroArch state (FCEUmm core)" ...
std::string_view fileKindName(FileKind kind);

}  // namespace tarn
