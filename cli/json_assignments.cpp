/*
 * Turns a JSON object into NAME=VALUE texts by walking it side by side with the JSON of the values
 * now held. Each step down extends the dotted name and moves to the matching part of the current
 * values, so a leaf is compared with its own counterpart. Only differing leaves become texts, and
 * the first refusal unwinds the whole walk. Limits are not checked here: the texts still have to
 * go through readAssignments.
 */
#include "cli/json_assignments.h"

#include "cli/assignments.h"
#include "cli/item_names.h"
#include "cli/near_names.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// A null that lookups can return by reference when nothing is there. Null also means "leave as it
// is", so a missing part and an explicit null act alike.
const Json kAbsent;

// A value as `set` would be given it on the command line.
std::string valueText(const Json& value) {
  // dump() would keep a string's JSON quotes, so strings are taken raw: "empty" gives empty, and 7
  // gives 7.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

const Json& memberOf(const Json& object, const std::string& key) {
  if (object.is_object()) {
    const auto found = object.find(key);
    return found == object.end() ? kAbsent : *found;
  }
  return kAbsent;
}

// `index` counts from 0, while the names built from it count from 1.
const Json& elementOf(const Json& array, std::size_t index) {
  return array.is_array() && index < array.size() ? array[index] : kAbsent;
}

// Keeps references only, so the catalogue and the texts must outlive it.
class Reader {
 public:
  Reader(const ItemCatalogue& catalogue, std::vector<std::string>& texts)
      : catalogue_(catalogue), texts_(texts) {}

  std::string read(const std::string& name, const Json& value, const Json& current) {
    // Must come before the field lookup: an unchanged value then never becomes a text, even one
    // that the limits would refuse. Objects whose members stand in another order compare unequal
    // here and are settled member by member below.
    if (value.is_null() || value == current) {
      return {};
    }
    // Fields are tried before containers because an item field may itself be an object.
    if (const std::optional<FieldRef> field = findField(name)) {
      return readField(name, *field, value, current);
    }
    if (value.is_object()) {
      for (const auto& [key, part] : value.items()) {
        if (isTold(name, key)) {
          continue;
        }
        if (isFixed(name, key)) {
          if (!part.is_null() && part != memberOf(current, key)) {
            return partName(name, key) + ": cannot be changed (it is " +
                   valueText(memberOf(current, key)) + ")";
          }
        } else if (std::string refusal = read(partName(name, key), part, memberOf(current, key));
                   !refusal.empty()) {
          return refusal;
        }
      }
      return {};
    }
    if (value.is_array()) {
      for (std::size_t index = 0; index < value.size(); ++index) {
        // Element 1 of "party" becomes "party.2".
        if (std::string refusal = read(name + "." + std::to_string(index + 1), value[index],
                                       elementOf(current, index));
            !refusal.empty()) {
          return refusal;
        }
      }
      return {};
    }
    return name + ": " + unknownValueName(name);
  }

 private:
  static std::string partName(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
  }

  // What show --json tells of the running game at its read, its session, which is no value of the
  // game: set --json --base holds it against the session it reads.
  static bool isTold(const std::string& parent, const std::string& key) {
    return parent.empty() && key == "session";
  }

  // What show --json gives that no edit changes: the kind of file, its path (show of many
  // files), and a member's name.
  static bool isFixed(const std::string& parent, const std::string& key) {
    // The ".hp" lookup tells a party member from deeper groups: for "party.2" it tries
    // "party.2.hp".
    return (parent.empty() && (key == "format" || key == "path")) ||
           (key == "name" && parent.starts_with("party.") && findField(parent + ".hp"));
  }

  std::string readField(const std::string& name, const FieldRef& field, const Json& value,
                        const Json& current) {
    const bool item = field.entry->kind == FieldKind::item;
    if (item && value.is_object()) {
      return readItem(name, value, current);
    }
    if (value.is_structured()) {
      return name + ": " + (item ? "not an item" : "not a whole number");
    }
    // The current item is an object, so a bare id equal to its id was not caught by the comparison
    // in read.
    if (item && current.is_object() && value == memberOf(current, "id")) {
      return {};
    }
    texts_.push_back(name + "=" + valueText(value));
    return {};
  }

  // {"id", "name"}: the id, checked against the name when both are given, or the name alone.
  std::string readItem(const std::string& name, const Json& item, const Json& current) {
    for (const auto& [key, part] : item.items()) {
      if (key != "id" && key != "name") {
        return name + ": an item is {\"id\", \"name\"}, not also \"" + key + "\"";
      }
    }
    const Json& id = memberOf(item, "id");
    const Json& itemName = memberOf(item, "name");
    // Runs before the unchanged test, so a wrong name is refused even beside the current id.
    if (id.is_number_unsigned() && itemName.is_string() &&
        !itemHasName(catalogue_, id.get<unsigned>(), itemName.get<std::string>())) {
      return name + ": the item " + id.dump() + " is not called " + itemName.get<std::string>() +
             "; give the id or the name alone";
    }
    // The id wins when both are given; a null id counts as not given.
    const Json& given = id.is_null() ? itemName : id;
    if (given.is_null() || given == memberOf(current, id.is_null() ? "name" : "id")) {
      return {};
    }
    texts_.push_back(name + "=" + valueText(given));
    return {};
  }

  const ItemCatalogue& catalogue_;
  std::vector<std::string>& texts_;
};

}  // namespace

std::string readJsonAssignments(const ItemCatalogue& catalogue, const Json& object,
                                const Json& current, std::vector<std::string>& texts) {
  if (!object.is_object()) {
    return std::string("set --json takes an object in the shape of show --json, not ") +
           object.type_name();
  }
  // The empty root name makes top-level keys stand without a leading dot. On a refusal, `texts`
  // keeps what was added before it.
  return Reader(catalogue, texts).read("", object, current);
}

}  // namespace tarn
