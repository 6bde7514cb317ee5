#include "cli/many_files.h"

#include <vector>

#include "cli/assignments.h"
#include "cli/json_input.h"

namespace tarn {
namespace {

// Runs `one` on the game of each name; the worst status of them.
template <typename One>
int eachGame(std::span<const std::string> names, const GameOf& gameOf, One one) {
  int status = kBatchDone;
  for (const std::string& name : names) {
    if (one(*gameOf(name)) != kBatchDone) {
      status = kBatchRefused;
    }
  }
  return status;
}

}  // namespace

int runShowGames(std::span<const std::string> names, const GameOf& gameOf, bool json,
                 std::ostream& out, std::ostream& errors) {
  ShowForm form{.json = json, .oneOfMany = names.size() > 1};
  return eachGame(names, gameOf, [&](EditedGame& game) {
    const int status = runShow(game, form, out, errors);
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
                    const std::string& source, std::istream& in, std::ostream& errors) {
  nlohmann::ordered_json object;
  if (const std::string refusal = readJsonSource(source, in, object); !refusal.empty()) {
    errors << "tarn: set --json: " << refusal << "\n";
    return kBatchUsage;
  }
  return eachGame(names, gameOf,
                  [&](EditedGame& game) { return runSetJson(game, object, errors); });
}

}  // namespace tarn
