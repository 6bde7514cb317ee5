#include "shell/key_script.h"

#include <charconv>
#include <optional>

#include "screen/cp437.h"

namespace tarn {
namespace {

// A bound on {Name*N}, so that a typing slip cannot ask for gigabytes of keys.
constexpr int kMaxRepeat = 1'000'000;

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
  return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
}

std::optional<KeyPress> namedKey(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      return named.key;
    }
  }
  if (name.size() >= 2 && name[0] == 'F') {
    int number = 0;
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 10 &&
        name[1] != '0') {
      return KeyPress::extended(static_cast<std::uint8_t>(scancode::kF1 + number - 1));
    }
  }
  if (name.starts_with("Ctrl+") && isUpperLetter(name.substr(5))) {
    return KeyPress::character(static_cast<std::uint8_t>(name[5] - 'A' + 1));
  }
  if (name.starts_with("Alt+") && isUpperLetter(name.substr(4))) {
    return KeyPress::extended(scancode::kAltLetters[name[4] - 'A']);
  }
  return std::nullopt;
}

// Decodes one UTF-8 character at `at`, advancing it; nullopt for a malformed sequence.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
  if (extra < 0 || at + extra >= text.size()) {
    return std::nullopt;
  }
  char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    character = (character << 6) | (next & 0x3F);
  }
  // An overlong form would type a character past the "{" and line-break rules; surrogates and
  // values beyond U+10FFFF are no characters at all.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (character < kLeast[extra] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  at += extra + 1;
  return character;
}

}  // namespace

KeyScript parseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '\n' || c == '\r') {
      ++at;
      continue;
    }
    if (c == '{' && at + 1 < text.size() && text[at + 1] == '{') {
      script.keys.push_back(KeyPress::character('{'));
      at += 2;
      continue;
    }
    if (c == '{') {
      const std::size_t close = text.find('}', at);
      if (close == std::string_view::npos) {
        script.error = "a \"{\" is not closed by \"}\"";
        return script;
      }
      std::string_view name = text.substr(at + 1, close - at - 1);
      int repeat = 1;
      if (const std::size_t star = name.find('*'); star != std::string_view::npos) {
        const std::string_view count = name.substr(star + 1);
        const auto [end, error] =
            std::from_chars(count.data(), count.data() + count.size(), repeat);
        if (error != std::errc() || end != count.data() + count.size() || repeat < 1 ||
            repeat > kMaxRepeat) {
          script.error = "bad repeat count in {" + std::string(name) + "}";
          return script;
        }
        name = name.substr(0, star);
      }
      const auto key = namedKey(name);
      if (!key) {
        script.error = "unknown key name {" + std::string(name) + "}";
        return script;
      }
      script.keys.insert(script.keys.end(), static_cast<std::size_t>(repeat), *key);
      at = close + 1;
      continue;
    }
    const auto character = decodeUtf8(text, at);
    if (!character) {
      script.error = "the script is not valid UTF-8";
      return script;
    }
    // An ASCII control character (a tab, an escape) types the key of its own code.
    const bool control = (*character > 0 && *character < 0x20) || *character == 0x7F;
    const auto code =
        control ? static_cast<std::uint8_t>(*character) : cp437FromUnicode(*character);
    if (!code) {
      script.error = "a character of the script has no key on the PC keyboard";
      return script;
    }
    script.keys.push_back(KeyPress::character(*code));
  }
  return script;
}

}  // namespace tarn
