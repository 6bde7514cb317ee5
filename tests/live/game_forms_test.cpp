// The save rule through both forms of the edited game, with one table: a save-state file that
// another program changes between tarn's read and its save, and a running game that changes
// meanwhile. Then what only the running game does: --watch, and set --json from show --json.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "cli/many_files.h"
#include "game/edited_game.h"
#include "model/demo_save_state.h"
#include "model/field_values.h"
#include "support/fake_emulator.h"
#include "support/test_files.h"
#include "text/little_endian.h"

namespace tarn::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One case of the rule: the player's edit, the other side's change (to the demo's bytes), what
// the file or game must hold after the save, and the conflicts it names (then nothing is
// written).
struct RuleCase {
  const char* what;
  std::function<void(SaveStateModel&)> player;
  std::function<void(Bytes&)> other;
  std::function<void(Bytes&)> saved;  // what the save adds to the other side's bytes
  std::vector<std::string> conflicts;
  // The running game keeps each statistic equal to its mirror: one that does not is refused by
  // the mapping check before the rule is reached, so such a case is a file's alone.
  bool fileOnly = false;
};

// Frionel's hp words (maximum, current) at 0x108 and 0x10A, his
// soul at 0x114 and its mirror at 0x124, the first inventory slot at 0x60.
const RuleCase kRuleCases[] = {
    {"the player's field and the other side's field both stay",
     [](SaveStateModel& m) { m.gold = 4321; },
     [](Bytes& b) { b[0x60] = 12; },
     [](Bytes& b) { writeLittleEndian(b, 0x1C, 3, 4321); },
     {}},
    {"both change gold differently: a conflict, nothing written",
     [](SaveStateModel& m) { m.gold = 4321; },
     [](Bytes& b) { writeLittleEndian(b, 0x1C, 3, 99); },
     nullptr,
     {"gold"}},
    {"the other side changes only the current hp that the player sets",
     [](SaveStateModel& m) {
       m.party[1].hp = {500, 500};
     },
     [](Bytes& b) { writeLittleEndian(b, 0x10A, 2, 3); },
     nullptr,
     {"party.1.hp"}},
    {"the player heals to the maximum, a change of the current word alone",
     [](SaveStateModel& m) { m.party[1].hp[1] = m.party[1].hp[0]; },
     [](Bytes& b) { b[0x60] = 12; },
     [](Bytes& b) {
       b[0x10A] = b[0x108];
       b[0x10B] = b[0x109];
     },
     {}},
    {"the other side changes only the mirror of a statistic the player sets",
     [](SaveStateModel& m) { m.party[1].stats[4] = 60; },
     [](Bytes& b) { b[0x124] = 61; },
     nullptr,
     {"party.1.soul"},
     true},
};

Bytes demo() { return demoSaveState(); }

// The case run on a file: read, the other program's write, the player's edit, the batch save.
GameReport throughFile(const RuleCase& test, Bytes& after) {
  TemporaryFolder folder;
  const std::string path = folder.path("party.st1");
  writeBytes(path, demo());
  const std::unique_ptr<EditedGame> game = fileGame(path, {.keepBackup = false});
  auto model = std::make_unique<SaveStateModel>();
  EXPECT_TRUE(game->load(*model).done);
  Bytes theirs = demo();
  test.other(theirs);
  writeBytes(path, theirs);
  test.player(*model);
  const GameReport report =
      game->save(*model, {[](const std::vector<std::string>& alsoChanged) {
                            return alsoChanged.empty();  // as a batch command answers
                          },
                          nullptr, nullptr});
  after = readBytes(path);
  return report;
}

GameReport throughGame(const RuleCase& test, EmulatorKind kind, Bytes& after) {
  FakeEmulator emulator(kind);
  emulator.setWorkRam(demo());
  const std::unique_ptr<EditedGame> game = runningGame(emulator.target());
  auto model = std::make_unique<SaveStateModel>();
  EXPECT_TRUE(game->load(*model).done);
  Bytes theirs = demo();
  test.other(theirs);
  emulator.setWorkRam(theirs);
  test.player(*model);
  const GameReport report = game->save(*model, {});
  after = emulator.workRam();
  return report;
}

TEST(GameForms, OneSaveRuleForAFileAndTheRunningGame) {
  for (const RuleCase& test : kRuleCases) {
    Bytes expected = demo();
    test.other(expected);
    if (test.saved) {
      test.saved(expected);
    }
    for (const char* form : {"file", "RetroArch", "FCEUX"}) {
      Bytes after;
      const std::string name = form;
      if (test.fileOnly && name != "file") {
        continue;
      }
      const GameReport report =
          name == "file"
              ? throughFile(test, after)
              : throughGame(test, name == "FCEUX" ? EmulatorKind::fceux : EmulatorKind::retroarch,
                            after);
      EXPECT_EQ(report.done, test.conflicts.empty()) << test.what << ", " << form;
      EXPECT_EQ(report.conflicts, test.conflicts) << test.what << ", " << form;
      EXPECT_TRUE(after == expected) << test.what << ", " << form;
    }
  }
}

// Lines written from one thread and read from another.
class SharedLines : public std::streambuf {
 public:
  std::string text() const {
    const std::lock_guard lock(mutex_);
    return text_;
  }

 protected:
  int overflow(int c) override {
    const std::lock_guard lock(mutex_);
    text_ += static_cast<char>(c);
    return c;
  }

 private:
  mutable std::mutex mutex_;
  std::string text_;
};

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Waits, at most 10 s, for `ready`.
bool waitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::yield();
  }
  return true;
}

TEST(GameForms, WatchPrintsTheValuesAgainEachTimeTheGameChangesThem) {
  FakeEmulator emulator(EmulatorKind::retroarch);
  emulator.setWorkRam(demo());
  const std::unique_ptr<EditedGame> game = runningGame(emulator.target());
  SharedLines lines;
  std::ostream out(&lines);
  std::ostringstream errors;
  std::atomic<bool> stop{false};
  int status = -1;
  std::thread watching(
      [&] { status = runWatch(*game, true, out, errors, [&] { return stop.load(); }); });
  const bool first = waitFor([&] { return lineCount(lines.text()) == 1; });
  Bytes changed = demo();
  writeLittleEndian(changed, 0x1C, 3, 777);
  emulator.setWorkRam(changed);
  const bool second = waitFor([&] { return lineCount(lines.text()) == 2; });
  stop = true;
  watching.join();
  ASSERT_TRUE(first && second) << lines.text();
  EXPECT_EQ(status, kBatchDone) << errors.str();
  const std::string text = lines.text();
  const auto objects =
      std::vector<nlohmann::json>{nlohmann::json::parse(text.substr(0, text.find('\n'))),
                                  nlohmann::json::parse(text.substr(text.find('\n') + 1))};
  EXPECT_EQ(objects[0]["gold"], 12345);
  EXPECT_EQ(objects[1]["gold"], 777);
  EXPECT_EQ(objects[1]["format"], "live");
}

TEST(GameForms, SetJsonTakesWhatShowJsonPrintedOfTheRunningGame) {
  FakeEmulator emulator(EmulatorKind::fceux);
  emulator.setWorkRam(demo());
  std::ostringstream out;
  std::ostringstream errors;
  ASSERT_EQ(runShow(*runningGame(emulator.target()), {.json = true}, out, errors), kBatchDone);
  nlohmann::ordered_json shown = nlohmann::ordered_json::parse(out.str());
  shown["gold"] = 54321;
  shown["party"][1]["soul"] = 42;
  std::istringstream input(shown.dump());
  const std::string names[] = {"the game"};
  EXPECT_EQ(runSetJsonGames(
                names, [&](const std::string&) { return runningGame(emulator.target()); }, "-",
                input, errors),
            kBatchDone)
      << errors.str();
  Bytes expected = demo();
  writeLittleEndian(expected, 0x1C, 3, 54321);
  expected[0x154] = expected[0x164] = 42;
  EXPECT_TRUE(emulator.workRam() == expected) << errors.str();
}

// show --json of the running game, the game going on, then set --json of the player's edit of
// what show printed: with --base (show's object) by the save rule from it, without by what the
// game holds at the set (the stale values written back). Each case on RetroArch and FCEUX.
struct SinceShowCase {
  const char* what;
  std::function<void(Bytes&)> game;  // what the game does after show
  std::function<void(nlohmann::ordered_json&)> player;
  bool base;
  int status;
  std::function<void(Bytes&)> saved;  // what the set adds to the game's bytes
  std::string line;                   // on stderr, after "tarn: "; GAME for the game's name
};

// Guy's magic points (12 in the demo) at 0x18C, both words.
const SinceShowCase kSinceShowCases[] = {
    {"without --base the game's new value is written back from the stale object",
     [](Bytes& b) { writeLittleEndian(b, 0x18C, 4, 0x00070007); },
     [](auto& o) { o["gold"] = 4321; }, false, kBatchDone,
     [](Bytes& b) {
       writeLittleEndian(b, 0x1C, 3, 4321);
       writeLittleEndian(b, 0x18C, 4, 0x000C000C);
     },
     ""},
    {"with --base the game's new value stays",
     [](Bytes& b) { writeLittleEndian(b, 0x18C, 4, 0x00070007); },
     [](auto& o) { o["gold"] = 4321; }, true, kBatchDone,
     [](Bytes& b) { writeLittleEndian(b, 0x1C, 3, 4321); }, ""},
    {"a value both changed is refused", [](Bytes& b) { writeLittleEndian(b, 0x1C, 3, 99); },
     [](auto& o) { o["gold"] = 4321; }, true, kBatchRefused, nullptr,
     "GAME: changed by the game since tarn read it, as by this command: gold; nothing is written"},
    {"another session since show (a state loaded: many values at once) is refused",
     [](Bytes& b) {
       for (int member = 1; member <= 4; ++member) {
         b[0x100 + 0x40 * (member - 1) + 0x11] = b[0x100 + 0x40 * (member - 1) + 0x21] = 9;
         b[0x100 + 0x40 * (member - 1) + 0x19] = 1;  // agility, its mirror and the head's item
       }
     },
     [](auto& o) { o["gold"] = 4321; }, true, kBatchRefused, nullptr, kOtherGameText},
};

TEST(GameForms, SetJsonWithABaseJudgesWhatTheGameDidSinceShow) {
  for (const SinceShowCase& test : kSinceShowCases) {
    for (const EmulatorKind kind : {EmulatorKind::retroarch, EmulatorKind::fceux}) {
      FakeEmulator emulator(kind);
      emulator.setWorkRam(demo());
      std::ostringstream shown;
      std::ostringstream errors;
      ASSERT_EQ(runShow(*runningGame(emulator.target()), {.json = true}, shown, errors),
                kBatchDone);
      Bytes expected = demo();
      test.game(expected);
      emulator.setWorkRam(expected);
      nlohmann::ordered_json object = nlohmann::ordered_json::parse(shown.str());
      test.player(object);
      std::istringstream input(object.dump());
      const std::string name = describeTarget(emulator.target());
      const std::string names[] = {name};
      const int status = runSetJsonGames(
          names, [&](const std::string&) { return runningGame(emulator.target()); }, "-", input,
          errors, test.base ? std::optional<std::string_view>(shown.str()) : std::nullopt);
      EXPECT_EQ(status, test.status) << test.what << ", " << name;
      std::string line = test.line.empty() ? "" : "tarn: " + test.line + "\n";
      if (const std::size_t at = line.find("GAME"); at != std::string::npos) {
        line.replace(at, 4, name);
      }
      EXPECT_EQ(errors.str(), line) << test.what;
      if (test.saved) {
        test.saved(expected);
      }
      EXPECT_TRUE(emulator.workRam() == expected) << test.what << ", " << name;
    }
  }
}

// Another session since show that FCEUX's script tells (a state loaded, FCEUX started again),
// with one value changed alone: show's object names the session it read, and set --json --base
// from it refuses the session there now, writing nothing.
TEST(GameForms, SetJsonWithABaseRefusesASessionTheScriptTellsSinceShow) {
  Bytes other = demo();
  other[0x111] = other[0x121] = 9;  // Frionel's agility and its mirror
  for (const bool restarted : {false, true}) {
    FakeEmulator emulator(EmulatorKind::fceux);
    emulator.setWorkRam(demo());
    if (restarted) {
      emulator.restartAfterRead(1, other);  // after show's read
    } else {
      emulator.loadStateAfterRead(1, other);
    }
    std::ostringstream shown;
    std::ostringstream errors;
    ASSERT_EQ(runShow(*runningGame(emulator.target()), {.json = true}, shown, errors), kBatchDone);
    nlohmann::ordered_json object = nlohmann::ordered_json::parse(shown.str());
    EXPECT_EQ(object["session"]["status"], "loads 0 started 1");
    EXPECT_TRUE(object["session"]["frame"].is_number_unsigned());
    object["gold"] = 4321;
    std::istringstream input(object.dump());
    const std::string names[] = {describeTarget(emulator.target())};
    EXPECT_EQ(runSetJsonGames(
                  names, [&](const std::string&) { return runningGame(emulator.target()); }, "-",
                  input, errors, std::optional<std::string_view>(shown.str())),
              kBatchRefused)
        << restarted;
    EXPECT_EQ(errors.str(), "tarn: " + std::string(kOtherGameText) + "\n") << restarted;
    EXPECT_TRUE(emulator.workRam() == other) << restarted;
  }
}

}  // namespace
}  // namespace tarn::testing
