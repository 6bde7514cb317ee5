// The two line entries: "? ", a typed line with the PC's editing keys, then its interpretation,
// answered with "Redo from start" (and "Overflow") until the line is acceptable.

#include <algorithm>
#include <string>

#include "screen/line_interpretation.h"
#include "screen/screen.h"

namespace tarn {

namespace {
constexpr std::size_t kMaxLineLength = 255;
constexpr int kTabWidth = 8;

bool isPrintable(std::uint8_t code) { return code >= 32 && code != 127; }
}  // namespace

// Edits one typed line in place on the screen. The typed characters stand from the cell after
// "? " on, wrapping at the right edge; the cell at the typing position carries the mark.
class LineEditor {
 public:
  explicit LineEditor(Screen& screen)
      : screen_(screen),
        startRow_(screen.row()),
        startColumn_(screen.column()),
        lastRow_(std::max(startRow_, kScrollRows)) {}

  // Returns the line once Enter is pressed, with the text cursor at column 1 of the row below
  // the typed text. Ctrl+C and Ctrl+Break end the program.
  std::string edit() {
    repaint(0);
    for (;;) {
      const KeyPress key = screen_.pollKey();
      if (key.empty()) {
        continue;
      }
      const std::size_t oldLength = text_.size();
      if (key.is(keycode::kEnter)) {
        finish();
        return text_;
      }
      if (key.is(keycode::kCtrlC) || key.isExtended(scancode::kBreak)) {
        endTyping();
        screen_.stopWithBreak();
      }
      key.isCharacter() ? characterKey(key.code) : extendedKey(key.code);
      repaint(oldLength);
    }
  }

 private:
  void characterKey(std::uint8_t code) {
    switch (code) {
      case keycode::kBackspace:
        if (position_ > 0) {
          text_.erase(--position_, 1);
        }
        return;
      case keycode::kTab:
        for (int blanks = kTabWidth - static_cast<int>(position_ % kTabWidth); blanks > 0;
             --blanks) {
          if (!type(' ')) {
            return;
          }
        }
        return;
      case keycode::kEsc:
        text_.clear();
        position_ = 0;
        insert_ = false;
        return;
      default:
        if (isPrintable(code)) {
          type(static_cast<char>(code));
        } else {
          screen_.beep();
        }
    }
  }

  void extendedKey(std::uint8_t scanCode) {
    switch (scanCode) {
      case scancode::kInsert:
        insert_ = !insert_;
        return;
      case scancode::kDelete:
        if (position_ < text_.size()) {
          text_.erase(position_, 1);
        }
        return;
      case scancode::kLeft:
        position_ -= position_ > 0 ? 1 : 0;
        break;
      case scancode::kRight:
        if (position_ < text_.size()) {
          ++position_;
        } else if (text_.size() < kMaxLineLength) {
          text_ += ' ';
          ++position_;
        } else {
          screen_.beep();
        }
        break;
      case scancode::kHome:
        position_ = 0;
        break;
      case scancode::kEnd:
        position_ = text_.size();
        break;
      case scancode::kCtrlLeft:
        while (position_ > 0 && text_[position_ - 1] == ' ') {
          --position_;
        }
        while (position_ > 0 && text_[position_ - 1] != ' ') {
          --position_;
        }
        break;
      case scancode::kCtrlRight:
        while (position_ < text_.size() && text_[position_] != ' ') {
          ++position_;
        }
        while (position_ < text_.size() && text_[position_] == ' ') {
          ++position_;
        }
        break;
      case scancode::kCtrlEnd:
        text_.erase(position_);
        break;
      default:
        if (!scancode::isFunctionKey(scanCode)) {
          screen_.beep();
        }
        return;
    }
    // Every movement and Ctrl+End go back to overwrite.
    insert_ = false;
  }

  // Types one character at the typing position; a full line refuses it with a beep.
  bool type(char c) {
    if (!insert_ && position_ < text_.size()) {
      text_[position_++] = c;
      return true;
    }
    if (text_.size() >= kMaxLineLength) {
      screen_.beep();
      return false;
    }
    text_.insert(position_++, 1, c);
    return true;
  }

  int absoluteCell(std::size_t index) const { return startColumn_ - 1 + static_cast<int>(index); }

  // Scrolls the screen up until the cell of `index` lies on the scrolling rows, or on row 25
  // for an entry that starts there.
  void keepOnScreen(std::size_t index) {
    while (startRow_ + absoluteCell(index) / screen_.columns() > lastRow_) {
      screen_.scrollUp();
      --startRow_;
    }
  }

  // Paints the typed text, blanks where a longer text stood before, and the mark.
  void repaint(std::size_t oldLength) {
    const std::size_t last = std::max({oldLength, text_.size(), position_});
    keepOnScreen(last);
    for (std::size_t index = 0; index <= last; ++index) {
      paint(index, index == position_ && !finished_);
    }
  }

  void paint(std::size_t index, bool marked) {
    const int cell = absoluteCell(index);
    const std::uint8_t character =
        index < text_.size() ? static_cast<std::uint8_t>(text_[index]) : ' ';
    const CellMark mark = !marked   ? CellMark::none
                          : insert_ ? CellMark::insert
                                    : CellMark::overwrite;
    screen_.paintCell(startRow_ + cell / screen_.columns(), cell % screen_.columns() + 1, character,
                      mark);
  }

  // The cursor goes behind the last typed character; after a full row it stands beyond the
  // right edge of that row, as printing leaves it.
  void placeCursorAfterText() {
    const int columns = screen_.columns();
    const int cell = absoluteCell(text_.size());
    if (cell > 0 && cell % columns == 0) {
      screen_.placeTypingCursor(startRow_ + cell / columns - 1, columns + 1);
    } else {
      screen_.placeTypingCursor(startRow_ + cell / columns, cell % columns + 1);
    }
  }

  // Takes the mark away and puts the cursor behind the text.
  void endTyping() {
    finished_ = true;
    paint(position_, false);
    placeCursorAfterText();
  }

  void finish() {
    endTyping();
    screen_.lineEnd();
  }

  Screen& screen_;
  int startRow_;
  int startColumn_;
  const int lastRow_;
  std::string text_;
  std::size_t position_ = 0;
  bool insert_ = false;
  bool finished_ = false;
};

namespace {

std::string editLine(Screen& screen) {
  screen.printText("? ");
  return LineEditor(screen).edit();
}

void redoFromStart(Screen& screen) {
  screen.lineEnd();
  screen.printText("Redo from start");
  screen.lineEnd();
}

}  // namespace

std::string Screen::readLine() {
  for (;;) {
    if (auto result = interpretTextLine(editLine(*this))) {
      return *result;
    }
    redoFromStart(*this);
  }
}

float Screen::readNumber() {
  for (;;) {
    const NumberInterpretation result = interpretNumberLine(editLine(*this));
    if (result.verdict == NumberVerdict::accepted) {
      return result.value;
    }
    if (result.verdict == NumberVerdict::overflow) {
      lineEnd();
      printText("Overflow");
    }
    redoFromStart(*this);
  }
}

}  // namespace tarn
