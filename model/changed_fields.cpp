/*
 * Merges edits three ways: starts from a copy of `fresh`, finds each field where `edited` and
 * `stored` differ, and overwrites only those. An edit put back to its stored value therefore
 * counts as no change.
 */
#include "model/changed_fields.h"

#include <cstddef>

#include "model/field_values.h"

namespace tarn {

SaveStateModel applyChangedFields(const SaveStateModel& edited, const SaveStateModel& stored,
                                  const SaveStateModel& fresh) {
  SaveStateModel merged = fresh;
  forEachField([&](const FieldRef& field) {
    // A field is changed as a whole: an edit sets every copy (maximum and current) alike.
    bool changed = false;
    for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
      std::uint32_t before = 0;
      std::uint32_t after = 0;
      withFieldValue(stored, field, copy, [&](const auto& value) { before = value; });
      withFieldValue(edited, field, copy, [&](const auto& value) { after = value; });
      changed = changed || before != after;
    }
    if (changed) {
      // One differing copy replaces both: hp stored as 412/398 and edited to 412/412 overwrites a
      // fresh 412/350 with 412/412.
      for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
        withFieldValue(edited, field, copy, [&](const auto& value) {
          withFieldValue(merged, field, copy, [&](auto& into) { into = value; });
        });
      }
    }
  });
  return merged;
}

}  // namespace tarn
