// Key polling, presenting, and the error stop of a position outside the grid.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "screen_fixture.h"

namespace tarn::testing {
namespace {

TEST(KeyPolling, EmptyPollThenTheScriptedKeysInOrder) {
  HeadlessBackend backend;
  Screen idle(backend);
  EXPECT_TRUE(idle.pollKey().empty());
  // A run without a keyboard ends once its script is used up and the program waits on.
  EXPECT_EQ(endStatus([&] { idle.pollKey(); }), kExitScriptUsedUp);

  Screen screen(backend, {kUp, kEnter});
  const KeyPress up = screen.pollKey();
  EXPECT_EQ(up.length, 2);
  EXPECT_EQ(up.code, 'H');
  const KeyPress enter = screen.pollKey();
  EXPECT_EQ(enter.length, 1);
  EXPECT_EQ(enter.code, 13);
}

TEST(KeyPolling, WaitAnyKeyTakesOneKeyOfEitherLength) {
  HeadlessBackend backend;
  Screen screen(backend, {kDown, KeyPress::character('x'), KeyPress::character('y')});
  screen.waitAnyKey();
  screen.waitAnyKey();
  EXPECT_EQ(screen.pollKey(), KeyPress::character('y'));
}

TEST(KeyPolling, TypedKeysComeFirstAndADiscardLeavesTheScript) {
  TypeAheadBackend backend;
  backend.typed = script({"ab"});
  Keyboard keyboard(backend, script({"z"}));
  EXPECT_EQ(keyboard.poll(), KeyPress::character('a'));
  keyboard.discardTyped();
  EXPECT_EQ(keyboard.poll(), KeyPress::character('z'));
  EXPECT_TRUE(keyboard.poll().empty());
}

TEST(KeyPolling, ADiscardAlsoDropsKeysTheHostHasNotHandedOverYet) {
  // Typed while the program was busy, after its last poll: they are in the keyboard buffer too.
  TypeAheadBackend backend;
  backend.typed = script({"ab"});
  Keyboard keyboard(backend, script({"z"}));
  keyboard.discardTyped();
  EXPECT_EQ(keyboard.poll(), KeyPress::character('z'));
}

// The backend may wait only when the keyboard lets it: never while keys are waiting, and never on
// the first poll after one that delivered a key, so that what the key drew is presented first.
TEST(KeyPolling, NoWaitOnThePollAfterAKey) {
  struct WaitRecorder : TypeAheadBackend {
    void collectKeys(std::deque<KeyPress>& buffer, bool mayWait) override {
      waits.push_back(mayWait);
      TypeAheadBackend::collectKeys(buffer, mayWait);
    }
    bool hasKeyboard() const override { return true; }  // a window: the run goes on
    std::vector<bool> waits;
  };
  struct Case {
    const char* what;
    std::string typed;
    std::string scripted;
    std::vector<bool> waits;  // of five polls
  };
  const Case cases[] = {
      {"nothing typed", "", "", {true, true, true, true, true}},
      {"one scripted key", "", "a", {false, false, true, true, true}},
      {"two scripted keys", "", "ab", {false, false, false, true, true}},
      {"one typed key, waited for", "a", "", {true, false, true, true, true}},
      {"two typed keys at once", "ab", "", {true, false, false, true, true}},
      {"a typed key, then the script", "a", "b", {false, false, false, true, true}},
  };
  for (const Case& test : cases) {
    WaitRecorder backend;
    backend.typed = script({test.typed});
    Keyboard keyboard(backend, script({test.scripted}));
    for (int poll = 0; poll < 5; ++poll) {
      keyboard.poll();
    }
    EXPECT_EQ(backend.waits, test.waits) << test.what;
  }
}

TEST(Presenting, OnlyWhenPixelsChanged) {
  GraphicsScreen g(script({"1234"}));
  g.screen.drawMarker(5, 5);
  g.screen.pollKey();
  EXPECT_EQ(g.backend.presents, 1);
  // An idle menu loop draws its marker again on every pass.
  g.screen.drawMarker(5, 5);
  g.screen.pollKey();
  g.screen.drawMarker(5, 5);
  g.screen.pollKey();
  EXPECT_EQ(g.backend.presents, 1);
  g.screen.eraseMarker(5, 5);
  g.screen.moveTo(6, 1);
  g.screen.pollKey();
  EXPECT_EQ(g.backend.presents, 2);
}

struct PositionCase {
  DisplayMode mode;
  int row, column;
  bool inGrid;
};

TEST(ScreenStop, MoveToOutsideTheGridStops) {
  const auto graphics = DisplayMode::graphics;
  const auto text = DisplayMode::text;
  // clang-format off
  const std::vector<PositionCase> cases = {
      {graphics, 1, 1, true},
      {graphics, 25, 40, true},
      {text, 25, 80, true},
      {text, 1, 41, true},
      {graphics, 0, 1, false},
      {graphics, 26, 1, false},
      {graphics, 1, 0, false},
      {graphics, 1, 41, false},
      {graphics, -1, -1, false},
      {text, 26, 80, false},
      {text, 1, 81, false},
  };
  // clang-format on
  for (const PositionCase& c : cases) {
    HeadlessBackend backend;
    Screen screen(backend, {KeyPress::character('k')});
    if (c.mode == graphics) {
      screen.useGraphicsMode();
    }
    const std::string where = std::to_string(c.row) + "," + std::to_string(c.column) +
                              (c.mode == graphics ? " graphics" : " text");
    const int status = endStatus([&] { screen.moveTo(c.row, c.column); });
    if (c.inGrid) {
      EXPECT_EQ(status, -1) << where;
      EXPECT_EQ(screen.row(), c.row) << where;
      EXPECT_EQ(screen.column(), c.column) << where;
      continue;
    }
    // The key after the stop's message ends it; the display is back in text mode, blank.
    EXPECT_EQ(status, kExitStopped) << where;
    EXPECT_EQ(screen.mode(), DisplayMode::text) << where;
    EXPECT_EQ(trimmedRow(screen.frame(), 1), "") << where;
    EXPECT_EQ(trimmedRow(screen.frame(), 2), "") << where;
  }
}

TEST(ScreenStop, RowsOfTheStop) {
  GraphicsScreen g;
  g.screen.moveTo(3, 1);
  g.screen.printText("abc");
  EXPECT_EQ(endStatus([&] { g.screen.moveTo(26, 1); }), kExitScriptUsedUp);
  const Frame& frame = g.screen.frame();
  const std::string message = "Illegal function call in module TARN     at address moveTo";
  EXPECT_EQ(trimmedRow(frame, 3), "abc");
  EXPECT_EQ(textFrom(frame, 4, 1, message.size()), message);
  EXPECT_EQ(trimmedRow(frame, 5), message.substr(40));
  EXPECT_EQ(trimmedRow(frame, 6), "Hit any key to return to system");
  EXPECT_EQ(trimmedRow(frame, 7), "");

  HeadlessBackend backend;
  Screen text(backend);
  text.printText("abc");
  EXPECT_EQ(endStatus([&] { text.moveTo(1, 81); }), kExitScriptUsedUp);
  EXPECT_EQ(trimmedRow(text.frame(), 1), "abc");
  EXPECT_EQ(trimmedRow(text.frame(), 2), message);
  EXPECT_EQ(trimmedRow(text.frame(), 3), "Hit any key to return to system");
}

TEST(ScreenStop, KeysTypedBeforeTheStopAreDiscardedScriptedKeysAreNot) {
  for (const bool scripted : {false, true}) {
    TypeAheadBackend backend;
    backend.typed = script({"abc"});
    Screen screen(backend, scripted ? script({"z"}) : std::vector<KeyPress>{});
    screen.useGraphicsMode();
    EXPECT_EQ(screen.pollKey(), KeyPress::character('a'));
    // "b" and "c" wait in the buffer when the stop comes; only a key after it ends the stop.
    EXPECT_EQ(endStatus([&] { screen.moveTo(0, 0); }), scripted ? kExitStopped : kExitScriptUsedUp);
  }
}

}  // namespace
}  // namespace tarn::testing
