// The line entries on the screen: the editing keys, the typing mark, beeps, wrapping, the rows
// of "Redo from start" and "Overflow", and the break.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/glyphs.h"
#include "screen_fixture.h"

namespace tarn::testing {
namespace {

// How a cell that holds `character` looks: as printed, wholly inverted in the colour (the
// overwrite mark), or inverted on some of its pixel rows only (the insert mark here; its form
// is free as long as it differs from the overwrite mark).
enum class Look { plain, inverted, partlyInverted, other };

// Compares the cell with the glyph one pixel row at a time. A row equal to the glyph's bits counts
// as plain, one equal to their complement as inverted, and a mix of both kinds gives
// partlyInverted. Row and column count from 1, so cell (1, 1) starts at pixel (0, 0). The colour
// must not be 0, because 0 is taken as the background. A blank character works too: its plain rows
// are 0x00 and its inverted rows 0xFF.
Look lookOf(const Frame& frame, int row, int column, std::uint8_t character, std::uint8_t colour) {
  int plainRows = 0;
  int invertedRows = 0;
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    std::uint8_t lit = 0;
    for (int x = 0; x < kGlyphWidth; ++x) {
      const std::uint8_t pixel = frame.pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      // A third colour means the cell was not drawn in the expected one, whatever its shape.
      if (pixel != 0 && pixel != colour) {
        return Look::other;
      }
      // The leftmost pixel is the highest bit, as in the glyph rows: x = 0 sets 0x80 and x = 7
      // sets 0x01.
      lit |= pixel == colour ? static_cast<std::uint8_t>(0x80 >> x) : 0;
    }
    const std::uint8_t glyph = kGraphicsGlyphs[character][y];
    if (lit == glyph) {
      ++plainRows;
    } else if (lit == static_cast<std::uint8_t>(~glyph)) {
      ++invertedRows;
    } else {
      return Look::other;
    }
  }
  // By now each row has matched one way or the other, so a count of zero on one side means that
  // the whole cell matched the other.
  return invertedRows == 0 ? Look::plain : plainRows == 0 ? Look::inverted : Look::partlyInverted;
}

// The loop relies on the codes from kF1 to kF10 being consecutive; F11 and F12 lie outside that
// run and are added by name.
std::vector<KeyPress> functionKeys() {
  std::vector<KeyPress> keys;
  for (std::uint8_t code = scancode::kF1; code <= scancode::kF10; ++code) {
    keys.push_back(KeyPress::extended(code));
  }
  keys.push_back(KeyPress::extended(scancode::kF11));
  keys.push_back(KeyPress::extended(scancode::kF12));
  return keys;
}

// Works on its own copy of the list, so a table entry can be passed without being changed. The
// Enter is what lets readLine return.
std::vector<KeyPress> withEnter(std::vector<KeyPress> keys) {
  keys.push_back(kEnter);
  return keys;
}

// The text in shown is checked twice, as the returned string and as row 1 behind the "? " prompt.
// An entry with quotes or with blanks at its ends does not fit here, because the returned text
// would then differ from the row.
struct EditCase {
  std::string name;
  std::vector<KeyPress> keys;  // Enter follows
  std::string shown;           // the line as it stands on the screen and is returned
  int beeps = 0;
};

TEST(LineEntry, EditingKeys) {
  // In "insert", two Lefts from the end of abc put the mark on b, and xy goes in before it: axybc.
  // A tab fills up to the next multiple of 8: after one character it adds 7 blanks, after eight
  // characters 8 more. In overwrite mode these blanks replace text, so the tab on b in abcdefghij
  // wipes b to h and leaves ij. Right at the end of the line appends a blank each time, which is
  // why two of them turn ab into "ab  c".
  const std::vector<EditCase> cases = {
      {"typing", script({"abc"}), "abc"},
      {"overwrite", script({"abc", kLeft, kLeft, "x"}), "axc"},
      {"insert", script({"abc", kLeft, kLeft, kInsert, "xy"}), "axybc"},
      {"insert twice", script({"abc", kLeft, kLeft, kInsert, kInsert, "x"}), "axc"},
      {"left at the start", script({"ab", kHome, kLeft, "x"}), "xb"},
      {"right", script({"abc", kHome, kRight, "x"}), "axc"},
      {"right at the end", script({"ab", kRight, kRight, "c"}), "ab  c"},
      {"home", script({"abc", kHome, "x"}), "xbc"},
      {"end", script({"abc", kHome, kEnd, "d"}), "abcd"},
      {"ctrl+left", script({"one two three", kCtrlLeft, "X"}), "one two Xhree"},
      {"ctrl+left twice", script({"one two three", kCtrlLeft, kCtrlLeft, "X"}), "one Xwo three"},
      {"ctrl+left in a word", script({"one two", kLeft, kLeft, kCtrlLeft, "X"}), "one Xwo"},
      {"ctrl+left over blanks", script({"one   two", kCtrlLeft, kCtrlLeft, "X"}), "Xne   two"},
      {"ctrl+left at the start", script({"ab", kHome, kCtrlLeft, "x"}), "xb"},
      {"ctrl+right", script({"one two three", kHome, kCtrlRight, "X"}), "one Xwo three"},
      {"ctrl+right over blanks", script({"one   two", kHome, kCtrlRight, "X"}), "one   Xwo"},
      {"ctrl+right past the last word", script({"one two", kHome, kCtrlRight, kCtrlRight, "X"}),
       "one twoX"},
      {"backspace", script({"abc", kBackspace, "d"}), "abd"},
      {"backspace in the text", script({"abc", kLeft, kBackspace}), "ac"},
      {"backspace at the start", script({"ab", kHome, kBackspace, "x"}), "xb"},
      {"delete", script({"abc", kHome, kDelete}), "bc"},
      {"delete at the end", script({"abc", kDelete, "d"}), "abcd"},
      {"ctrl+end", script({"abcdef", kLeft, kLeft, kLeft, kCtrlEnd, "x"}), "abcx"},
      {"esc", script({"abc", kEsc, "x"}), "x"},
      {"tab", script({"a", kTab, "b"}), "a       b"},
      {"tab at a multiple of 8", script({"abcdefgh", kTab, "i"}), "abcdefgh        i"},
      {"tab overwrites", script({"abcdefghij", kHome, kRight, kTab}), "a       ij"},
      {"tab inserts", script({"xab", kHome, kRight, kInsert, kTab}), "x       ab"},
      {"characters above 127", script({"\x82\xE1"}), "\x82\xE1"},
      // Keys that go back to overwrite, and keys that keep insert.
      {"left ends insert", script({"abc", kHome, kInsert, kLeft, "x"}), "xbc"},
      {"right ends insert", script({"abc", kHome, kInsert, kRight, "x"}), "axc"},
      {"home ends insert", script({"abc", kInsert, kHome, "x"}), "xbc"},
      {"ctrl+left ends insert", script({"abc", kInsert, kCtrlLeft, "x"}), "xbc"},
      {"ctrl+right ends insert", script({"a bc", kHome, kInsert, kCtrlRight, "x"}), "a xc"},
      {"delete keeps insert", script({"abc", kHome, kInsert, kDelete, "x"}), "xbc"},
      {"backspace keeps insert", script({"abc", kLeft, kInsert, kBackspace, "x"}), "axc"},
      {"up keeps insert", script({"abc", kHome, kInsert, kUp, "x"}), "xabc", 1},
      {"f1 keeps insert", script({"abc", kHome, kInsert, KeyPress::extended(scancode::kF1), "x"}),
       "xabc"},
  };
  // Each case gets a fresh screen, so row 1, the insert state and the beep count start anew.
  for (const EditCase& c : cases) {
    GraphicsScreen g(withEnter(c.keys));
    EXPECT_EQ(g.screen.readLine(), c.shown) << c.name;
    EXPECT_EQ(trimmedRow(g.screen.frame(), 1), "? " + c.shown) << c.name;
    // Cases that give no count expect silence; "up keeps insert" is the one with a beep.
    EXPECT_EQ(g.backend.beeps, c.beeps) << c.name;
  }
}

// The function keys come between b and c, so one that typed a character, moved the mark or ended
// the entry would spoil abc. They are also silent, unlike the keys of the next test.
TEST(LineEntry, FunctionKeysDoNothing) {
  std::vector<KeyPress> keys = script({"ab"});
  for (const KeyPress key : functionKeys()) {
    keys.push_back(key);
  }
  keys.push_back(KeyPress::character('c'));
  GraphicsScreen g(withEnter(keys));
  EXPECT_EQ(g.screen.readLine(), "abc");
  EXPECT_EQ(g.backend.beeps, 0);
}

// Each key is pressed with the mark on b, and x must then overwrite b to give ax. A key that moved
// the mark or switched to insert would give another text, for example axb in insert mode.
TEST(LineEntry, OtherKeysWithoutACharacterBeepAndChangeNothing) {
  std::vector<KeyPress> beepKeys = {kUp, kDown, kPageUp, kPageDown, kCtrlHome};
  for (const std::uint8_t scanCode : scancode::kAltLetters) {
    beepKeys.push_back(KeyPress::extended(scanCode));
  }
  // The five codes left out have a meaning of their own in the entry, such as ending it or
  // deleting a character; the other codes below 32 must beep.
  for (std::uint8_t code = 1; code < 32; ++code) {
    if (code != keycode::kCtrlC && code != keycode::kBackspace && code != keycode::kTab &&
        code != keycode::kEnter && code != keycode::kEsc) {
      beepKeys.push_back(KeyPress::character(code));
    }
  }
  for (const KeyPress key : beepKeys) {
    GraphicsScreen g(script({"ab", kLeft, key, "x", kEnter}));
    // The code alone would not tell an extended key from a character with the same number, so the
    // length is printed as well.
    const std::string name =
        "length " + std::to_string(key.length) + " code " + std::to_string(key.code);
    EXPECT_EQ(g.screen.readLine(), "ax") << name;
    EXPECT_EQ(g.backend.beeps, 1) << name;
  }
}

// Here the result is kept apart from what the screen shows, since an opening quote takes up room
// in the line but is not returned.
struct LimitCase {
  std::string name;
  std::vector<KeyPress> keys;  // Enter follows
  int beeps;
  std::string result;
};

// The limit counts typed characters, the opening quote included. In "a blank by right", the quote
// and 253 letters make 254, the first Right adds a blank as the 255th and the second beeps. In
// "blanks of a tab" the line has 250 characters and the tab aims for 256: five blanks fit, the
// sixth beeps, and so does b. The quote keeps the blanks at the end from being trimmed off the
// result. Overwriting in a full line stays silent because the length does not grow.
TEST(LineEntry, ALineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  const std::vector<LimitCase> cases = {
      {"a 256th character", script({full, "b"}), 1, full},
      {"inserted", script({full, kHome, kInsert, "x"}), 1, full},
      {"overwritten", script({full, kHome, "x"}), 0, "x" + full.substr(1)},
      {"a blank by right", script({"\"", std::string(253, 'a'), kRight, kRight}), 1,
       std::string(253, 'a') + " "},
      {"blanks of a tab", script({"\"", std::string(249, 'a'), kTab, "b"}), 2,
       std::string(249, 'a') + "     "},
  };
  for (const LimitCase& c : cases) {
    GraphicsScreen g(withEnter(c.keys));
    EXPECT_EQ(g.screen.readLine(), c.result) << c.name;
    EXPECT_EQ(g.backend.beeps, c.beeps) << c.name;
  }
}

// The prompt takes columns 1 and 2, so the mark stands at column 3 on the first typed character;
// behind the text it stands on a blank.
struct MarkCase {
  std::string name;
  std::vector<KeyPress> keys;  // the entry is still being typed
  int column;                  // of the mark on row 1
  char under;                  // the character in the marked cell
  Look look;
};

TEST(LineEntry, TheTypingMarkDiffersBetweenOverwriteAndInsert) {
  const Look overwrite = Look::inverted;
  const Look insert = Look::partlyInverted;
  const std::vector<MarkCase> cases = {
      {"a new entry", {}, 3, ' ', overwrite},
      {"on a character", script({"abc", kLeft}), 5, 'c', overwrite},
      {"insert", script({"abc", kLeft, kInsert}), 5, 'c', insert},
      {"insert at the end", script({"abc", kInsert}), 6, ' ', insert},
      {"typing keeps insert", script({"abc", kHome, kInsert, "x"}), 4, 'a', insert},
      {"end", script({"abc", kHome, kInsert, kEnd}), 6, ' ', overwrite},
      {"ctrl+end", script({"abc", kHome, kInsert, kCtrlEnd}), 3, ' ', overwrite},
      {"esc", script({"abc", kHome, kInsert, kEsc}), 3, ' ', overwrite},
      {"left", script({"abc", kInsert, kLeft}), 5, 'c', overwrite},
      {"right", script({"abc", kHome, kInsert, kRight}), 4, 'b', overwrite},
      {"delete", script({"abc", kHome, kInsert, kDelete}), 3, 'b', insert},
      {"beeping key", script({"abc", kHome, kInsert, kPageDown}), 3, 'a', insert},
  };
  for (const MarkCase& c : cases) {
    GraphicsScreen g(c.keys);
    // With no Enter the script runs out while readLine still waits, so the call ends with
    // kExitScriptUsedUp and the mark is still in the frame to be looked at.
    EXPECT_EQ(endStatus([&] { g.screen.readLine(); }), kExitScriptUsedUp) << c.name;
    EXPECT_EQ(lookOf(g.screen.frame(), 1, c.column, c.under, 15), c.look) << c.name;
  }
}

// The a shows the colour of the typed text and the b that of the mark; lookOf would answer other
// if either were drawn in the default 15.
TEST(LineEntry, TypesAndMarksInTheForegroundColour) {
  GraphicsScreen g(script({"ab", kLeft}));
  g.screen.setColour(44);
  EXPECT_EQ(endStatus([&] { g.screen.readLine(); }), kExitScriptUsedUp);
  EXPECT_EQ(lookOf(g.screen.frame(), 1, 3, 'a', 44), Look::plain);
  EXPECT_EQ(lookOf(g.screen.frame(), 1, 4, 'b', 44), Look::inverted);
}

// Enter is pressed with the mark on c. The whole line is returned, not just the part before the
// mark, and c must turn plain again.
TEST(LineEntry, EnterErasesNothingAndTakesTheMarkAway) {
  GraphicsScreen g(script({"abc", kLeft, kEnter}));
  g.screen.moveTo(2, 1);
  EXPECT_EQ(g.screen.readLine(), "abc");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 2), "? abc");
  EXPECT_EQ(lookOf(g.screen.frame(), 2, 5, 'c', 15), Look::plain);
  // The cell behind the text must not keep a mark either.
  EXPECT_EQ(lookOf(g.screen.frame(), 2, 6, ' ', 15), Look::plain);
  EXPECT_EQ(g.screen.row(), 3);
  EXPECT_EQ(g.screen.column(), 1);
}

TEST(LineEntry, ALongLineWrapsAtTheRightEdge) {
  GraphicsScreen g(script({"abcdefghij", kEnter}));
  // The prompt fills columns 35 and 36 and abcd columns 37 to 40, which leaves efghij for row 4.
  g.screen.moveTo(3, 35);
  EXPECT_EQ(g.screen.readLine(), "abcdefghij");
  // Index 34 of the row text is column 35, because the string counts from 0.
  EXPECT_EQ(rowText(g.screen.frame(), 3).substr(34), "? abcd");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 4), "efghij");
  EXPECT_EQ(g.screen.row(), 5);
  EXPECT_EQ(g.screen.column(), 1);
}

TEST(LineEntry, TextEndingAtTheRightEdgeIsFollowedByOneLineEnd) {
  // The mark stood at column 1 of row 4; deleting back to the edge blanks the wrapped cells.
  GraphicsScreen g(script({"abcdef", kBackspace, kBackspace, kEnter}));
  g.screen.moveTo(3, 35);
  EXPECT_EQ(g.screen.readLine(), "abcd");
  EXPECT_EQ(rowText(g.screen.frame(), 3).substr(34), "? abcd");
  EXPECT_TRUE(lookOf(g.screen.frame(), 4, 1, ' ', 15) == Look::plain);
  EXPECT_EQ(trimmedRow(g.screen.frame(), 4), "");
  // The text ends at column 40 and the entry already goes on at row 4, so Enter adds no second
  // line end; the cursor would otherwise be on row 5.
  EXPECT_EQ(g.screen.row(), 4);
  EXPECT_EQ(g.screen.column(), 1);

  // Nothing typed after a prompt that fills its row to the edge.
  GraphicsScreen empty(script({kEnter}));
  // The prompt alone takes columns 39 and 40, so even an empty entry ends on row 6 and not on row
  // 7.
  empty.screen.moveTo(5, 39);
  EXPECT_EQ(empty.screen.readLine(), "");
  EXPECT_EQ(empty.screen.row(), 6);
  EXPECT_EQ(empty.screen.column(), 1);
}

TEST(LineEntry, WrappingOffRow24ScrollsAndLeavesRow25) {
  GraphicsScreen g(script({"abcdefghij", kEnter}));
  // Row 25 is filled first, to show that neither scroll moves it.
  g.screen.moveTo(25, 1);
  g.screen.printText("status");
  g.screen.moveTo(24, 35);
  EXPECT_EQ(g.screen.readLine(), "abcdefghij");
  // One scroll to make room for the wrapped text, one for the line end after it.
  EXPECT_EQ(rowText(g.screen.frame(), 22).substr(34), "? abcd");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 23), "efghij");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 24), "");
  EXPECT_EQ(trimmedRow(g.screen.frame(), 25), "status");
  EXPECT_EQ(g.screen.row(), 24);
  EXPECT_EQ(g.screen.column(), 1);
}

// Typing on the last row must not scroll, or "above" would leave row 24.
TEST(LineEntry, AnEntryOnRow25StaysOnRow25) {
  GraphicsScreen g(script({"abc"}));
  g.screen.moveTo(24, 1);
  g.screen.printText("above");
  g.screen.moveTo(25, 1);
  EXPECT_EQ(endStatus([&] { g.screen.readLine(); }), kExitScriptUsedUp);
  EXPECT_EQ(trimmedRow(g.screen.frame(), 24), "above");
  // Just the five cells of the prompt and the text are read, since the entry is still open and the
  // mark stands in column 6.
  EXPECT_EQ(textFrom(g.screen.frame(), 25, 1, 5), "? abc");
}

// The comma makes the first line unacceptable as text, so the message and a second prompt follow,
// both from column 1 although the first prompt stood at column 5. In the second entry z overwrites
// x and gives zy; had insert mode survived, it would be zxy.
TEST(LineEntry, RedoFromStartRows) {
  // The first line ends in insert mode; the new entry starts in overwrite again.
  GraphicsScreen g(script({"a,b", kHome, kInsert, kEnter, "xy", kHome, "z", kEnter}));
  g.screen.moveTo(3, 5);
  EXPECT_EQ(g.screen.readLine(), "zy");
  const Frame& frame = g.screen.frame();
  EXPECT_EQ(trimmedRow(frame, 3), "    ? a,b");
  EXPECT_EQ(trimmedRow(frame, 4), "");
  EXPECT_EQ(trimmedRow(frame, 5), "Redo from start");
  EXPECT_EQ(trimmedRow(frame, 6), "? zy");
  EXPECT_EQ(trimmedRow(frame, 7), "");
  EXPECT_EQ(g.screen.row(), 7);
  EXPECT_EQ(g.screen.column(), 1);
}

// 1E40 is well formed but too large for a float, so "Overflow" comes on a row of its own before
// "Redo from start". The 5 is then read at a new prompt.
TEST(LineEntry, OverflowRows) {
  GraphicsScreen g(script({"1E40", kEnter, "5", kEnter}));
  g.screen.moveTo(3, 5);
  EXPECT_EQ(g.screen.readNumber(), 5.0f);
  const Frame& frame = g.screen.frame();
  EXPECT_EQ(trimmedRow(frame, 3), "    ? 1E40");
  EXPECT_EQ(trimmedRow(frame, 4), "");
  EXPECT_EQ(trimmedRow(frame, 5), "Overflow");
  EXPECT_EQ(trimmedRow(frame, 6), "Redo from start");
  EXPECT_EQ(trimmedRow(frame, 7), "? 5");
  EXPECT_EQ(g.screen.row(), 8);
}

// Two runs for each break key. In the first the script runs out at the "Hit any key" stop, so the
// message can still be read from the frame; in the second a key answers the stop and the program
// ends.
TEST(LineEntry, BreakEndsTheProgramRightAfterTheTypedText) {
  for (const KeyPress breakKey : {kCtrlC, kCtrlBreak}) {
    const std::string name = breakKey == kCtrlC ? "Ctrl+C" : "Ctrl+Break";
    GraphicsScreen waiting(script({"abc", kLeft, kLeft, breakKey}));
    waiting.screen.moveTo(4, 1);
    EXPECT_EQ(endStatus([&] { waiting.screen.readLine(); }), kExitScriptUsedUp) << name;
    const Frame& frame = waiting.screen.frame();
    // The mark stood on b when the break came, yet *Break* follows the last typed character, so
    // nothing of abc is overwritten.
    EXPECT_EQ(trimmedRow(frame, 4), "? abc*Break*") << name;
    EXPECT_EQ(trimmedRow(frame, 5), "Hit any key to return to system") << name;
    EXPECT_EQ(lookOf(frame, 4, 4, 'b', 15), Look::plain) << name;

    // kUp, a key without a character, is enough to end the stop. Although abc is no number, the
    // break comes before the line is judged, so there is no new prompt.
    GraphicsScreen ended(script({"abc", breakKey, kUp, "more"}));
    EXPECT_EQ(endStatus([&] { ended.screen.readNumber(); }), kExitStopped) << name;
    EXPECT_EQ(ended.screen.mode(), DisplayMode::text) << name;
    EXPECT_EQ(trimmedRow(ended.screen.frame(), 1), "") << name;
  }
}

TEST(LineEntry, BreakDiscardsTheKeysTypedAhead) {
  TypeAheadBackend backend;
  // In the test above, a scripted key after the break ended the stop. Here x already waits in the
  // backend's typed keys when the break is read, and must be gone by the time of the stop.
  backend.typed = script({"ab", kCtrlC, "x"});
  Screen screen(backend);
  screen.useGraphicsMode();
  // Had "x" stayed in the buffer it would be the key that ends the stop (status 255).
  EXPECT_EQ(endStatus([&] { screen.readLine(); }), kExitScriptUsedUp);
  EXPECT_EQ(trimmedRow(screen.frame(), 1), "? ab*Break*");
}

}  // namespace
}  // namespace tarn::testing
