#include "model/save_state_codec.h"

#include <cstddef>
#include <type_traits>

#include "model/field_values.h"
#include "text/little_endian.h"

namespace tarn {

using namespace layout;

// One walk over the field table drives both decoding and encoding, so they cannot disagree.

void decodeSaveState(std::span<const std::uint8_t, kFileExtent> image, SaveStateModel& model) {
  forEachField([&](const FieldRef& field) {
    for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
      const std::size_t offset = fieldOffset(field) + copy * field.entry->width;
      withFieldValue(model, field, copy, [&](auto& value) {
        value = static_cast<std::remove_reference_t<decltype(value)>>(
            readLittleEndian(image, offset, field.entry->width));
      });
    }
  });
}

void encodeSaveState(const SaveStateModel& model, std::span<std::uint8_t, kFileExtent> image) {
  forEachField([&](const FieldRef& field) {
    for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
      const std::size_t offset = fieldOffset(field) + copy * field.entry->width;
      withFieldValue(model, field, copy, [&](const auto& value) {
        writeLittleEndian(image, offset, field.entry->width, value);
      });
    }
  });
  // The game keeps a second copy of the statistics, which a save refreshes from the first.
  for (int member = 1; member <= kPartySize; ++member) {
    const auto& stats = model.party[member].stats;
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      image[characterBlock(member) + kStatsMirrorOffset + stat] = stats[stat];
    }
  }
}

}  // namespace tarn
