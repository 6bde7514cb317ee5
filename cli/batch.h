#pragma once

#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "game/edited_game.h"

namespace tarn {

// The exit statuses of the batch commands.
constexpr int kBatchDone = 0;
constexpr int kBatchRefused = 1;  // a value or the game refused; nothing written
constexpr int kBatchUsage = 2;    // set --json given something that is not JSON, or too much

// How show prints a game: as text or as one JSON object, alone or as one of many (many_files.h:
// the text under "==> PATH <==", the object on one line with "path" first).
struct ShowForm {
  bool json = false;
  bool oneOfMany = false;
  bool afterABlock = false;  // the text of one of many is set apart from the block before it
};

// `tarn show SAVESTATE|--live EMULATOR [--json]`: prints every value the editor can change to
// `out`, in `form`. A game that cannot be read is one line on `errors`.
int runShow(EditedGame& game, const ShowForm& form, std::ostream& out, std::ostream& errors);

// `tarn show --live EMULATOR --watch [--json]`: prints the values, then again each time the game
// changes them (a JSON object a line with `json`), reading a few times a second, until `stop`
// says so (the program: until it is interrupted) or the game no longer answers (status 1).
int runWatch(
    EditedGame& game, bool json, std::ostream& out, std::ostream& errors,
    const std::function<bool()>& stop = [] { return false; });

// `tarn set SAVESTATE|--live EMULATOR NAME=VALUE...`: checks every assignment, then reads the
// game, sets the values and saves once by the save rule. The first bad assignment, a game that
// cannot be read or saved, fields that the other side changed too, another session of the running
// game, or fields the game put back, are one line on `errors` (status 1); a refusal before the
// write leaves the game as it was.
int runSet(EditedGame& game, std::span<const std::string> assignments, std::ostream& errors);

// `tarn set --json SAVESTATE|--live EMULATOR [JSON|-]`: the same from an object in show --json's
// shape (see readJsonAssignments; json_input.h's readJsonSource reads it), all or nothing; a
// "path" in it must be the game's own name. With `base` (--base: show --json's whole object of
// the game when the player read it, its shape checked by readShowJson) the save rule runs from
// it: what the object changes from the base is set, a field the game changed since keeps the
// game's value, one both changed is refused and named, and another session of the running game
// (many fields changed at once) too; a base of another kind of game is refused.
int runSetJson(EditedGame& game, const nlohmann::ordered_json& object, std::ostream& errors,
               const nlohmann::ordered_json* base = nullptr);

}  // namespace tarn
