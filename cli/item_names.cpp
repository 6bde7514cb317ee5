/*
 * Turns item ids into display names and typed names into ids. Both sides of a name comparison go
 * through `comparable`, so case and punctuation never decide a match. A lookup gives an id only
 * when exactly one catalogue name fits. Otherwise it builds a refusal that lists candidates with
 * their ids, ranked by edit distance when nothing matched.
 */
#include "cli/item_names.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

#include "cli/near_names.h"
#include "text/name_list.h"

namespace tarn {
namespace {

// Letters and digits in lower case; every run of anything else is one blank, none at the ends.
std::string comparable(std::string_view name) {
  std::string out;
  bool gap = false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned byte keeps isalnum defined for negative chars, and the 0x80 limit makes bytes
    // outside ASCII count as gaps whatever the locale.
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      if (gap && !out.empty()) {
        // The blank waits until another letter or digit arrives, so " Iron--Axe! " becomes "iron
        // axe" with nothing at the ends.
        out += ' ';
      }
      gap = false;
      out += static_cast<char>(std::tolower(byte));
    } else {
      gap = true;
    }
  }
  return out;
}

std::string namedWithId(const ItemCatalogue& catalogue, ItemId id) {
  // Dereferenced without a check, so `id` must be 0 or lie from kFirstItemId to kLastItemId; the
  // ids passed here come from loops over that range.
  return *itemName(catalogue, id) + " (" + std::to_string(id) + ")";
}

std::string listed(const ItemCatalogue& catalogue, const std::vector<ItemId>& ids) {
  std::vector<std::string> names;
  for (const ItemId id : ids) {
    names.push_back(namedWithId(catalogue, id));
  }
  return listOfNames(names);
}

// The ids whose names lie closest to `wanted`, nearest first, ties by id. Names that hold the
// typed text ("diamond" in "diamond armor") come before the others.
std::vector<ItemId> closestItems(const ItemCatalogue& catalogue, const std::string& wanted) {
  std::vector<std::tuple<bool, std::size_t, ItemId>> ranked;
  for (int id = kFirstItemId; id <= kLastItemId; ++id) {
    const std::string name = comparable(shortName(catalogue, static_cast<ItemId>(id)));
    if (!name.empty()) {
      // false sorts before true, so names that hold the text lead. An empty `wanted` is held by
      // every name at a distance equal to the name's length, so the shortest names win.
      ranked.emplace_back(name.find(wanted) == std::string::npos, editDistance(wanted, name),
                          static_cast<ItemId>(id));
    }
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<ItemId> ids;
  for (std::size_t i = 0; i < ranked.size() && i < kSuggestions; ++i) {
    ids.push_back(std::get<2>(ranked[i]));
  }
  return ids;
}

}  // namespace

std::optional<std::string> itemName(const ItemCatalogue& catalogue, ItemId id) {
  if (id == 0) {
    return "empty";
  }
  if (id < kFirstItemId || id > kLastItemId) {
    return std::nullopt;
  }
  std::string name = shortName(catalogue, id);
  // For a name of blanks only, npos + 1 wraps to 0 and the whole name is erased: the result is an
  // empty string, not nullopt.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

ItemLookup findItemByName(const ItemCatalogue& catalogue, std::string_view text) {
  ItemLookup lookup;
  const std::string wanted = comparable(text);
  if (wanted == "empty") {
    lookup.id = 0;
    return lookup;
  }
  std::vector<ItemId> matches;
  for (int id = kFirstItemId; id <= kLastItemId; ++id) {
    // Without the empty test, text such as "--" would match every item whose name has no letters
    // or digits.
    if (!wanted.empty() && comparable(shortName(catalogue, static_cast<ItemId>(id))) == wanted) {
      matches.push_back(static_cast<ItemId>(id));
    }
  }
  if (matches.size() == 1) {
    lookup.id = matches.front();
  } else if (matches.size() > 1) {
    lookup.refusal =
        "more than one item has that name: " + listed(catalogue, matches) + "; give the id";
  } else {
    lookup.refusal = "no item has that name; the closest are " +
                     listed(catalogue, closestItems(catalogue, wanted));
  }
  return lookup;
}

bool itemHasName(const ItemCatalogue& catalogue, unsigned id, std::string_view text) {
  // Tested on the full unsigned value, before the cast to ItemId could shorten it into a valid id.
  if (id > kLastItemId) {
    return false;
  }
  const std::optional<std::string> name = itemName(catalogue, static_cast<ItemId>(id));
  return name && comparable(*name) == comparable(text);
}

}  // namespace tarn
