#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarn {

// The game stores every item as one byte.
using ItemId = std::uint8_t;

// The catalogue names ids 1 to 191; every other byte has no entry.
constexpr ItemId kFirstItemId = 1;
constexpr ItemId kLastItemId = 191;

// Every slot label has this width, so labels printed over each other need no erasing.
constexpr std::size_t kShortNameLength = 16;

// The longest full text, an equipment name with its attack and defence columns.
constexpr std::size_t kLongestFullNameLength = 27;

struct ItemEntry {
  std::string fullName;   // 16 to 27 characters; equipment ends in its A and D columns
  std::string shortName;  // the first kShortNameLength characters of fullName
};

// The built-in item texts, filled once at start-up and read-only afterwards.
struct ItemCatalogue {
  std::array<ItemEntry, kLastItemId> entries;  // entries[0] holds id 1
};

ItemCatalogue fillItemCatalogue();

// For ids kFirstItemId to kLastItemId only.
const std::string& fullName(const ItemCatalogue& catalogue, ItemId id);
const std::string& shortName(const ItemCatalogue& catalogue, ItemId id);

// What a slot holding `id` shows: the short name for ids 1 to 191, otherwise the one character
// whose code is the id (byte 0 included), drawn as that code's glyph.
std::string slotLabel(const ItemCatalogue& catalogue, ItemId id);

}  // namespace tarn
