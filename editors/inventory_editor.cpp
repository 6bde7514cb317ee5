#include "editors/inventory_editor.h"

#include "editors/item_picker.h"

namespace tarn {
namespace {

constexpr int kSlotsPerColumn = 16;
constexpr int kLabelColumns[] = {4, 24};   // for cursor columns 1 and 2
constexpr int kMarkerColumns[] = {3, 23};  // just in front of the labels

constexpr int slotOf(int row, int column) { return (column - 1) * kSlotsPerColumn + row; }

// Five rings from the screen's edge inward, colours 29 down to 25.
void drawFrame(Screen& screen) {
  for (int k = 1; k <= 5; ++k) {
    screen.drawOutlineRectangle(k, k, 320 - k, 200 - k, static_cast<std::uint8_t>(30 - k));
  }
}

// Three nested bars across text row 18, colours 25, 27 and 29 from the outside in.
void drawBar(Screen& screen) {
  for (int k = 1; k <= 3; ++k) {
    screen.drawFilledRectangle(k + 5, k + 136, 315 - k, 143 - k,
                               static_cast<std::uint8_t>(2 * k + 23));
  }
}

}  // namespace

void drawInventoryScreen(Screen& screen, const Session& session) {
  drawFrame(screen);
  drawBar(screen);
  for (int row = 1; row <= kSlotsPerColumn; ++row) {
    for (int column = 1; column <= 2; ++column) {
      screen.moveTo(row + 1, kLabelColumns[column - 1]);
      screen.printLine(slotLabel(session.catalogue, session.model.inventory[slotOf(row, column)]));
    }
  }
}

void editInventory(Screen& screen, Session& session) {
  screen.clearScreen();
  drawInventoryScreen(screen, session);
  int row = 1;
  int column = 1;
  session.currentMember = 0;  // the picker then writes into the inventory
  auto eraseMarker = [&] { screen.eraseMarker(row + 1, kMarkerColumns[column - 1]); };
  for (;;) {
    const KeyPress key = screen.pollKey();
    if (key.isExtended(scancode::kUp) && row > 1) {
      eraseMarker();
      --row;
    } else if (key.isExtended(scancode::kDown) && row < kSlotsPerColumn) {
      eraseMarker();
      ++row;
    } else if (key.isExtended(scancode::kLeft) && column == 2) {
      eraseMarker();
      column = 1;
    } else if (key.isExtended(scancode::kRight) && column == 1) {
      eraseMarker();
      column = 2;
    } else if (key.is(keycode::kEnter)) {
      pickItem(screen, session, slotOf(row, column));
      drawInventoryScreen(screen, session);
    } else if (key.is(keycode::kEsc)) {
      return;
    }
    screen.drawMarker(row + 1, kMarkerColumns[column - 1]);
  }
}

}  // namespace tarn
