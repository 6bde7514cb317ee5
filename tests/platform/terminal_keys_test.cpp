// The terminal's keys: the bytes xterm, tmux, the Linux console and rxvt send give the key presses
// that the key scripts name, and a sequence cut short waits for its rest only while more may come.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/key_script.h"

namespace tarn {
namespace {

std::vector<KeyPress> keysOf(std::string_view script) {
  std::vector<KeyPress> keys;
  EXPECT_EQ(parseKeyScript(script, keys), "") << script;
  return keys;
}

std::vector<KeyPress> decoded(std::string_view bytes, bool moreMayFollow, std::size_t& used) {
  std::deque<KeyPress> keys;
  used = decodeTerminalKeys(bytes, moreMayFollow, keys);
  return {keys.begin(), keys.end()};
}

TEST(TerminalKeys, EachTerminalsSequencesGiveTheKeysTheScriptsName) {
  const struct {
    std::string bytes;
    std::string script;
  } cases[] = {
      {"\x1b[A\x1b[B\x1b[C\x1b[D", "{Up}{Down}{Right}{Left}"},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", "{Up}{Down}{Right}{Left}"},  // application cursor keys
      {"\x1b[H\x1b[F\x1bOH\x1bOF", "{Home}{End}{Home}{End}"},
      {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "{Home}{End}{Home}{End}"},  // tmux, rxvt
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", "{Ins}{Del}{PgUp}{PgDn}"},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", "{F1}{F2}{F3}{F4}"},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", "{F1}{F2}{F3}{F4}{F5}"},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", "{F6}{F7}{F8}{F9}{F10}"},
      {"\x1b[23~\x1b[24~", "{F11}{F12}"},
      {"\x1b[[A\x1b[[E", "{F1}{F5}"},  // the Linux console
      {"\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F", "{Ctrl+Left}{Ctrl+Right}{Ctrl+Home}{Ctrl+End}"},
      {"\x1b[1;2A\x1b[3;3~\x1b[1;2P", "{Up}{Del}{F1}"},  // Shift and Alt forms: the plain key
      {"\x1bx\x1bQ", "{Alt+X}{Alt+Q}"},
      {"\x01\x03\x1a", "{Ctrl+A}{Ctrl+C}{Ctrl+Z}"},
      {"\r\t\x7f\x08", "{Enter}{Tab}{Backspace}{Backspace}"},
      {"\x1b\x1b[A", "{Esc}{Up}"},
      {"\x1b"
       "1",
       "{Esc}1"},
      {"Gold 99", "Gold 99"},
      {"\xc3\xa9\xe2\x96\x88", "é█"},  // UTF-8 characters that code page 437 has
      {"a\xe2\x82\xac"
       "b\xff"
       "z",
       "abz"},                          // the euro sign (not in it), a broken byte: nothing
      {"\x1b[200~x\x1b[?1;2cy", "xy"},  // sequences of no key type nothing
  };
  for (const auto& test : cases) {
    std::size_t used = 0;
    EXPECT_EQ(decoded(test.bytes, true, used), keysOf(test.script)) << test.script;
    EXPECT_EQ(used, test.bytes.size()) << test.script;
  }
}

TEST(TerminalKeys, ASequenceCutShortWaitsForItsRestOnlyWhileMoreMayCome) {
  const struct {
    std::string bytes;
    std::size_t usedWhileMoreMayCome;
    std::string keysWhileMoreMayCome;
    std::string keysAtTheEnd;  // when nothing more came within the bound
  } cases[] = {
      {"\x1b", 0, "", "{Esc}"},   {"a\x1b", 1, "a", "a{Esc}"},
      {"\x1b[", 0, "", "{Esc}["}, {"\x1b[1;5", 0, "", "{Esc}[1;5"},
      {"\x1bO", 0, "", "{Esc}O"}, {"x\xe2\x96", 1, "x", "x"},  // half of a character
  };
  for (const auto& test : cases) {
    std::size_t used = 0;
    EXPECT_EQ(decoded(test.bytes, true, used), keysOf(test.keysWhileMoreMayCome))
        << test.keysAtTheEnd;
    EXPECT_EQ(used, test.usedWhileMoreMayCome) << test.keysAtTheEnd;
    EXPECT_EQ(decoded(test.bytes, false, used), keysOf(test.keysAtTheEnd)) << test.keysAtTheEnd;
    EXPECT_EQ(used, test.bytes.size()) << test.keysAtTheEnd;
  }
}

}  // namespace
}  // namespace tarn
