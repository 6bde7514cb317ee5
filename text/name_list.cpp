/*
 * Joins names in their given order into one string; no names give an empty string.
 */
#include "text/name_list.h"

namespace tarn {

std::string listOfNames(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    list += (list.empty() ? "" : ", ") + name;
  }
  return list;
}

}  // namespace tarn
