/*
 * Draws text and rectangles into a frame held in memory and reads keys, in graphics and text mode.
 * Printing goes through the shared row, column and colour down to paintCell, which writes only
 * what differs and then sets changed_. pollKey hands a changed frame to the backend before it
 * reads a key, so drawing becomes visible at the next poll. The error stop, the break and quit
 * return the display to text mode and throw ProgramEnd, which callers must let pass.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "screen/glyphs.h"
#include "screen/number_format.h"
#include "screen/program_end.h"

namespace tarn {
namespace {

constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kGraphicsForeground = 15;
constexpr std::uint8_t kTextForeground = 7;

// The program's module name as the error stop shows it, padded with blanks to eight.
constexpr std::string_view kModuleName = "TARN    ";

// Rectangle corners computed as fractions are rounded to the nearest pixel, ties to even.
int roundCorner(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// The backend is held by reference and must outlive the screen.
Screen::Screen(Backend& backend, std::vector<KeyPress> keyScript)
    : backend_(backend), keyboard_(backend, std::move(keyScript)) {}

int Screen::columns() const {
  return frame_.mode == DisplayMode::graphics ? kGraphicsColumns : kTextColumns;
}

void Screen::useGraphicsMode() {
  // A repeated call in graphics mode keeps the picture, the cursor position and the colour;
  // clearScreen is the call that blanks.
  if (frame_.mode == DisplayMode::graphics) {
    return;
  }
  frame_.mode = DisplayMode::graphics;
  frame_.pixels.fill(kBackground);
  frame_.textCursor = {};
  colour_ = kGraphicsForeground;
  row_ = 1;
  column_ = 1;
  changed_ = true;
}

void Screen::clearScreen() {
  if (frame_.mode == DisplayMode::graphics) {
    frame_.pixels.fill(kBackground);
  } else {
    frame_.cells.fill(TextCell{});
  }
  frame_.textCursor = {};
  row_ = 1;
  column_ = 1;
  changed_ = true;
}

void Screen::setColour(std::uint8_t colour) {
  colour_ = frame_.mode == DisplayMode::graphics ? colour : (colour & 0x0F);
}

void Screen::moveTo(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > columns()) {
    stopWithError("Illegal function call", "moveTo");
  }
  row_ = row;
  column_ = column;
}

// Text too long for the rest of the row starts on the next one instead of being split: with 80
// columns, column 76 leaves 5 cells, so 6 characters move down. From column 1 a longer text runs
// on and is wrapped by writeCharacter.
void Screen::printText(std::string_view text) {
  const int columnsLeft = columns() - column_ + 1;
  if (column_ != 1 && static_cast<int>(text.size()) > columnsLeft) {
    lineEnd();
  }
  for (const char c : text) {
    writeCharacter(static_cast<std::uint8_t>(c));
  }
}

void Screen::printLine(std::string_view text) {
  printText(text);
  lineEnd();
}

// Inside these overloads the parameter hides the member function lineEnd(); printLine ends the
// line.
void Screen::printNumber(std::int16_t value, bool lineEnd) {
  lineEnd ? printLine(formatNumber(value)) : printText(formatNumber(value));
}

void Screen::printNumber(float value, bool lineEnd) {
  lineEnd ? printLine(formatNumber(value)) : printText(formatNumber(value));
}

void Screen::printNumber(double value, bool lineEnd) {
  lineEnd ? printLine(formatNumber(value)) : printText(formatNumber(value));
}

void Screen::writeCharacter(std::uint8_t character) {
  // The wrap waits for the next character. A row filled to its last cell leaves column_ one past
  // it, so printLine with exactly a full row ends one line, not two.
  if (column_ > columns()) {
    lineEnd();
  }
  paintCell(row_, column_, character);
  ++column_;
}

// A marked cell takes over the frame's single text cursor. Painting the cursor's own cell plainly
// hides it; painting other cells leaves it alone.
void Screen::paintCell(int row, int column, std::uint8_t character, CellMark mark) {
  TextCursor cursor = frame_.textCursor;
  if (mark != CellMark::none) {
    cursor = {true, mark == CellMark::insert, row, column};
  } else if (cursor.visible && cursor.row == row && cursor.column == column) {
    cursor.visible = false;
  }
  if (cursor != frame_.textCursor) {
    frame_.textCursor = cursor;
    changed_ = true;
  }
  if (frame_.mode == DisplayMode::text) {
    TextCell& cell = frame_.cells[(row - 1) * kTextColumns + (column - 1)];
    const TextCell painted{character, colour_, kBackground};
    if (cell != painted) {
      cell = painted;
      changed_ = true;
    }
    return;
  }
  // The typing mark inverts the cell in the foreground colour: all of it in overwrite mode,
  // its lower half in insert mode, so that the two modes look different.
  const int invertFrom = mark == CellMark::overwrite ? 0
                         : mark == CellMark::insert  ? kGraphicsCellHeight / 2
                                                     : kGraphicsCellHeight;
  const auto& glyph = kGraphicsGlyphs[character];
  const int x0 = (column - 1) * kGlyphWidth;
  const int y0 = (row - 1) * kGraphicsCellHeight;
  for (int y = 0; y < kGraphicsCellHeight; ++y) {
    std::uint8_t* line = &frame_.pixels[(y0 + y) * kGraphicsWidth + x0];
    const bool inverted = y >= invertFrom;
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Bit 7 is the leftmost pixel. Comparing with `inverted` swaps foreground and background in
      // the marked rows.
      const bool set = ((glyph[y] >> (7 - x)) & 1) != inverted;
      const std::uint8_t value = set ? colour_ : kBackground;
      if (line[x] != value) {
        line[x] = value;
        changed_ = true;
      }
    }
  }
}

void Screen::lineEnd() {
  column_ = 1;
  // From row 24, and from row 25 when moveTo put the cursor there, the screen scrolls and printing
  // goes on in row 24.
  if (row_ >= kScrollRows) {
    scrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void Screen::placeTypingCursor(int row, int column) {
  row_ = row;
  column_ = column;
}

// Rows 2 to 24 move up by one row and row 24 becomes blank; row 25 keeps what it shows.
void Screen::scrollUp() {
  if (frame_.mode == DisplayMode::graphics) {
    constexpr int kRowBytes = kGraphicsWidth * kGraphicsCellHeight;
    auto first = frame_.pixels.begin();
    std::copy(first + kRowBytes, first + kScrollRows * kRowBytes, first);
    std::fill(first + (kScrollRows - 1) * kRowBytes, first + kScrollRows * kRowBytes, kBackground);
  } else {
    auto first = frame_.cells.begin();
    std::copy(first + kTextColumns, first + kScrollRows * kTextColumns, first);
    std::fill(first + (kScrollRows - 1) * kTextColumns, first + kScrollRows * kTextColumns,
              TextCell{});
  }
  if (frame_.textCursor.visible) {
    --frame_.textCursor.row;
  }
  changed_ = true;
}

void Screen::requireGraphics(std::string_view place) {
  if (frame_.mode != DisplayMode::graphics) {
    stopWithError("Illegal function call", place);
  }
}

// Corners may come in either order, and both end pixels are painted: 10.5 to 11.5 covers 10 to 12.
// Clipping can leave an empty range: x from -5 to -2 gives left 0 and right -2, so nothing is
// drawn.
void Screen::drawFilledRectangle(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  requireGraphics("drawFilledRectangle");
  const int left = std::max(0, std::min(roundCorner(x1), roundCorner(x2)));
  const int right = std::min(kGraphicsWidth - 1, std::max(roundCorner(x1), roundCorner(x2)));
  const int top = std::max(0, std::min(roundCorner(y1), roundCorner(y2)));
  const int bottom = std::min(kGraphicsHeight - 1, std::max(roundCorner(y1), roundCorner(y2)));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      std::uint8_t& pixel = frame_.pixels[y * kGraphicsWidth + x];
      if (pixel != colour) {
        pixel = colour;
        changed_ = true;
      }
    }
  }
}

void Screen::drawOutlineRectangle(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  requireGraphics("drawOutlineRectangle");
  // The corners stay unclipped here: clamped to the screen, an edge lying outside it would be
  // drawn along the border.
  const int left = std::min(roundCorner(x1), roundCorner(x2));
  const int right = std::max(roundCorner(x1), roundCorner(x2));
  const int top = std::min(roundCorner(y1), roundCorner(y2));
  const int bottom = std::max(roundCorner(y1), roundCorner(y2));
  // Each edge is a one-pixel filled rectangle; the fill clips what lies off the screen.
  drawFilledRectangle(left, top, right, top, colour);
  drawFilledRectangle(left, bottom, right, bottom, colour);
  drawFilledRectangle(left, top, left, bottom, colour);
  drawFilledRectangle(right, top, right, bottom, colour);
}

KeyPress Screen::pollKey() {
  // Presented before the key is read, so a prompt is on the screen while its answer is awaited.
  if (changed_) {
    backend_.present(frame_);
    changed_ = false;
  }
  if (titleSource_) {
    if (std::string title = titleSource_(); title != title_) {
      title_ = std::move(title);
      backend_.setTitle(title_);
    }
  }
  if (pollWatcher_) {
    pollWatcher_();
  }
  const KeyPress key = keyboard_.poll();
  if (keyboard_.windowClosed()) {
    // The question polls keys through this same method, so a close during it arrives here with
    // askingClose_ set and quits.
    if (!closeQuestion_ || askingClose_) {
      quit();
    }
    backend_.keepOpen();
    askingClose_ = true;
    const bool mayEnd = closeQuestion_(*this);
    askingClose_ = false;
    if (mayEnd) {
      quit();
    }
    // A key polled together with the close is dropped; the empty key makes a waiting caller poll
    // again.
    return {};
  }
  return key;
}

void Screen::setCloseQuestion(std::function<bool(Screen&)> mayEnd) {
  closeQuestion_ = std::move(mayEnd);
}

void Screen::setTitleSource(std::function<std::string()> title) { titleSource_ = std::move(title); }

void Screen::setPollWatcher(std::function<void()> watcher) { pollWatcher_ = std::move(watcher); }

void Screen::restore(const Saved& saved) {
  frame_ = saved.frame;
  row_ = saved.row;
  column_ = saved.column;
  colour_ = saved.colour;
  changed_ = true;
}

void Screen::waitAnyKey() {
  while (pollKey().empty()) {
  }
}

// printLine leaves the cursor at column 1 of the next row, so a marker in row 24 or 25 scrolls the
// screen.
void Screen::drawMarker(int row, int column) {
  moveTo(row, column);
  printLine(std::string_view(reinterpret_cast<const char*>(&kCursorGlyph), 1));
}

void Screen::eraseMarker(int row, int column) {
  moveTo(row, column);
  printLine(" ");
}

void Screen::beep() { backend_.beep(); }

void Screen::printAfterLineEnd(std::string_view text) {
  lineEnd();
  printText(text);
}

// The padded module name leaves five blanks before "at", as in "Illegal function call in module
// TARN     at address moveTo".
void Screen::stopWithError(std::string_view errorText, std::string_view place) {
  std::string message(errorText);
  message += " in module ";
  message += kModuleName;
  message += " at address ";
  message += place;
  printAfterLineEnd(message);
  endAfterKey();
}

// The keys typed before are discarded by endAfterKey, right before its wait.
void Screen::stopWithBreak() {
  printText("*Break*");
  endAfterKey();
}

void Screen::endAfterKey() {
  printAfterLineEnd("Hit any key to return to system");
  // Without this a key typed ahead would end the wait before the message can be read.
  keyboard_.discardTyped();
  // This wait polls like any other, so a window closed here can end the run through quit(), with
  // status 0 instead of 255.
  waitAnyKey();
  returnToStartMode();
  throw ProgramEnd{kExitStopped};
}

void Screen::quit() {
  returnToStartMode();
  throw ProgramEnd{kExitQuit};
}

// The program started in text mode; going back to it clears the screen.
void Screen::returnToStartMode() {
  frame_.mode = DisplayMode::text;
  frame_.cells.fill(TextCell{});
  frame_.textCursor = {};
  colour_ = kTextForeground;
  row_ = 1;
  column_ = 1;
  // No poll follows before the throw, so the blank text screen is presented here.
  backend_.present(frame_);
  changed_ = false;
}

}  // namespace tarn
