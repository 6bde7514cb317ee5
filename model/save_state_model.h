#pragma once

#include <array>
#include <cstdint>

#include "catalogue/item_catalogue.h"
#include "model/layout.h"

namespace tarn {

// An array indexed from 1 to kCount, as the screens number inventory slots, party members and
// skills.
template <typename T, int kCount>
struct OneBased {
  std::array<T, kCount> items{};

  T& operator[](int index) { return items[static_cast<std::size_t>(index - 1)]; }
  const T& operator[](int index) const { return items[static_cast<std::size_t>(index - 1)]; }
  friend bool operator==(const OneBased&, const OneBased&) = default;
};

enum class PartyMember { frionel = 1, maria = 2, guy = 3, fourth = 4 };

struct SkillEntry {
  std::uint8_t level = 0;  // the level less one: screens show level + 1
  std::uint8_t experience = 0;
  friend bool operator==(const SkillEntry&, const SkillEntry&) = default;
};

struct CharacterRecord {
  // Index 0 of each pair is what the stats screen shows ("Max HP", "Max MP"); an edit sets both.
  std::array<std::uint16_t, layout::kPointWords> hp{};
  std::array<std::uint16_t, layout::kPointWords> mp{};
  std::array<std::uint8_t, layout::kStatCount> stats{};     // "Strength" to "MagicPower"
  std::array<ItemId, layout::kEquipmentSlots> equipment{};  // "Head" to "Item 2"
  OneBased<SkillEntry, layout::kWeaponSkillCount> weaponSkills;
  OneBased<SkillEntry, layout::kMagicSkillCount> magicSkills;
  friend bool operator==(const CharacterRecord&, const CharacterRecord&) = default;
};

// The one save state of the run. Every number holds exactly the value of its bytes at the last
// load unless an editor has changed it since; nothing is clamped or derived from screen texts.
struct SaveStateModel {
  std::uint32_t gold = 0;  // 24 bits
  OneBased<ItemId, layout::kInventorySlots> inventory;
  OneBased<CharacterRecord, layout::kPartySize> party;  // indexed by PartyMember
  friend bool operator==(const SaveStateModel&, const SaveStateModel&) = default;
};

}  // namespace tarn
