#include "cli/show.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "cli/item_names.h"
#include "model/field_values.h"

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

// The members as the editor's screens name them, for members 1 to 4.
constexpr std::string_view kMemberNames[layout::kPartySize] = {
    "Frionel",
    "Maria",
    "Guy",
    "Fourth",
};

// A field's value as people and `set` read it: a number (a level as shown) or an item.
Json valueOf(const SaveStateModel& model, const ItemCatalogue& catalogue, const FieldRef& field) {
  const std::uint32_t stored = storedValue(model, field);
  if (field.entry->kind == FieldKind::item) {
    const std::optional<std::string> name = itemName(catalogue, static_cast<ItemId>(stored));
    return {{"id", stored}, {"name", name ? Json(*name) : Json(nullptr)}};
  }
  return shownFromStored(*field.entry, stored);
}

// "party.1.weapon.hands.level" as the JSON pointer "/party/0/weapon/hands/level": a number
// counts from 1 in names and from 0 in arrays.
// Made a part at a time, which spares parsing the pointer's text (a good part of a start).
Json::json_pointer pointerOf(std::string_view name) {
  Json::json_pointer pointer;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('.', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (std::isdigit(static_cast<unsigned char>(part.front())) != 0) {
      std::size_t number = 0;
      std::from_chars(part.data(), part.data() + part.size(), number);
      pointer /= number - 1;
    } else {
      pointer /= std::string(part);
    }
    start = end + 1;
  }
  return pointer;
}

// Every field with its place in the object, in the table's order: made once, since a run may show
// thousands of files.
const std::vector<std::pair<FieldRef, Json::json_pointer>>& fieldPointers() {
  static const std::vector<std::pair<FieldRef, Json::json_pointer>> pointers = [] {
    std::vector<std::pair<FieldRef, Json::json_pointer>> made;
    forEachField(
        [&](const FieldRef& field) { made.emplace_back(field, pointerOf(fieldName(field))); });
    return made;
  }();
  return pointers;
}

// The lines of the text: a name column, then the value.
constexpr int kNameColumn = 16;
constexpr int kValueWidth = 7;        // gold's 9999999; "  level" above a skill's
constexpr int kExperienceWidth = 12;  // "  experience"

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string number(const Json& value, int width) {
  std::string digits = std::to_string(value.get<long long>());
  return std::string(digits.size() < static_cast<std::size_t>(width) ? width - digits.size() : 0,
                     ' ') +
         digits;
}

std::string itemText(const Json& item) {
  return number(item["id"], kValueWidth) + "  " +
         (item["name"].is_null() ? "(no item of the catalogue)" : item["name"].get<std::string>());
}

// A value's line; a skill's is its level and experience under the heading the caller printed.
void printValue(std::ostream& out, const std::string& indent, const std::string& name,
                const Json& value) {
  out << indent << padded(name, kNameColumn - indent.size());
  if (value.is_object() && value.contains("level")) {
    out << number(value["level"], kValueWidth) << number(value["experience"], kExperienceWidth);
  } else if (value.is_object()) {
    out << itemText(value);
  } else {
    out << number(value, kValueWidth);
  }
  out << "\n";
}

// A member's skills, a line each, as the skill screens list them.
void printSkills(std::ostream& out, const std::string& name, const Json& skills) {
  out << "  " << padded(name, kNameColumn - 2) << "  level  experience\n";
  if (skills.is_array()) {
    for (std::size_t slot = 0; slot < skills.size(); ++slot) {
      printValue(out, "    ", std::to_string(slot + 1), skills[slot]);
    }
  } else {
    for (const auto& [type, skill] : skills.items()) {
      printValue(out, "    ", type, skill);
    }
  }
}

}  // namespace

Json showJson(const SaveStateModel& model, const ItemCatalogue& catalogue,
              std::string_view format) {
  Json json = {{"format", format}};
  for (int member = 1; member <= layout::kPartySize; ++member) {
    json["party"][member - 1]["name"] = kMemberNames[member - 1];
  }
  // The table's order within each member; gold and the inventory come first, as in the table.
  for (const auto& [field, pointer] : fieldPointers()) {
    json[pointer] = valueOf(model, catalogue, field);
  }
  // "party" was made first for the names; it follows the inventory.
  Json party = std::move(json["party"]);
  json.erase("party");
  json["party"] = std::move(party);
  return json;
}

std::string readShowJson(const Json& object, SaveStateModel& model) {
  if (!object.is_object()) {
    return std::string("not show --json's object but ") + object.type_name();
  }
  if (!object.contains("format") || !object["format"].is_string()) {
    return std::string("format: ") + (object.contains("format") ? "not a text" : "missing");
  }
  if (object.contains("session") && !readSessionJson(object)) {
    return "session: not what show --json prints";
  }
  for (const auto& [field, pointer] : fieldPointers()) {
    const bool item = field.entry->kind == FieldKind::item;
    const Json::json_pointer place = item ? pointer / "id" : pointer;
    const Json* value = object.contains(place) ? &object[place] : nullptr;
    // Every value a field's bytes hold, as show prints it (a level one over the stored value).
    const auto lowest = static_cast<std::uint64_t>(shownFromStored(*field.entry, 0));
    const auto highest = static_cast<std::uint64_t>(
        shownFromStored(*field.entry, (std::uint32_t{1} << (8 * field.entry->width)) - 1));
    if (value == nullptr || !value->is_number_unsigned() || value->get<std::uint64_t>() < lowest ||
        value->get<std::uint64_t>() > highest) {
      return fieldName(field) + (item ? ".id" : "") + ": " +
             (value == nullptr ? "missing" : "not a value show --json prints");
    }
    const std::uint32_t stored =
        storedFromShown(*field.entry, static_cast<int>(value->get<std::uint64_t>()));
    if (stored != storedValue(model, field)) {
      setStoredValue(model, field, stored);
    }
  }
  return {};
}

Json sessionJson(const EmulatorStatus& status) {
  Json json = {{"status", status.session}};
  if (status.frame) {
    json["frame"] = *status.frame;
  }
  return json;
}

std::optional<EmulatorStatus> readSessionJson(const Json& object) {
  const auto session = object.find("session");
  if (session == object.end() || !session->is_object() || session->size() > 2) {
    return std::nullopt;
  }
  const auto status = session->find("status");
  const auto frame = session->find("frame");
  if (status == session->end() || !status->is_string() ||
      (frame == session->end() ? session->size() != 1 : !frame->is_number_unsigned())) {
    return std::nullopt;
  }
  EmulatorStatus read;
  read.running = true;
  read.session = status->get<std::string>();
  if (frame != session->end()) {
    read.frame = frame->get<std::uint64_t>();
  }
  return read;
}

std::string showText(const SaveStateModel& model, const ItemCatalogue& catalogue,
                     std::string_view format) {
  const Json json = showJson(model, catalogue, format);
  std::ostringstream out;
  out << padded("format", kNameColumn) << std::string(kValueWidth - 3, ' ')
      << json["format"].get<std::string>() << "\n";
  printValue(out, "", "gold", json["gold"]);
  out << "\ninventory\n";
  for (std::size_t slot = 0; slot < json["inventory"].size(); ++slot) {
    printValue(out, "  ", std::to_string(slot + 1), json["inventory"][slot]);
  }
  for (std::size_t member = 0; member < json["party"].size(); ++member) {
    out << "\nparty." << member + 1 << "  " << json["party"][member]["name"].get<std::string>()
        << "\n";
    for (const auto& [name, value] : json["party"][member].items()) {
      if (name == "weapon" || name == "spell") {
        printSkills(out, name, value);
      } else if (name != "name") {
        printValue(out, "  ", name, value);
      }
    }
  }
  return out.str();
}

}  // namespace tarn
