/*
 * Turns the error of a load or a save into the line the user is shown: a refusal of the file's
 * content is worded here, and anything else is left to the errorText overload for file errors.
 */
#include "formats/state_error.h"

namespace tarn {

// The views point at string literals, so they stay valid for the whole run. Without a default
// case, a compiler's switch warning can name an enumerator added without a text.
std::string_view refusalText(StateRefusal refusal) {
  switch (refusal) {
    case StateRefusal::none:
      return "";
    case StateRefusal::noWorkRam:
      return "No battery RAM in this state";
    case StateRefusal::damagedState:
      return "Save state is damaged";
    case StateRefusal::nesRom:
      return "Not a save state: an NES ROM";
    case StateRefusal::pngPicture:
      return "Not a save state: a PNG picture";
    case StateRefusal::jpegPicture:
      return "Not a save state: a JPEG picture";
    case StateRefusal::gifPicture:
      return "Not a save state: a GIF picture";
    case StateRefusal::elfProgram:
      return "Not a save state: an ELF program";
    case StateRefusal::windowsProgram:
      return "Not a save state: a Windows program";
    case StateRefusal::pdfDocument:
      return "Not a save state: a PDF document";
    case StateRefusal::zipArchive:
      return "Not a save state: a zip archive";
    case StateRefusal::sevenZipArchive:
      return "Not a save state: a 7z archive";
    case StateRefusal::rarArchive:
      return "Not a save state: a RAR archive";
    // Set by refusalOf for a foreign archive, not by the table of magic bytes.
    case StateRefusal::gzipArchive:
      return "Not a save state: a gzip archive";
    case StateRefusal::xzArchive:
      return "Not a save state: an xz archive";
    case StateRefusal::bzip2Archive:
      return "Not a save state: a bzip2 archive";
    case StateRefusal::zstdArchive:
      return "Not a save state: a zstd archive";
    case StateRefusal::lzipArchive:
      return "Not a save state: an lzip archive";
    case StateRefusal::compressArchive:
      return "Not a save state: a compress archive";
    // The length itself travels apart, in LoadReport::detail.
    case StateRefusal::tooShort:
      return "Not a save state: too short";
    case StateRefusal::changedKind:
      return "File is of another kind now";
    case StateRefusal::compressionFailed:
      return "Compression library failed";
  }
  // Reached only by a value without a case; running off the end would be undefined behaviour.
  return "";
}

std::string_view errorText(const StateError& error) {
  // The refusal goes first: with nesRom set, error.file is not looked at.
  return error.refusal != StateRefusal::none ? refusalText(error.refusal) : errorText(error.file);
}

}  // namespace tarn
