#include "support/program_run.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "screen/frame_text.h"
#include "screen/screen.h"
#include "shell/key_script.h"
#include "shell/run.h"

namespace tarn::testing {

std::string ProgramRun::row(int row) const {
  std::string text = rowText(frame, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

ProgramRun runEditorWithKeys(std::string_view keyScript) {
  KeyScript script = parseKeyScript(keyScript);
  EXPECT_EQ(script.error, "") << "in the key script " << keyScript;
  HeadlessBackend backend;
  Screen screen(backend, std::move(script.keys));
  ProgramRun run;
  run.status = runEditor(screen);
  run.frame = screen.frame();
  run.beeps = backend.beeps;
  run.presents = backend.presents;
  return run;
}

}  // namespace tarn::testing
