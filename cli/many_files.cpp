/*
 * Runs show, set and set --json over a list of games, passing each name in turn to one shared loop
 * that makes the game, runs the single-game command on it and folds the statuses into one. What
 * the games share (assignments, the JSON object, the --base objects) is checked before that loop,
 * so a refusal there returns before a game is made. A failure inside the loop marks the run as
 * refused, but the remaining names still get their turn.
 */
#include "cli/many_files.h"

#include <memory>
#include <set>
#include <vector>

#include "cli/assignments.h"
#include "cli/json_input.h"
#include "cli/show.h"

namespace tarn {
namespace {

// Runs `one` on the game of each name; the worst status of them.
template <typename One>
int eachGame(std::span<const std::string> names, const GameOf& gameOf, One one) {
  int status = kBatchDone;
  for (const std::string& name : names) {
    // The pointer is a temporary that dies with this condition, so one game is destroyed before
    // the next is made; gameOf must not return null.
    if (one(*gameOf(name)) != kBatchDone) {
      status = kBatchRefused;
    }
  }
  return status;
}

// --base's objects, each in show --json's shape, and with many games each with its "path", once
// each. Returns the line that refuses them, or nothing.
std::string readBases(std::string_view text, std::size_t games,
                      std::vector<nlohmann::ordered_json>& bases) {
  if (std::string refusal = parseJsonObjects(text, bases); !refusal.empty()) {
    return refusal;
  }
  std::set<std::string> paths;
  for (std::size_t at = 0; at < bases.size(); ++at) {
    const std::string line = bases.size() > 1 ? "line " + std::to_string(at + 1) + ": " : "";
    // A scratch model: readShowJson checks an object by taking it into one, and only the refusal
    // matters here.
    auto shown = std::make_unique<SaveStateModel>();
    if (std::string refusal = readShowJson(bases[at], *shown); !refusal.empty()) {
      return line + refusal;
    }
    const auto path = bases[at].find("path");
    // Only a single object for a single game may lack "path"; one that is present must be a
    // string, or the get below would throw.
    if (path == bases[at].end() ? games > 1 || bases.size() > 1 : !path->is_string()) {
      return line + "no \"path\" to name its game, as show --json of many games prints it";
    }
    if (path != bases[at].end() && !paths.insert(path->get<std::string>()).second) {
      return line + path->get<std::string>() + " once more";
    }
  }
  return {};
}

// The base of the game called `name`, if `bases` hold one.
const nlohmann::ordered_json* baseOf(const std::vector<nlohmann::ordered_json>& bases,
                                     const std::string& name) {
  for (const nlohmann::ordered_json& base : bases) {
    const auto path = base.find("path");
    // An object without "path" matches whatever the name, which holds because readBases admits it
    // only for a lone game.
    if (path == base.end() || *path == name) {
      return &base;
    }
  }
  return nullptr;
}

}  // namespace

int runShowGames(std::span<const std::string> names, const GameOf& gameOf, bool json,
                 std::ostream& out, std::ostream& errors) {
  ShowForm form{.json = json, .oneOfMany = names.size() > 1};
  return eachGame(names, gameOf, [&](EditedGame& game) {
    const int status = runShow(game, form, out, errors);
    // Once set it stays set: if game 1 prints and game 2 fails, game 3 still follows a block.
    form.afterABlock = form.afterABlock || (status == kBatchDone && !json);
    return status;
  });
}

int runSetGames(std::span<const std::string> names, const GameOf& gameOf,
                std::span<const std::string> assignments, std::ostream& errors) {
  std::vector<Assignment> checked;
  if (const std::string refusal = readAssignments(fillItemCatalogue(), assignments, checked);
      !refusal.empty()) {
    errors << "tarn: " << refusal << "\n";
    return kBatchRefused;
  }
  return eachGame(names, gameOf,
                  [&](EditedGame& game) { return runSet(game, assignments, errors); });
}

int runSetJsonGames(std::span<const std::string> names, const GameOf& gameOf,
                    const std::string& source, std::istream& in, std::ostream& errors,
                    std::optional<std::string_view> base) {
  nlohmann::ordered_json object;
  if (const std::string refusal = readJsonSource(source, in, object); !refusal.empty()) {
    errors << "tarn: set --json: " << refusal << "\n";
    return kBatchUsage;
  }
  std::vector<nlohmann::ordered_json> bases;
  if (base) {
    if (const std::string refusal = readBases(*base, names.size(), bases); !refusal.empty()) {
      errors << "tarn: --base: " << refusal << "\n";
      return kBatchUsage;
    }
  }
  return eachGame(names, gameOf, [&](EditedGame& game) {
    const nlohmann::ordered_json* gameBase = base ? baseOf(bases, game.name()) : nullptr;
    // Without this check the null would reach runSetJson just as if no --base had been given.
    if (base && gameBase == nullptr) {
      errors << "tarn: " << game.name() << ": --base holds no show --json of it\n";
      return kBatchRefused;
    }
    return runSetJson(game, object, errors, gameBase);
  });
}

}  // namespace tarn
