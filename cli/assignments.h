#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/item_catalogue.h"
#include "model/field_table.h"

namespace tarn {

// The field a batch name ("gold", "party.2.weapon.sword.level", ...) stands for, if any.
std::optional<FieldRef> findField(std::string_view name);

// One checked NAME=VALUE of `set`: the field and the value to store in it.
struct Assignment {
  FieldRef field;
  std::uint32_t stored;
};

// Reads and checks every "NAME=VALUE" against the field table's limits, the same that bind the
// editors; a level is given as the screens show it. Returns nothing when all are good, else one
// line that names the first bad assignment and says what is wrong with it; `assignments` then
// holds the ones before it.
std::string readAssignments(const ItemCatalogue& catalogue, std::span<const std::string> texts,
                            std::vector<Assignment>& assignments);

}  // namespace tarn
