/*
 * Draws the menus as fixed lines of text over a frame of nested outlines, and reads the answers by
 * polling. The two full menus clear the screen first, then draw the frame, then the text, so that
 * neither wipes the other. The waiting functions block until an accepted key comes.
 */
#include "menus/menus.h"

#include <cstdint>
#include <string_view>

#include "screen/placed_text.h"

namespace tarn {
namespace {

constexpr int kFrameRings = 10;

// clang-format off
constexpr std::string_view kMainMenuLines[] = {
    "(1) Load Savestate",
    "(2) Edit savestate",
    "(3) Save Changes",
    "(4) Quit",
    "===================",
};

constexpr std::string_view kEditMenuLines[] = {
    "Do you want to edit ",
    "(1) Gold",
    "(2) Inventory",
    "(3) Characters",
    "(4) Skill levels",
    "(5) Back to main menu",
};

constexpr std::string_view kMemberListLines[] = {
    "Who do you want to edit?",
    "1 Frionel",
    "2 Maria",
    "3 Guy",
    "4 Fourth person",
    "5 I wanna leave!",
};
// clang-format on

}  // namespace

void drawMenuFrame(Screen& screen) {
  // Each ring lies one unit further in and one colour value lower: ring 1 passes 51, 3, 249, 79
  // and 29, ring 10 passes 60, 12, 240, 70 and 20.
  for (int ring = 1; ring <= kFrameRings; ++ring) {
    screen.drawOutlineRectangle(50 + ring, 2 + ring, 250 - ring, 80 - ring,
                                static_cast<std::uint8_t>(30 - ring));
  }
}

void drawMainMenu(Screen& screen) {
  screen.useGraphicsMode();
  screen.clearScreen();
  drawMenuFrame(screen);
  printLinesDown(screen, 3, 10, kMainMenuLines);
  screen.moveTo(8, 10);
  screen.printText("Input menu choice ");
}

void drawEditMenu(Screen& screen) {
  screen.clearScreen();
  drawMenuFrame(screen);
  printLinesDown(screen, 3, 9, kEditMenuLines);
}

void drawMemberList(Screen& screen) { printLinesDown(screen, 12, 8, kMemberListLines); }

bool waitForYesNo(Screen& screen) {
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.is('y') || key.is('Y')) {
      return true;
    }
    if (key.is('n') || key.is('N')) {
      return false;
    }
  }
}

KeyPress waitForChoice(Screen& screen, char lowest, char highest) {
  for (;;) {
    const KeyPress key = screen.pollKey();
    // The isCharacter test keeps out other keys whose code happens to fall in the range. With
    // `lowest` above `highest` this would never return.
    if (key.isCharacter() && key.code >= lowest && key.code <= highest) {
      return key;
    }
  }
}

}  // namespace tarn
