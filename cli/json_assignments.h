#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catalogue/item_catalogue.h"

namespace tarn {

// Reads any part of an object in show --json's shape into the NAME=VALUE texts that `set` takes,
// for readAssignments: a value's key path spells its name (an array's first element is 1), and
// an item is {"id", "name"}, either alone, or an id or a name. `current` is show --json of the
// file: a value that it already holds, and null, leave the value as it is (so that the whole
// of show's output goes back unchanged, values beyond the editor's limits included); "format",
// "path" and the members' names cannot be changed. Returns nothing when the object is good, else
// one line that names the first value refused.
std::string readJsonAssignments(const ItemCatalogue& catalogue,
                                const nlohmann::ordered_json& object,
                                const nlohmann::ordered_json& current,
                                std::vector<std::string>& texts);

}  // namespace tarn
