/*
 * Feeds key scripts to parseKeyScript and compares the key presses it yields. The parser answers
 * with an error text, where an empty string means success, and puts the keys into the caller's
 * vector. One test pairs accepted scripts with their exact keys, one lists scripts that must give
 * an error, and the last probes both sides of the limit on how many keys a script may type.
 */
#include "shell/key_script.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarn {
namespace {

struct ScriptCase {
  const char* script;
  std::vector<KeyPress> keys;
};

TEST(KeyScript, TypesCharactersAndNamedKeys) {
  // Line breaks type nothing, so "x\ny\r\n" gives just x and y. A brace is typed as "{{", while a
  // lone "}" stands for itself.
  const ScriptCase cases[] = {
      {"a1 ", {KeyPress::character('a'), KeyPress::character('1'), KeyPress::character(' ')}},
      {"x\ny\r\n", {KeyPress::character('x'), KeyPress::character('y')}},
      {"{{", {KeyPress::character('{')}},
      {"}", {KeyPress::character('}')}},
      {"{Enter}{Esc}{Tab}{Backspace}",
       {KeyPress::character(13), KeyPress::character(27), KeyPress::character(9),
        KeyPress::character(8)}},
      {"{Up}{Down}{Left}{Right}",
       {KeyPress::extended('H'), KeyPress::extended('P'), KeyPress::extended('K'),
        KeyPress::extended('M')}},
      {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
       {KeyPress::extended('G'), KeyPress::extended('O'), KeyPress::extended('I'),
        KeyPress::extended('Q'), KeyPress::extended('R'), KeyPress::extended('S')}},
      {"{F1}{F10}{F11}{F12}",
       {KeyPress::extended(0x3B), KeyPress::extended(0x44), KeyPress::extended(0x85),
        KeyPress::extended(0x86)}},
      {"{Ctrl+A}{Ctrl+C}{Ctrl+Z}",
       {KeyPress::character(1), KeyPress::character(3), KeyPress::character(26)}},
      {"{Ctrl+Left}{Ctrl+Right}{Ctrl+End}{Ctrl+Home}{Ctrl+Break}",
       {KeyPress::extended(0x73), KeyPress::extended(0x74), KeyPress::extended(0x75),
        KeyPress::extended(0x77), KeyPress::extended(0)}},
      {"{Alt+A}{Alt+Q}{Alt+Z}",
       {KeyPress::extended(0x1E), KeyPress::extended(0x10), KeyPress::extended(0x2C)}},
      {"{Down*3}", {KeyPress::extended('P'), KeyPress::extended('P'), KeyPress::extended('P')}},
      {"é☼", {KeyPress::character(0x82), KeyPress::character(15)}},
      // Control characters type the keys of their codes: a tab is Tab, an escape Esc.
      {"a\tb\x1b\x7f",
       {KeyPress::character('a'), KeyPress::character(9), KeyPress::character('b'),
        KeyPress::character(27), KeyPress::character(127)}},
  };
  for (const ScriptCase& c : cases) {
    // Starts empty for each script, so keys from one case cannot leak into the next comparison.
    std::vector<KeyPress> keys;
    EXPECT_EQ(parseKeyScript(c.script, keys), "") << c.script;
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, RefusesWhatItCannotType) {
  // Names are case-sensitive: "{Alt+a}" fails although "{Alt+A}" is accepted. "€" is valid UTF-8
  // but has no key, whereas "\xff" is not UTF-8 at all.
  for (const char* script : {"{Return}", "{Enter", "{Down*0}", "{Down*x}", "{F13}", "{F0}",
                             "{Ctrl+1}", "{Alt+a}", "€", "\xff", "{Down*99999999}",
                             // overlong forms of "5" and "{", a surrogate, beyond U+10FFFF
                             "\xc0\xb5", "\xc1\xbb", "\xed\xa0\x80", "\xf4\x90\x80\x80"}) {
    std::vector<KeyPress> keys;
    EXPECT_NE(parseKeyScript(script, keys), "") << script;
  }
  std::vector<KeyPress> keys;
  // The explicit length keeps the NUL in the script; as a plain C string it would arrive empty.
  EXPECT_NE(parseKeyScript(std::string_view("\0", 1), keys), "") << "a NUL is no key";
}

// A script types at most 4,000,000 keys, whether they come from repeats or one by one: enough
// for any script, and no script asks for gigabytes.
TEST(KeyScript, TypesAtMostFourMillionKeys) {
  // Adds up to 3,999,999 keys, one short of the limit: "{Down}" then just fits, and "{Down*2}"
  // makes 4,000,001.
  const std::string repeats = "{Down*1000000}{Down*1000000}{Down*1000000}{Down*999999}";
  struct Case {
    std::string script;
    bool typed;
  };
  const Case cases[] = {
      {repeats + "{Down}", true},           {repeats + "{Down*2}", false},
      {repeats + "{Down}a", false},         {std::string(4'000'000, 'a'), true},
      {std::string(4'000'001, 'a'), false},
  };
  for (const Case& c : cases) {
    std::vector<KeyPress> keys;
    const std::string error = parseKeyScript(c.script, keys);
    // Prints the script's size because the text itself can run to four million characters.
    EXPECT_EQ(error.empty(), c.typed) << c.script.size() << " bytes: " << error;
    if (c.typed) {
      EXPECT_EQ(keys.size(), 4'000'000u);
    } else {
      // The exact message matters here, since a refusal for some other reason would also leave the
      // error non-empty.
      EXPECT_EQ(error, "the script types more than 4000000 keys");
    }
  }
}

}  // namespace
}  // namespace tarn
