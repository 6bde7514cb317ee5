#pragma once

#include <cstddef>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// set --json's input is bounded, so that no input runs the program out of memory or stack: a save
// state's show --json is about 12 KB and 5 levels deep.
inline constexpr std::size_t kMostJsonBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMostJsonDepth = 64;

// The object's source that stands for standard input.
inline constexpr std::string_view kJsonFromInput = "-";

// set --json's object: parsed from `source`, or from `in` for kJsonFromInput. Returns the line
// that refuses it (for "tarn: set --json: LINE"), or nothing.
std::string readJsonSource(const std::string& source, std::istream& in,
                           nlohmann::ordered_json& object);

// Reads `in` into `text`, at most kMostJsonBytes of it (one byte more shows that there is more,
// and nothing beyond it is read). Returns the line that refuses it, or nothing.
std::string readJsonInput(std::istream& in, std::string& text);

// Parses `text` into `object`: at most kMostJsonBytes, nested at most kMostJsonDepth deep, every
// number within a double's range. Returns the line that refuses it (naming the value whose number
// is out of range), or nothing.
std::string parseJsonInput(std::string_view text, nlohmann::ordered_json& object);

// What show --json printed: the object of one game, or of many games one a line (each with its
// "path"), each parsed as parseJsonInput does. Returns the line that refuses it (naming the line
// of many), or nothing.
std::string parseJsonObjects(std::string_view text, std::vector<nlohmann::ordered_json>& objects);

}  // namespace tarn
