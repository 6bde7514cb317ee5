#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The number of single-character insertions, deletions and substitutions that turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b);

// How many close names a refusal suggests.
constexpr std::size_t kSuggestions = 3;

// The names of the batch commands' values closest to `wanted`, as many as lie equally close (up
// to kSuggestions, in the field table's order): the names that hold it ("gol" in "gold") and
// among them, or among all when none does, those fewest edits away.
std::vector<std::string> closestValueNames(std::string_view wanted);

// "no value is called NAME; the closest are A, B (tarn --help lists the names)".
std::string unknownValueName(std::string_view name);

}  // namespace tarn
