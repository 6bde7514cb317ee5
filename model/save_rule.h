#pragma once

#include <vector>

#include "model/field_table.h"
#include "model/last_read.h"
#include "model/save_state_codec.h"
#include "model/save_state_model.h"

// The one rule by which a save of a file or of the running game treats what changed, field by
// field, from three versions: the base (what tarn read and showed), the player's values and what
// the file or the game holds now. A field the player changed is written; a field only the other
// side changed keeps its new value; a field both changed, to different values, is a conflict,
// which the caller asks about or refuses. A field is compared in every copy it has: both words of
// the hit and magic points, and a statistic together with its mirror in the work RAM.
namespace tarn {

struct SaveMerge {
  // What the save makes of the fields: now's values, with the player's over them (conflicts too).
  SaveStateModel merged;
  std::vector<FieldRef> written;    // the player's fields, conflicts among them
  std::vector<FieldRef> conflicts;  // changed by both sides, to different values
  std::vector<FieldRef> theirs;     // changed by the other side alone
};

SaveMerge mergeForSave(const LastRead& base, const SaveStateModel& player,
                       const SaveStateImage& now);

// Whether what the file or the game holds now looks like another session than the base (a state
// loaded, another party) rather than a game that moved on: a game that moves on changes a few
// fields between a read and a save (gold, points, a skill's experience), a state loaded or another
// party many at once.
bool changedAsAWhole(const LastRead& base, const SaveStateImage& now);

// `into` with the bytes of the fields in `fields` (their every copy, a statistic's mirror too)
// taken from `from`.
void copyFieldBytes(const std::vector<FieldRef>& fields, const SaveStateImage& from,
                    SaveStateImage& into);

// The game read again while the player edits: the model takes now's values of the fields the
// player left alone, the base takes now's for those (so they do not count as the player's) and
// keeps what it was for the player's fields (so a save still sees whether the game changed them).
void rebaseOnto(const SaveStateImage& now, LastRead& base, SaveStateModel& player);

}  // namespace tarn
