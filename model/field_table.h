#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/layout.h"

// Every value the editor can change, once: where its bytes lie, what it holds, the range an edit
// may give it and the name that scripts call it by. The codec walks this table to decode and
// encode, the editors take their limits from it, and the batch commands their names.
namespace tarn {

// How people read a value: a plain number, an item of the catalogue, or a skill's level (stored
// as the level less one, shown and typed as the level) or experience.
enum class FieldKind { number, item, level, experience };

// What a field belongs to, which says how many there are of it and where its bytes start: the
// work RAM itself, an inventory slot, a member's character block, or a member's skill entry.
enum class FieldScope { workRam, inventorySlot, member, weaponSkill, magicSkill };

// Which value of the model a field is, for the one place that maps the table onto the model.
enum class FieldValue {
  gold,
  inventory,
  hp,
  mp,
  stat,
  equipment,
  weaponLevel,
  weaponExperience,
  magicLevel,
  magicExperience
};

// The values an edit may set, both ends included, and the line the editor shows about them.
struct FieldLimits {
  int lowest;
  int highest;
  std::string_view label;
};

struct FieldEntry {
  std::string_view name;  // a part of the field's full name, see fieldName
  FieldScope scope;
  FieldKind kind;
  FieldValue value;
  std::size_t element;  // into the model's array of stats or equipment
  std::size_t offset;   // from the start of the work RAM, the slot list, the block or the entry
  std::size_t width;    // bytes of one value
  std::size_t copies;   // values side by side that an edit sets alike (maximum and current)
  FieldLimits limits;
};

// clang-format off
constexpr FieldLimits kGoldLimits  = {1, 9'999'999, "The MAX $ is  9,999,999"};
constexpr FieldLimits kItemLimits  = {0, 191,       ""};  // 0 is the empty slot
constexpr FieldLimits kHpLimits    = {1, 9999,      "limit 9999"};
constexpr FieldLimits kMpLimits    = {1, 999,       "limit 999"};
constexpr FieldLimits kStatLimits  = {1, 99,        "limit 99"};
constexpr FieldLimits kSkillLimits = {1, 99,        "limit 99"};

namespace fields {
using enum FieldScope;
using enum FieldKind;
using enum FieldValue;
using namespace layout;

constexpr FieldEntry kTable[] = {
    // name           scope          kind        value             el offset                  width       copies       limits
    {"gold",          workRam,       number,     gold,              0, kGoldOffset,           kGoldWidth, 1,           kGoldLimits},
    {"inventory",     inventorySlot, item,       inventory,         0, kInventoryOffset,      1,          1,           kItemLimits},
    {"hp",            member,        number,     hp,                0, kHpOffset,             kWordWidth, kPointWords, kHpLimits},
    {"mp",            member,        number,     mp,                0, kMpOffset,             kWordWidth, kPointWords, kMpLimits},
    {"strength",      member,        number,     stat,              0, kStatsOffset + 0,      1,          1,           kStatLimits},
    {"agility",       member,        number,     stat,              1, kStatsOffset + 1,      1,          1,           kStatLimits},
    {"vitality",      member,        number,     stat,              2, kStatsOffset + 2,      1,          1,           kStatLimits},
    {"intelligence",  member,        number,     stat,              3, kStatsOffset + 3,      1,          1,           kStatLimits},
    {"soul",          member,        number,     stat,              4, kStatsOffset + 4,      1,          1,           kStatLimits},
    {"magic_power",   member,        number,     stat,              5, kStatsOffset + 5,      1,          1,           kStatLimits},
    {"head",          member,        item,       equipment,         0, kEquipmentOffset + 0,  1,          1,           kItemLimits},
    {"body",          member,        item,       equipment,         1, kEquipmentOffset + 1,  1,          1,           kItemLimits},
    {"arms",          member,        item,       equipment,         2, kEquipmentOffset + 2,  1,          1,           kItemLimits},
    {"right_hand",    member,        item,       equipment,         3, kEquipmentOffset + 3,  1,          1,           kItemLimits},
    {"left_hand",     member,        item,       equipment,         4, kEquipmentOffset + 4,  1,          1,           kItemLimits},
    {"item1",         member,        item,       equipment,         5, kEquipmentOffset + 5,  1,          1,           kItemLimits},
    {"item2",         member,        item,       equipment,         6, kEquipmentOffset + 6,  1,          1,           kItemLimits},
    {"level",         weaponSkill,   level,      weaponLevel,       0, 0,                     1,          1,           kSkillLimits},
    {"experience",    weaponSkill,   experience, weaponExperience,  0, 1,                     1,          1,           kSkillLimits},
    {"level",         magicSkill,    level,      magicLevel,        0, 0,                     1,          1,           kSkillLimits},
    {"experience",    magicSkill,    experience, magicExperience,   0, 1,                     1,          1,           kSkillLimits},
};

// The weapon types in the order of their entries, as scripts name them.
constexpr std::string_view kWeaponTypeNames[kWeaponSkillCount] = {
    "hands", "shield", "knife", "club", "spear", "sword", "axe", "bow",
};
}  // namespace fields
// clang-format on

using fields::kTable;

// The entry of a value of the model (of its `element`: which statistic or equipment slot), for
// the editors that take its limits and write through it.
constexpr const FieldEntry& fieldEntry(FieldValue value, std::size_t element = 0) {
  for (const FieldEntry& entry : kTable) {
    if (entry.value == value && entry.element == element) {
      return entry;
    }
  }
  return kTable[0];  // not reached: every FieldValue has an entry
}

// How many of a field there are per member or in all (inventory slots, skills of a member).
constexpr int instancesOf(FieldScope scope) {
  switch (scope) {
    case FieldScope::inventorySlot:
      return layout::kInventorySlots;
    case FieldScope::weaponSkill:
      return layout::kWeaponSkillCount;
    case FieldScope::magicSkill:
      return layout::kMagicSkillCount;
    default:
      return 1;
  }
}

constexpr bool isPerMember(FieldScope scope) {
  return scope != FieldScope::workRam && scope != FieldScope::inventorySlot;
}

// One value in the work RAM: a field of the table for a member (1 to 4, or 0 when it has none)
// and an index (the slot or skill, from 1; 1 when there is one of it).
struct FieldRef {
  const FieldEntry* entry;
  int member;
  int index;
};

// The work-RAM offset of the first byte of a field's first copy.
constexpr std::size_t fieldOffset(const FieldRef& field) {
  using namespace layout;
  const auto index = static_cast<std::size_t>(field.index - 1);
  switch (field.entry->scope) {
    case FieldScope::workRam:
      return field.entry->offset;
    case FieldScope::inventorySlot:
      return field.entry->offset + index;
    case FieldScope::member:
      return characterBlock(field.member) + field.entry->offset;
    case FieldScope::weaponSkill:
      return skillBlock(field.member) + kWeaponSkillsOffset + kSkillEntryWidth * index +
             field.entry->offset;
    case FieldScope::magicSkill:
      return skillBlock(field.member) + kMagicSkillsOffset + kSkillEntryWidth * index +
             field.entry->offset;
  }
  return 0;
}

// Calls visit(FieldRef) for every value of the work RAM, in the order of the table, each member's
// fields member by member.
template <typename Visit>
constexpr void forEachField(Visit visit) {
  for (const FieldEntry& entry : kTable) {
    const int members = isPerMember(entry.scope) ? layout::kPartySize : 1;
    for (int member = 1; member <= members; ++member) {
      for (int index = 1; index <= instancesOf(entry.scope); ++index) {
        visit(FieldRef{&entry, isPerMember(entry.scope) ? member : 0, index});
      }
    }
  }
}

// The name scripts use: "gold", "inventory.K", "party.N.hp", "party.N.weapon.T.level",
// "party.N.spell.S.experience".
std::string fieldName(const FieldRef& field);

// The names of `fields`, in their order.
std::vector<std::string> fieldNames(const std::vector<FieldRef>& fields);

}  // namespace tarn
