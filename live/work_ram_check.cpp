/*
 * Decodes the image into a model, holds every field against the table's limits, then compares raw
 * statistics with their mirror. The first failure fills `refusal`; while it is empty the checks go
 * on, and empty at the end means a pass. The mirror check needs the image itself, since the read
 * order leaves those bytes out.
 */
#include "live/work_ram_check.h"

#include <cstddef>
#include <memory>

#include "model/field_table.h"
#include "model/field_values.h"
#include "model/save_state_codec.h"

namespace tarn {

std::string workRamRefusal(std::span<const std::uint8_t, layout::kFileExtent> image) {
  using namespace layout;
  auto model = std::make_unique<SaveStateModel>();
  decodeSaveState(image, *model);
  std::string refusal;
  // forEachField cannot be stopped early, so after a failure the remaining visits run with their
  // copy loop skipped.
  forEachField([&](const FieldRef& field) {
    for (std::size_t copy = 0; copy < field.entry->copies && refusal.empty(); ++copy) {
      std::uint32_t stored = 0;
      withFieldValue(*model, field, copy, [&](const auto& value) { stored = value; });
      const FieldLimits& limits = field.entry->limits;
      // Limits are in shown units: a level byte of 98 shows as 99 and passes, 99 shows as 100 and
      // is refused.
      const long shown = shownFromStored(*field.entry, stored);
      // The leader's maximum points and statistics; spent points and skills may well be 0.
      const bool mustBeSet = field.member == 1 && copy == 0 &&
                             field.entry->scope == FieldScope::member &&
                             field.entry->kind == FieldKind::number;
      if (shown > limits.highest) {
        refusal = fieldName(field) + " " + std::to_string(shown) + " is over " +
                  std::to_string(limits.highest);
      } else if (mustBeSet && shown < limits.lowest) {
        refusal = fieldName(field) + " " + std::to_string(shown) + " is under " +
                  std::to_string(limits.lowest);
      }
    }
  });
  for (int member = 1; member <= kPartySize && refusal.empty(); ++member) {
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      // For member 1 this compares 0x110 to 0x115 with 0x120 to 0x125.
      if (image[characterBlock(member) + kStatsOffset + stat] !=
          image[characterBlock(member) + kStatsMirrorOffset + stat]) {
        refusal = "the statistics of party member " + std::to_string(member) +
                  " differ from their mirror copy";
        break;
      }
    }
  }
  return refusal;
}

}  // namespace tarn
