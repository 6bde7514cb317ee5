#pragma once

#include "editors/session.h"
#include "screen/screen.h"

namespace tarn {

// A five-line list of the catalogue below the calling screen. Enter writes the marked id into
// `slot`: inventory slot 1 to 32 while `currentMember` is 0, otherwise equipment slot 1 to 7 of
// that member, whose stats screen is then drawn again. Esc writes nothing. Up and Down move by
// one id; PgUp and PgDn by a page, Home and End to the ends, and a letter to the next name that
// starts with it. The list's position stays in the session for the next opening.
void pickItem(Screen& screen, Session& session, int slot);

}  // namespace tarn
