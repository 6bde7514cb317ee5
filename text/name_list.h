#pragma once

#include <string>
#include <vector>

namespace tarn {

// "gold, party.1.strength": names one after another for a message, joined by ", ".
std::string listOfNames(const std::vector<std::string>& names);

}  // namespace tarn
