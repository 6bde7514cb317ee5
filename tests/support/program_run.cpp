/*
 * Runs the editor in the test's process on a headless display and gathers what it left into a
 * ProgramRun. runEditorWithKeys gives the screen one parsed script up front, while
 * runEditorWithSteps lets the backend feed keys as the program asks, so that an action falls
 * between two steps' keys. finishRun reads the screen and the backend once runEditor has returned.
 */
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/headless/headless_backend.h"
#include "screen/frame_text.h"
#include "screen/screen.h"
#include "shell/key_script.h"
#include "shell/run.h"
#include "support/trimmed_row.h"

namespace tarn::testing {

std::string ProgramRun::row(int row) const { return trimmedRow(frame, row); }

namespace {

// Types the steps' keys one at a time as the program polls, doing each action when its turn
// comes; once all are done it is a backend without a keyboard, so the run ends.
class SteppedBackend : public HeadlessBackend {
 public:
  SteppedBackend(const std::vector<RunStep>& steps, HostFiles* host) : steps_(steps), host_(host) {}

  void collectKeys(std::deque<KeyPress>& buffer, bool) override {
    // Adds one key at most, and only to an empty buffer, so that no action runs while an earlier
    // key still waits there.
    while (buffer.empty() && step_ < steps_.size()) {
      const RunStep& step = steps_[step_];
      if (!started_) {
        started_ = true;
        if (step.action) {
          step.action();
        }
        keys_.clear();
        EXPECT_EQ(parseKeyScript(step.keys, keys_), "") << "in the key script " << step.keys;
      }
      if (nextKey_ < keys_.size()) {
        buffer.push_back(keys_[nextKey_++]);
        return;
      }
      // Reached on the call after the step's last key was handed over. The loop goes straight on
      // to the next step, so a step without keys runs its action and is passed in the same call.
      keys_.clear();
      nextKey_ = 0;
      started_ = false;
      ++step_;
    }
  }
  bool hasKeyboard() const override { return step_ < steps_.size(); }
  // The exchange empties the field, so a file is handed over once until a step sets it again.
  std::optional<std::string> takeOpenedFile() override {
    return host_ ? std::exchange(host_->opened, std::nullopt) : std::nullopt;
  }

 private:
  const std::vector<RunStep>& steps_;
  HostFiles* host_;
  std::size_t step_ = 0;
  std::vector<KeyPress> keys_;
  std::size_t nextKey_ = 0;
  bool started_ = false;
};

ProgramRun finishRun(Screen& screen, const HeadlessBackend& backend, int status) {
  ProgramRun run;
  run.status = status;
  run.frame = screen.frame();
  run.beeps = backend.beeps;
  run.presents = backend.presents;
  return run;
}

}  // namespace

ProgramRun runEditorWithSteps(const std::vector<RunStep>& steps, HostFiles* host) {
  SteppedBackend backend(steps, host);
  Screen screen(backend);
  EditorOptions options;
  if (host) {
    options.fileSaved = [host](const std::string& path) { host->saved.push_back(path); };
    options.unsavedEdits = [host](bool unsaved) { host->unsavedEdits.push_back(unsaved); };
  }
  const int status = runEditor(screen, options);
  return finishRun(screen, backend, status);
}

ProgramRun runEditorWithKeys(std::string_view keyScript) {
  std::vector<KeyPress> keys;
  EXPECT_EQ(parseKeyScript(keyScript, keys), "") << "in the key script " << keyScript;
  HeadlessBackend backend;
  Screen screen(backend, std::move(keys));
  const int status = runEditor(screen);
  return finishRun(screen, backend, status);
}

}  // namespace tarn::testing
