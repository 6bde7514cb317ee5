#include "cli/json_input.h"

#include <algorithm>
#include <utility>

namespace tarn {
namespace {

using Json = nlohmann::ordered_json;

std::string overBound() { return "larger than " + std::to_string(kMostJsonBytes >> 20) + " MiB"; }

// The library's own tree builder, told each value's place, so that it can stop at the depth bound
// and name the value where a number overflows. Its calls are resolved at compile time
// (Json::sax_parse is a template over the handler), so these hide the builder's own.
class BoundedTreeBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit BoundedTreeBuilder(Json& root) : json_sax_dom_parser(root, false) {}

  bool null() { return begin() && json_sax_dom_parser::null(); }
  bool boolean(bool value) { return begin() && json_sax_dom_parser::boolean(value); }
  bool number_integer(number_integer_t value) {
    return begin() && json_sax_dom_parser::number_integer(value);
  }
  bool number_unsigned(number_unsigned_t value) {
    return begin() && json_sax_dom_parser::number_unsigned(value);
  }
  bool number_float(number_float_t value, const string_t& text) {
    return begin() && json_sax_dom_parser::number_float(value, text);
  }
  bool string(string_t& value) { return begin() && json_sax_dom_parser::string(value); }
  bool binary(binary_t& value) { return begin() && json_sax_dom_parser::binary(value); }
  bool start_object(std::size_t size) {
    return begin() && enter(false) && json_sax_dom_parser::start_object(size);
  }
  bool key(string_t& name) {
    places_.back().key = name;
    return json_sax_dom_parser::key(name);
  }
  bool end_object() {
    places_.pop_back();
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t size) {
    return begin() && enter(true) && json_sax_dom_parser::start_array(size);
  }
  bool end_array() {
    places_.pop_back();
    return json_sax_dom_parser::end_array();
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string& token, const Exception& exception) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without its tag
    const std::string what = exception.what();
    refusal_ = "not JSON: " + what.substr(what.find(']') + 2);
    if (std::is_same_v<Exception, nlohmann::detail::out_of_range>) {
      begin();  // the number is the value after the last one begun
      refusal_ = place() + ": the number " + token + " is out of range";
    }
    return false;
  }

  const std::string& refusal() const { return refusal_; }

 private:
  // Where a value stands: a member's key, or an array's element counted from 1 (as set's names
  // count them).
  struct Place {
    bool array = false;
    std::size_t elements = 0;
    std::string key;
  };

  // A value begins at the place of the innermost object or array.
  bool begin() {
    if (!places_.empty() && places_.back().array) {
      ++places_.back().elements;
    }
    return true;
  }

  bool enter(bool array) {
    if (places_.size() == kMostJsonDepth) {
      refusal_ = "nested deeper than " + std::to_string(kMostJsonDepth) + " levels";
      return false;
    }
    places_.push_back({.array = array, .elements = 0, .key = {}});
    return true;
  }

  std::string place() const {
    std::string name;
    for (const Place& at : places_) {
      name += (name.empty() ? "" : ".") + (at.array ? std::to_string(at.elements) : at.key);
    }
    return name.empty() ? "the object" : name;
  }

  std::vector<Place> places_;
  std::string refusal_;
};

}  // namespace

std::string readJsonInput(std::istream& in, std::string& text) {
  text.resize(kMostJsonBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text.size() > kMostJsonBytes ? "standard input is " + overBound() : std::string();
}

std::string parseJsonInput(std::string_view text, Json& object) {
  if (text.size() > kMostJsonBytes) {
    return "the object is " + overBound();
  }
  Json parsed;
  BoundedTreeBuilder builder(parsed);
  if (!Json::sax_parse(text, &builder)) {
    return builder.refusal();
  }
  object = std::move(parsed);
  return {};
}

std::string parseJsonObjects(std::string_view text, std::vector<Json>& objects) {
  std::vector<std::pair<std::size_t, std::string_view>>
      lines;  // counted from 1; blank ones left out
  std::size_t number = 1;
  for (std::size_t start = 0; start < text.size(); ++number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    if (text.substr(start, end - start).find_first_not_of(" \t\r") != std::string_view::npos) {
      lines.emplace_back(number, text.substr(start, end - start));
    }
    start = end + 1;
  }
  Json first;
  // The first line of one object as show prints it ("{") is no object of its own.
  if (lines.size() < 2 || !parseJsonInput(lines.front().second, first).empty()) {
    objects.resize(1);
    return parseJsonInput(text, objects.front());
  }
  objects.resize(lines.size());
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (std::string refusal = parseJsonInput(lines[at].second, objects[at]); !refusal.empty()) {
      return "line " + std::to_string(lines[at].first) + ": " + refusal;
    }
  }
  return {};
}

std::string readJsonSource(const std::string& source, std::istream& in, Json& object) {
  if (source != kJsonFromInput) {
    return parseJsonInput(source, object);
  }
  std::string text;
  if (std::string refusal = readJsonInput(in, text); !refusal.empty()) {
    return refusal;
  }
  return parseJsonInput(text, object);
}

}  // namespace tarn
