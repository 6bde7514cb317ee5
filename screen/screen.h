#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/backend.h"
#include "screen/frame.h"
#include "screen/key_press.h"
#include "screen/keyboard.h"

namespace tarn {

// The selection marker of the editors.
constexpr std::uint8_t kCursorGlyph = 15;

// How a cell is painted: plainly, or with the line entry's typing mark inverted over it.
enum class CellMark { none, overwrite, insert };

// The display-and-keyboard layer every screen draws and reads keys through: two display modes,
// a text cursor on a grid of cells, a foreground colour, printing, rectangles, key polling and
// the two line entries. Positions are (row, column) from 1; rectangles take pixel corners.
class Screen {
 public:
  Screen(Backend& backend, std::vector<KeyPress> keyScript = {});

  void useGraphicsMode();
  void clearScreen();
  void setColour(std::uint8_t colour);
  void moveTo(int row, int column);
  void printText(std::string_view text);
  void printLine(std::string_view text);
  void printNumber(std::int16_t value, bool lineEnd);
  void printNumber(float value, bool lineEnd);
  void printNumber(double value, bool lineEnd);
  void drawOutlineRectangle(double x1, double y1, double x2, double y2, std::uint8_t colour);
  void drawFilledRectangle(double x1, double y1, double x2, double y2, std::uint8_t colour);
  KeyPress pollKey();
  void waitAnyKey();
  void drawMarker(int row, int column);
  void eraseMarker(int row, int column);
  std::string readLine();
  float readNumber();

  // The error stop: prints the error's text and where it arose, waits for a key, returns the
  // display to text mode and ends the program with status 255. `place` names the operation.
  [[noreturn]] void stopWithError(std::string_view errorText, std::string_view place);
  // Ends the program without a word: the display returns to text mode, status 0.
  [[noreturn]] void quit();

  // Asked when the user closes the window, with the screen to ask on: true ends the program as
  // quit() does, false goes on (the answer must leave the screen as it found it). Without one a
  // close ends the program; a second close while it asks ends it too.
  void setCloseQuestion(std::function<bool(Screen&)> mayEnd);
  // Gives the window title at every key poll; the backend hears of it only when it changes.
  void setTitleSource(std::function<std::string()> title);
  // Called at every key poll, after the title: what the caller watches in its own state.
  void setPollWatcher(std::function<void()> watcher);

  // A file the user handed to the program since the last call, once (Backend::takeOpenedFile).
  std::optional<std::string> takeOpenedFile() { return backend_.takeOpenedFile(); }

  // What a question over the screen puts back when it is answered.
  struct Saved {
    Frame frame;
    int row;
    int column;
    std::uint8_t colour;
  };
  Saved save() const { return {frame_, row_, column_, colour_}; }
  void restore(const Saved& saved);

  // What the line entry builds on.
  void lineEnd();
  void paintCell(int row, int column, std::uint8_t character, CellMark mark = CellMark::none);
  void beep();
  [[noreturn]] void stopWithBreak();
  // Rows 2 to 24 move up by one; row 25 stays.
  void scrollUp();
  // Puts the text cursor where typing left it, which may be one column beyond the last after a
  // full row; unlike moveTo it never stops the program.
  void placeTypingCursor(int row, int column);

  const Frame& frame() const { return frame_; }
  DisplayMode mode() const { return frame_.mode; }
  int row() const { return row_; }
  int column() const { return column_; }
  int columns() const;
  std::uint8_t colour() const { return colour_; }

 private:
  void writeCharacter(std::uint8_t character);
  void requireGraphics(std::string_view place);
  void printAfterLineEnd(std::string_view text);
  [[noreturn]] void endAfterKey();
  void returnToStartMode();

  Backend& backend_;
  Keyboard keyboard_;
  Frame frame_;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t colour_ = 7;
  bool changed_ = true;
  std::function<bool(Screen&)> closeQuestion_;
  bool askingClose_ = false;
  std::function<std::string()> titleSource_;
  std::string title_;
  std::function<void()> pollWatcher_;
};

}  // namespace tarn
