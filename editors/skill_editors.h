#pragma once

#include "model/save_state_model.h"
#include "screen/screen.h"

namespace tarn {

// The weapon and magic skill screens of one member, reached through the member list and a
// small submenu. Returns with the edit menu drawn again.
void editSkills(Screen& screen, SaveStateModel& model);

void drawMagicSkillScreen(Screen& screen, const SaveStateModel& model, PartyMember member);

}  // namespace tarn
