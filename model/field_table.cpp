/*
 * Builds the dotted names of fields from a table entry's own name plus the member and index of the
 * reference.
 */
#include "model/field_table.h"

namespace tarn {

std::string fieldName(const FieldRef& field) {
  const FieldEntry& entry = *field.entry;
  // Gold and inventory fields carry member 0, so their cases leave this prefix out.
  const std::string member = "party." + std::to_string(field.member) + ".";
  switch (entry.scope) {
    case FieldScope::workRam:
      return std::string(entry.name);
    case FieldScope::inventorySlot:
      return std::string(entry.name) + "." + std::to_string(field.index);
    case FieldScope::member:
      return member + std::string(entry.name);
    case FieldScope::weaponSkill:
      // The index counts from 1, the array from 0: index 6 reads element 5, giving
      // "party.2.weapon.sword.level" for member 2.
      return member + "weapon." + std::string(fields::kWeaponTypeNames[field.index - 1]) + "." +
             std::string(entry.name);
    case FieldScope::magicSkill:
      return member + "spell." + std::to_string(field.index) + "." + std::string(entry.name);
  }
  return {};
}

std::vector<std::string> fieldNames(const std::vector<FieldRef>& fields) {
  std::vector<std::string> names;
  for (const FieldRef& field : fields) {
    names.push_back(fieldName(field));
  }
  return names;
}

}  // namespace tarn
