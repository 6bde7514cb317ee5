#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/item_catalogue.h"

namespace tarn {

// The name a batch command gives an item: the catalogue's short name without its trailing
// blanks, "empty" for the empty slot (id 0, which `set` takes by that word), and nothing for a
// byte the catalogue does not name.
std::optional<std::string> itemName(const ItemCatalogue& catalogue, ItemId id);

// An item a user named: its id, or why none could be chosen.
struct ItemLookup {
  std::optional<ItemId> id;
  std::string refusal;  // empty when `id` is set
};

// Finds an item by name as `set` takes it: `empty`, or a name compared on its letters and digits
// without case, every run of other characters counting as one blank. A name that fits no item,
// or more than one, is refused with the closest names and their ids.
ItemLookup findItemByName(const ItemCatalogue& catalogue, std::string_view text);

// True when `text` names the item `id` as findItemByName compares names ("empty" for id 0).
bool itemHasName(const ItemCatalogue& catalogue, unsigned id, std::string_view text);

}  // namespace tarn
