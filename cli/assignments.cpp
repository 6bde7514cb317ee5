/*
 * Turns NAME=VALUE texts into fields paired with stored values, without touching a model. Each
 * text is split, its name looked up in the field table, and its value read and range-checked as
 * shown before it is converted for storing. Refusals travel up as text, an empty string meaning
 * success.
 */
#include "cli/assignments.h"

#include <charconv>

#include "cli/item_names.h"
#include "cli/near_names.h"
#include "model/field_values.h"

namespace tarn {
namespace {

std::optional<long long> wholeNumber(std::string_view text) {
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Parsing stops quietly at the first character that does not fit, so the end check is what
  // refuses "12x"; a number too big for long long sets the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
}

// The value as the editors take it (a level as shown), or why it is refused.
std::string readShownValue(const ItemCatalogue& catalogue, const FieldEntry& entry,
                           std::string_view text, long long& shown) {
  const FieldLimits& limits = entry.limits;
  // Numbers are tried first, so an item given as 22 is taken as id 22 and never looked up by name.
  if (const std::optional<long long> number = wholeNumber(text)) {
    shown = *number;
  } else if (entry.kind == FieldKind::item) {
    const ItemLookup lookup = findItemByName(catalogue, text);
    if (!lookup.id) {
      return lookup.refusal;
    }
    shown = *lookup.id;
  } else {
    return "not a whole number";
  }
  if (shown < limits.lowest || shown > limits.highest) {
    return "out of range, which is " + std::to_string(limits.lowest) + " to " +
           std::to_string(limits.highest);
  }
  return {};
}

}  // namespace

std::optional<FieldRef> findField(std::string_view name) {
  std::optional<FieldRef> found;
  forEachField([&](const FieldRef& field) {
    // The walk goes on after a match, so testing found first keeps the earliest one.
    if (!found && fieldName(field) == name) {
      found = field;
    }
  });
  return found;
}

std::string readAssignments(const ItemCatalogue& catalogue, std::span<const std::string> texts,
                            std::vector<Assignment>& assignments) {
  for (const std::string& text : texts) {
    // Only the first '=' splits: "a=b=c" gives name "a" and value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      return text + ": not NAME=VALUE";
    }
    const std::string_view name = std::string_view(text).substr(0, equals);
    const std::optional<FieldRef> field = findField(name);
    if (!field) {
      return text + ": " + unknownValueName(name);
    }
    long long shown = 0;
    if (const std::string refusal = readShownValue(
            catalogue, *field->entry, std::string_view(text).substr(equals + 1), shown);
        !refusal.empty()) {
      return text + ": " + refusal;
    }
    // The range check has already bounded shown by the field's limits before this narrowing to
    // int.
    assignments.push_back({*field, storedFromShown(*field->entry, static_cast<int>(shown))});
  }
  return {};
}

}  // namespace tarn
