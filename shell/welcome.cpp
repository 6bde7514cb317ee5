/*
 * Prints a fixed table of coloured lines to the Screen in order and returns at once. The last line
 * asks for a key, but waiting for one is left to the caller.
 */
#include "shell/welcome.h"

#include <cstdint>
#include <string_view>

namespace tarn {
namespace {

struct WelcomeLine {
  std::uint8_t colour;
  std::string_view text;
  // Adds one blank row; six of the ten lines set it, so the text takes 16 rows as long as no line
  // wraps.
  bool emptyLineAfter;
};

// clang-format off
constexpr WelcomeLine kWelcomeLines[] = {
    {1,  "Welcome to the Varnholt savestate editor. ",                  true},
    {2,  "Originally By Pellimor => pellimor@example.com",              false},
    {3,  "                 msg: Pellimor      ",                        false},
    {4,  "  Re-vamped, Re-written, fixed, improved... by Druvenko",     false},
    {5,  "NOTES: Make sure you back up your savestate before",          true},
    {6,  "using this utility. We are not responsible for anything",     true},
    {7,  "Item names are my own interpretation of the shortend name",   true},
    {8,  "Character names taken from someplace.     Enjoy.",            true},
    {9,  "tarn revision 1.0, 22 December 2026",                         true},
    {10, "Press any key to continue",                                   false},
};
// clang-format on

}  // namespace

void showWelcome(Screen& screen) {
  for (const WelcomeLine& line : kWelcomeLines) {
    // The colour has to be set before its line is printed. Nothing resets it afterwards, so the
    // last line's 10 is still set on return.
    screen.setColour(line.colour);
    screen.printLine(line.text);
    if (line.emptyLineAfter) {
      screen.printLine("");
    }
  }
}

}  // namespace tarn
