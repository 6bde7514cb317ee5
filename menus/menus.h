#pragma once

#include "screen/key_press.h"
#include "screen/screen.h"

// The leaves that draw the menus and read a choice, shared by the main menu, the edit menu and
// the editors that return through them. They call nothing above the screen.
namespace tarn {

// The gradient frame around the menu lines.
void drawMenuFrame(Screen& screen);

// Switches to graphics mode, clears the screen and draws the main menu with its prompt.
void drawMainMenu(Screen& screen);

// Clears the screen and draws the edit menu in the main menu's frame.
void drawEditMenu(Screen& screen);

// The party-member list below the frame, printed over what the screen shows.
void drawMemberList(Screen& screen);

// Waits for "y" or "n" in either case; true for "y".
bool waitForYesNo(Screen& screen);

// Polls until a one-character key from `lowest` to `highest` comes and returns it; every other
// key is dropped without a sign.
KeyPress waitForChoice(Screen& screen, char lowest, char highest);

}  // namespace tarn
