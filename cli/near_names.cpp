/*
 * Ranks the field table's names by closeness to an unknown one and words the refusal that suggests
 * them.
 */
#include "cli/near_names.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "model/field_table.h"
#include "text/name_list.h"

namespace tarn {

std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table: after pass i, row[j] is the distance from the first i
  // characters of `a` to the first j of `b`. For "ab" and "b" it goes 0 1, then 1 1, then 2 1, so
  // the result is 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, as the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> closestValueNames(std::string_view wanted) {
  std::vector<std::tuple<bool, std::size_t, std::size_t, std::string>> ranked;
  forEachField([&](const FieldRef& field) {
    std::string name = fieldName(field);
    const bool holdsIt = !wanted.empty() && name.find(wanted) != std::string::npos;
    // The count so far is the name's place in the table, so ties keep the table's order.
    ranked.emplace_back(!holdsIt, editDistance(wanted, name), ranked.size(), std::move(name));
  });
  std::sort(ranked.begin(), ranked.end());
  std::vector<std::string> names;
  auto rank = [](const auto& entry) { return std::pair(std::get<0>(entry), std::get<1>(entry)); };
  for (const auto& entry : ranked) {
    // Stops at the first name that ranks worse than the best: distances 1, 1, 2 give two names,
    // not three.
    if (names.size() == kSuggestions || rank(entry) != rank(ranked.front())) {
      break;
    }
    names.push_back(std::get<3>(entry));
  }
  return names;
}

std::string unknownValueName(std::string_view name) {
  const std::vector<std::string> closest = closestValueNames(name);
  return "no value is called " + std::string(name) + "; the closest " +
         (closest.size() == 1 ? "is " : "are ") + listOfNames(closest) +
         " (tarn --help lists the names)";
}

}  // namespace tarn
