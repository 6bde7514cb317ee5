/*
 * Turns script text into key presses in one pass from left to right, with `at` marking the next
 * unread byte. Each turn of the loop handles a line break, an escaped brace, a braced key name or
 * one plain character. Braced names are looked up in a table first and otherwise computed from
 * their pattern. The first problem ends the pass with a message.
 */
#include "shell/key_script.h"

#include <charconv>
#include <optional>

#include "text/cp437.h"
#include "text/utf8.h"

namespace tarn {
namespace {

// A bound on {Name*N}, so that a typing slip cannot ask for gigabytes of keys.
constexpr int kMaxRepeat = 1'000'000;
// A bound on the keys of a whole script, so that many repeats cannot add up to gigabytes either.
constexpr std::size_t kMaxKeys = 4'000'000;

struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {"Enter",      KeyPress::character(keycode::kEnter)},
    {"Esc",        KeyPress::character(keycode::kEsc)},
    {"Tab",        KeyPress::character(keycode::kTab)},
    {"Backspace",  KeyPress::character(keycode::kBackspace)},
    {"Up",         KeyPress::extended(scancode::kUp)},
    {"Down",       KeyPress::extended(scancode::kDown)},
    {"Left",       KeyPress::extended(scancode::kLeft)},
    {"Right",      KeyPress::extended(scancode::kRight)},
    {"Home",       KeyPress::extended(scancode::kHome)},
    {"End",        KeyPress::extended(scancode::kEnd)},
    {"PgUp",       KeyPress::extended(scancode::kPageUp)},
    {"PgDn",       KeyPress::extended(scancode::kPageDown)},
    {"Ins",        KeyPress::extended(scancode::kInsert)},
    {"Del",        KeyPress::extended(scancode::kDelete)},
    {"F11",        KeyPress::extended(scancode::kF11)},
    {"F12",        KeyPress::extended(scancode::kF12)},
    {"Ctrl+Left",  KeyPress::extended(scancode::kCtrlLeft)},
    {"Ctrl+Right", KeyPress::extended(scancode::kCtrlRight)},
    {"Ctrl+Home",  KeyPress::extended(scancode::kCtrlHome)},
    {"Ctrl+End",   KeyPress::extended(scancode::kCtrlEnd)},
    {"Ctrl+Break", KeyPress::extended(scancode::kBreak)},
};
// clang-format on

bool isUpperLetter(std::string_view text) {
  // Accepts ASCII capitals only, so the callers' subtraction of 'A' stays within 0 to 25, and
  // "Ctrl+a" is an unknown name.
  return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
}

// Names match exactly, case included. F11 and F12 have to be in the table, since the computed
// function keys end at F10.
std::optional<KeyPress> namedKey(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      return named.key;
    }
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // The whole rest of the name must be digits, which refuses "F1x"; the test for '0' refuses
    // "F01", which would otherwise read as 1.
    if (error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 10 &&
        name[1] != '0') {
      return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + number - 1));
    }
  }
  if (name.starts_with("Ctrl+") && isUpperLetter(name.substr(5))) {
    // Ctrl with a letter types a control character numbered from 1: "Ctrl+C" gives 2 + 1 = 3.
    return KeyPress::character(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  }
  if (name.starts_with("Alt+") && isUpperLetter(name.substr(4))) {
    return KeyPress::extended(scancode::kAltLetters[name[4] - 'A']);
  }
  return std::nullopt;
}

}  // namespace

// Keys are appended to whatever `keys` already holds, and those count towards the limit. After an
// error the keys read before it remain, so a caller must look at the returned text first.
std::string parseKeyScript(std::string_view text, std::vector<KeyPress>& keys) {
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    // Tested before the single brace, which would otherwise take the second "{" as the start of a
    // key name.
    if (c == '{' && at + 1 < text.size() && text[at + 1] == '{') {
      keys.push_back(KeyPress::character('{'));
      at += 2;
      continue;
    }
    if (c == '{') {
      const std::size_t close = text.find('}', at);
      if (close == std::string_view::npos) {
        return "a \"{\" is not closed by \"}\"";
      }
      std::string_view name = text.substr(at + 1, close - at - 1);
      int repeat = 1;
      // "{Up*3}" splits at the star into the name "Up" and the count "3".
      if (const std::size_t star = name.find('*'); star != std::string_view::npos) {
        const std::string_view count = name.substr(star + 1);
        const auto [end, error] =
            std::from_chars(count.data(), count.data() + count.size(), repeat);
        // An empty count, trailing characters as in "3x", zero and negative numbers all end here.
        if (error != std::errc() || end != count.data() + count.size() || repeat < 1 ||
            repeat > kMaxRepeat) {
          return "bad repeat count in {" + std::string(name) + "}";
        }
        name = name.substr(0, star);
      }
      const auto key = namedKey(name);
      if (!key) {
        return "unknown key name {" + std::string(name) + "}";
      }
      // Checked before the insert, so an oversized repeat never allocates its keys.
      if (keys.size() + static_cast<std::size_t>(repeat) > kMaxKeys) {
        return "the script types more than " + std::to_string(kMaxKeys) + " keys";
      }
      keys.insert(keys.end(), static_cast<std::size_t>(repeat), *key);
      at = close + 1;
      continue;
    }
    // Nothing else on this path moves `at`; the loop relies on decodeUtf8 to step it past the
    // character.
    const auto character = decodeUtf8(text, at);
    if (!character) {
      return "the script is not valid UTF-8";
    }
    // An ASCII control character (a tab, an escape) types the key of its own code.
    const bool control = (*character > 0 && *character < 0x20) || *character == 0x7F;
    // Control characters skip the code page lookup and keep their own number, so a tab gives 9.
    // Zero does not count as one and goes through the lookup.
    const auto code =
        control ? static_cast<std::uint8_t>(*character) : cp437FromUnicode(*character);
    if (!code) {
      return "a character of the script has no key on the PC keyboard";
    }
    keys.push_back(KeyPress::character(*code));
    if (keys.size() > kMaxKeys) {
      return "the script types more than " + std::to_string(kMaxKeys) + " keys";
    }
  }
  return {};
}

}  // namespace tarn
