#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "cli/batch.h"

// The batch commands over many games in one run (a folder's glob of files): each game as the
// command does it alone (batch.h), one after the other.
namespace tarn {

// Makes the game of one of the command's names when its turn comes (the file game of a path, or
// the running game), so that one game at a time is held.
using GameOf = std::function<std::unique_ptr<EditedGame>(const std::string& name)>;

// `tarn show [--json] FILE...`: one block a game; with more than one, the text under
// "==> PATH <==" and each JSON object on one line with "path" first (JSON Lines). A game that
// fails is named on `errors` and the others go on; 1 when any failed.
int runShowGames(std::span<const std::string> names, const GameOf& gameOf, bool json,
                 std::ostream& out, std::ostream& errors);

// `tarn set FILE... NAME=VALUE...`: the same assignments into each game, each all or nothing;
// assignments that are refused touch no game. A game that fails is named on `errors` and the
// others go on; 1 when any failed.
int runSetGames(std::span<const std::string> names, const GameOf& gameOf,
                std::span<const std::string> assignments, std::ostream& errors);

// `tarn set --json FILE... [JSON|-] [--base BASE]`: the same with one object, read once from
// `source` or `in` (json_input.h); an object refused is bad usage and touches no game. `base`,
// the text of --base, is what show --json printed of the games when the player read them (one
// object, or one a line with its "path"): each game is saved by the save rule from its own
// object (runSetJson), the one with its name as "path" or the only one, without a "path", of a
// single game. A base not in show --json's shape is bad usage; a game that has none in it is
// refused.
int runSetJsonGames(std::span<const std::string> names, const GameOf& gameOf,
                    const std::string& source, std::istream& in, std::ostream& errors,
                    std::optional<std::string_view> base = std::nullopt);

}  // namespace tarn
