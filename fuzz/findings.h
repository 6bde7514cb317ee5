#pragma once

#include <string>
#include <string_view>

namespace tarn::fuzz {

// What a fuzz target found wrong in one run: one line per broken invariant.
struct Findings {
  std::string text;

  void add(const std::string& line) { text += line + '\n'; }
};

inline std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace tarn::fuzz
