#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/field_table.h"
#include "model/save_state_model.h"

// The one place that maps the field table onto the members of SaveStateModel.
namespace tarn {

// Calls use(value) with the model's value of one copy of a field; the value is const when the
// model is. Model is SaveStateModel, const or not.
template <typename Model, typename Use>
void withFieldValue(Model& model, const FieldRef& field, std::size_t copy, Use use) {
  if (field.entry->value == FieldValue::gold) {
    use(model.gold);
    return;
  }
  if (field.entry->value == FieldValue::inventory) {
    use(model.inventory[field.index]);
    return;
  }
  auto& record = model.party[field.member];
  const std::size_t element = field.entry->element;
  switch (field.entry->value) {
    case FieldValue::hp:
      use(record.hp[copy]);
      break;
    case FieldValue::mp:
      use(record.mp[copy]);
      break;
    case FieldValue::stat:
      use(record.stats[element]);
      break;
    case FieldValue::equipment:
      use(record.equipment[element]);
      break;
    case FieldValue::weaponLevel:
      use(record.weaponSkills[field.index].level);
      break;
    case FieldValue::weaponExperience:
      use(record.weaponSkills[field.index].experience);
      break;
    case FieldValue::magicLevel:
      use(record.magicSkills[field.index].level);
      break;
    case FieldValue::magicExperience:
      use(record.magicSkills[field.index].experience);
      break;
    default:
      break;
  }
}

// The stored value of a field (its first copy).
inline std::uint32_t storedValue(const SaveStateModel& model, const FieldRef& field) {
  std::uint32_t stored = 0;
  withFieldValue(model, field, 0, [&](const auto& value) { stored = value; });
  return stored;
}

// Sets every copy of a field to a stored value, as an edit does.
inline void setStoredValue(SaveStateModel& model, const FieldRef& field, std::uint32_t stored) {
  for (std::size_t copy = 0; copy < field.entry->copies; ++copy) {
    withFieldValue(model, field, copy, [&](auto& value) {
      value = static_cast<std::remove_reference_t<decltype(value)>>(stored);
    });
  }
}

// A level is stored less one; everything else as it is shown.
constexpr int shownFromStored(const FieldEntry& entry, std::uint32_t stored) {
  return entry.kind == FieldKind::level ? static_cast<int>(stored) + 1 : static_cast<int>(stored);
}
constexpr std::uint32_t storedFromShown(const FieldEntry& entry, int shown) {
  return static_cast<std::uint32_t>(entry.kind == FieldKind::level ? shown - 1 : shown);
}

}  // namespace tarn
