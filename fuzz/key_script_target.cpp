#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/findings.h"
#include "fuzz/fuzz_targets.h"
#include "shell/key_script.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn::fuzz {
namespace {

// Round trips of longer scripts (huge repeat counts) would only make the runs slow.
constexpr std::size_t kMaxRoundTripKeys = 100'000;

// The names of the keys that yield no character, as the command line documents them.
std::vector<std::string> extendedKeyNames() {
  std::vector<std::string> names = {
      "Up",  "Down", "Left",      "Right",      "Home",      "End",      "PgUp",      "PgDn",
      "Ins", "Del",  "Ctrl+Left", "Ctrl+Right", "Ctrl+Home", "Ctrl+End", "Ctrl+Break"};
  for (int number = 1; number <= 12; ++number) {
    names.push_back("F" + std::to_string(number));
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    names.push_back(std::string("Alt+") + letter);
  }
  return names;
}

// The name of each extended key, found by parsing every documented name.
struct KeyNames {
  std::map<std::uint8_t, std::string> byScanCode;
  std::string problems;  // names that do not parse to one extended key
};

const KeyNames& keyNames() {
  static const KeyNames names = [] {
    KeyNames found;
    for (const std::string& name : extendedKeyNames()) {
      std::vector<KeyPress> keys;
      const std::string error = parseKeyScript("{" + name + "}", keys);
      if (!error.empty() || keys.size() != 1 || !keys[0].isExtended()) {
        found.problems += "the key name " + quoted(name) + " does not type one extended key\n";
      } else {
        found.byScanCode.emplace(keys[0].code, name);
      }
    }
    return found;
  }();
  return names;
}

// A script that types `keys`: characters as themselves in UTF-8 ("{" doubled), other keys by
// their names. nullopt when a key has no way to be written.
std::optional<std::string> scriptOf(const std::vector<KeyPress>& keys) {
  std::string text;
  for (const KeyPress key : keys) {
    if (key.is('{')) {
      text += "{{";
    } else if (key.isCharacter()) {
      appendUtf8(text, kCp437ToUnicode[key.code]);
    } else if (const auto name = keyNames().byScanCode.find(key.code);
               key.isExtended() && name != keyNames().byScanCode.end()) {
      text += "{" + name->second + "}";
    } else {
      return std::nullopt;
    }
  }
  return text;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80                    ? 0
                      : lead >= 0xC2 && lead <= 0xDF ? 1
                      : lead >= 0xE0 && lead <= 0xEF ? 2
                      : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                     : -1;
    if (extra < 0 || text.size() - at <= static_cast<std::size_t>(extra)) {
      return false;
    }
    char32_t character = lead & (0x7F >> extra);
    for (int i = 1; i <= extra; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      character = (character << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (character < kSmallest[extra] || character > 0x10FFFF ||
        (character >= 0xD800 && character <= 0xDFFF)) {
      return false;
    }
    at += extra + 1;
  }
  return true;
}

}  // namespace

std::string fuzzKeyScript(std::span<const std::uint8_t> input) {
  const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
  Findings findings;
  findings.text = keyNames().problems;
  std::vector<KeyPress> keys;
  if (!parseKeyScript(text, keys).empty()) {
    return findings.text;
  }
  if (!isValidUtf8(text)) {
    findings.add("a script that is not valid UTF-8 was read without an error");
  }
  if (keys.size() > kMaxRoundTripKeys) {
    return findings.text;
  }
  const std::optional<std::string> written = scriptOf(keys);
  if (!written) {
    findings.add("the script typed a key that no script can name");
    return findings.text;
  }
  std::vector<KeyPress> again;
  const std::string error = parseKeyScript(*written, again);
  if (!error.empty() || again != keys) {
    findings.add("the keys written back as a script read differently: " + quoted(*written) +
                 (error.empty() ? "" : ", " + error));
  }
  return findings.text;
}

}  // namespace tarn::fuzz
