#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/layout.h"
#include "model/save_state_model.h"

namespace tarn {

// The first kFileExtent bytes of a save-state file, which hold every field.
using SaveStateImage = std::array<std::uint8_t, layout::kFileExtent>;

// Sets every numeric field of `model` from the bytes of its field; `path` and `loaded` are kept.
void decodeSaveState(std::span<const std::uint8_t, layout::kFileExtent> image,
                     SaveStateModel& model);

// Stores every numeric field of `model` in its bytes, and the stats once more in their mirror.
// Bytes outside the fields are left as they are.
void encodeSaveState(const SaveStateModel& model,
                     std::span<std::uint8_t, layout::kFileExtent> image);

}  // namespace tarn
