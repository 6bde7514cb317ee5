/*
 * Maps each file kind to a fixed English name through a single switch; the views point at string
 * literals, so they stay valid for the whole run.
 */
#include "formats/containers/file_kind.h"

namespace tarn {

std::string_view fileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::raw:
      return "raw";
    case FileKind::fceux:
      return "FCEUX state";
    case FileKind::fceUltra:
      return "FCE Ultra state";
    case FileKind::mednafen:
      return "Mednafen state";
    case FileKind::nestopia:
      return "Nestopia state";
    case FileKind::quickNes:
      return "QuickNES state";
    case FileKind::retroArch:
      return "RetroArch state";
    case FileKind::retroArchFceumm:
      return "RetroArch state (FCEUmm core)";
    case FileKind::retroArchNestopia:
      return "RetroArch state (Nestopia core)";
    case FileKind::retroArchQuickNes:
      return "RetroArch state (QuickNES core)";
    case FileKind::retroArchBattery:
      return "RetroArch compressed battery file";
    case FileKind::mesen:
      return "Mesen state";
    // Set by openContainer along with the foreignArchive error, so this names a refused file.
    case FileKind::gzipArchive:
      return "gzip archive";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new kind lacks a name.
  return "";
}

}  // namespace tarn
