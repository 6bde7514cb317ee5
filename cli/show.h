#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/item_catalogue.h"
#include "live/emulator_commands.h"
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

// The values of an object in show --json's whole shape (what show printed of one game) taken into
// `model`: a field whose value there differs from the model's gets it in every copy, so that the
// copies show leaves out (the current hit and magic points) stay the model's where it agrees.
// Every value must stand where show puts it, as show prints it (an item as {"id", ...}), within
// what its bytes hold, and "format" must be a text. Returns the line that refuses the object,
// naming the first value that is not so, or nothing; `model` is then whole only when nothing.
// A "session" in the object must be as sessionJson makes it.
std::string readShowJson(const nlohmann::ordered_json& object, SaveStateModel& model);

// What show --json of the running game adds under "session": what tells this session of the game
// from another, as the emulator told it at the read: {"status"} (RetroArch's content and
// checksum; FCEUX's script: its count of loads and power cycles and the mark of its start) and,
// from the script, "frame".
nlohmann::ordered_json sessionJson(const EmulatorStatus& status);
// The status that an object of show --json holds under "session", if it holds one as
// sessionJson makes it.
std::optional<EmulatorStatus> readSessionJson(const nlohmann::ordered_json& object);

}  // namespace tarn
