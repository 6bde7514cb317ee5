#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarn::fuzz {

// What a run of the editor may have done to a save-state file that held `before` and now holds
// `after`: nothing, or saves, each of which writes the fields of the write order (extending a
// short file to their end) with values the editors accept. Returns one line per violation:
// a byte outside the fields that changed, a wrong length, a changed field whose value its
// editor cannot produce (an id 0 or 192 to 255 among them), a statistics mirror that does not
// match the statistics after a save.
std::string checkSavedFile(std::span<const std::uint8_t> before,
                           std::span<const std::uint8_t> after);

}  // namespace tarn::fuzz
