#pragma once

// Runs of one editor screen on the headless display, with a session built by the test instead of
// a loaded file, so that every field and the run-wide values can be set and read back directly.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/session.h"
#include "platform/headless/headless_backend.h"
#include "screen/frame_text.h"
#include "screen/program_end.h"
#include "screen/screen.h"
#include "shell/key_script.h"
#include "support/test_files.h"
#include "support/trimmed_row.h"

namespace tarn::testing {

constexpr std::uint8_t kMarker = kCursorGlyph;
// A line entry waiting for its first character shows its typing mark as a lit cell.
constexpr std::string_view kTypingMark = "\xDB";

// A session as after start-up and a load, with a pseudo-random pattern in every field of the
// model, so that a write to the wrong field shows.
inline Session loadedSession() {
  Session session;
  session.catalogue = fillItemCatalogue();
  SaveStateModel& model = session.model;
  const std::vector<std::uint8_t> pattern = randomBytes(400, 5);
  auto next = pattern.begin();
  auto word = [&] { return static_cast<std::uint16_t>(next[0] | next[1] << 8); };
  model.gold = 0x123456;
  for (int slot = 1; slot <= layout::kInventorySlots; ++slot) {
    model.inventory[slot] = *next++;
  }
  for (int member = 1; member <= layout::kPartySize; ++member) {
    CharacterRecord& record = model.party[member];
    for (std::uint16_t& points : record.hp) {
      points = word();
      next += 2;
    }
    for (std::uint16_t& points : record.mp) {
      points = word();
      next += 2;
    }
    for (std::uint8_t& stat : record.stats) {
      stat = *next++;
    }
    for (ItemId& item : record.equipment) {
      item = *next++;
    }
    for (SkillEntry& skill : record.weaponSkills.items) {
      skill = {*next++, *next++};
    }
    for (SkillEntry& skill : record.magicSkills.items) {
      skill = {*next++, *next++};
    }
  }
  return session;
}

struct ScreenRun {
  Session session;  // as the screen left it
  Frame frame;
  bool returned = false;  // the operation returned; otherwise the keys ran out while it waited

  // A row of the text grid, trailing blanks removed.
  std::string row(int row) const { return trimmedRow(frame, row); }
};

// Types `keys` into `operation` on a graphics screen.
inline ScreenRun runOnScreen(Session session, std::string_view keys,
                             const std::function<void(Screen&, Session&)>& operation) {
  std::vector<KeyPress> typed;
  EXPECT_EQ(parseKeyScript(keys, typed), "") << "in the key script " << keys;
  HeadlessBackend backend;
  Screen screen(backend, std::move(typed));
  screen.useGraphicsMode();
  ScreenRun run;
  try {
    operation(screen, session);
    run.returned = true;
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, kExitScriptUsedUp) << "after the keys " << keys;
  }
  run.session = std::move(session);
  run.frame = screen.frame();
  return run;
}

// Every cell showing the selection marker, as (row, column).
inline std::vector<std::pair<int, int>> markerCells(const Frame& frame) {
  std::vector<std::pair<int, int>> cells;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kGraphicsColumns; ++column) {
      if (characterAt(frame, row, column) == kMarker) {
        cells.emplace_back(row, column);
      }
    }
  }
  return cells;
}

// A pixel of the screen and the colour it must have.
struct PixelColour {
  int x, y;
  std::uint8_t colour;
};

inline void expectPixels(const Frame& frame, const std::vector<PixelColour>& pixels,
                         std::string_view context) {
  for (const PixelColour& p : pixels) {
    EXPECT_EQ(frame.pixel(p.x, p.y), p.colour)
        << context << ": pixel (" << p.x << ", " << p.y << ")";
  }
}

}  // namespace tarn::testing
