#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "catalogue/item_catalogue.h"
#include "model/save_state_model.h"

namespace tarn {

// Every value the editor can change, for people: the party member by member under their names,
// items with their names, weapon skills by type, each value under its batch name (the last parts
// of it within a member) and levels as the screens show them.
std::string showText(const SaveStateModel& model, const ItemCatalogue& catalogue,
                     std::string_view format);

// The same for programs: {"format", "gold", "inventory": [32 x {"id", "name"}], "party": [4 x
// {"name", "hp", "mp", the six stats, the seven equipment items, "weapon": {T: {"level",
// "experience"}}, "spell": [16 x {"level", "experience"}]}]}. Keys are the parts of the batch
// names, so every value's key path spells its name for `set`.
nlohmann::ordered_json showJson(const SaveStateModel& model, const ItemCatalogue& catalogue,
                                std::string_view format);

}  // namespace tarn
