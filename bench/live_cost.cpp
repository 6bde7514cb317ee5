// tarn_live_cost PORT STATE ROUNDS: the live path's costs against a RetroArch running the live test
// cartridge on 127.0.0.1:PORT, next to the file path's on STATE (a copy, edited and saved):
// medians in milliseconds over ROUNDS rounds. scripts/live_cost.sh sets the scene.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "game/edited_game.h"
#include "live/live_game.h"
#include "live/udp_link.h"
#include "model/field_values.h"
#include "model/save_rule.h"
#include "model/save_state_codec.h"

namespace {

// Times each call of `run` on its own and passes it the round's index, from 0 to `rounds` - 1, so
// a caller can vary its values. `rounds` must be at least 1: with no times the index below would
// read past the end of an empty vector.
double medianMs(int rounds, const std::function<void(int)>& run) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    // The steady clock, because a change of the system's time must not shift a measurement.
    const auto start = std::chrono::steady_clock::now();
    run(round);
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  // For an even count this is the upper of the two middle times: 20 rounds give index 10, the
  // eleventh smallest.
  return times[times.size() / 2];
}

// Ends the program from inside a measurement, with status 1 where a usage error gives 2. std::exit
// does not unwind main(), so the destructors of its locals do not run.
void fail(const std::string& what) {
  std::fprintf(stderr, "tarn_live_cost: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tarn_live_cost PORT STATE ROUNDS\n", stderr);
    return 2;
  }
  const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
  const std::string state = argv[2];
  // A ROUNDS that is zero, negative or not a number becomes one round, which keeps medianMs within
  // its precondition.
  const int rounds = std::max(1, std::atoi(argv[3]));
  using namespace tarn;

  const LiveTarget target{EmulatorKind::retroarch, "127.0.0.1", port};
  auto game = std::make_unique<LiveGame>(target);
  // Every round reads into this same object, so after the measurement it holds the last round's
  // image, which the live write below takes as its base.
  auto read = std::make_unique<LiveRead>();
  const double liveRead = medianMs(rounds, [&](int) {
    if (const std::string error = readLiveGame(*game, *read); !error.empty()) {
      fail(error);
    }
  });
  UdpLink link;
  if (!link.open("127.0.0.1", port).empty()) {
    fail("no link");
  }
  // Only the arrival of an answer is checked, not its contents, so this times the bare round trip
  // without any decoding.
  const double wholeRead = medianMs(rounds, [&](int) {
    link.send("READ_CORE_RAM 800 8192");
    if (!link.receive(1000)) {
      fail("no answer to a read of 8192 bytes");
    }
  });
  const FieldRef gold{&fieldEntry(FieldValue::gold), 0, 1};
  // Taken by its position, so a change to the order of kTable changes which field is measured.
  const FieldRef strength{&kTable[4], 1, 1};
  // The save's steps up to the frame wait: a fresh read, the save rule, the writes.
  LastRead base;
  // The raw image and the decoded values must come from the same read, as the merge is given both
  // as one base.
  base.fields = read->image;
  decodeSaveState(read->image, base.stored);
  // Each round edits a new copy of the base, while the game already holds the round before's
  // values. Both fields change from one round to the next: round 79 writes 200079 and 89, round 80
  // writes 200080 and 10.
  const double liveWrite = medianMs(rounds, [&](int round) {
    auto player = std::make_unique<SaveStateModel>(base.stored);
    setStoredValue(*player, gold, 200000 + static_cast<std::uint32_t>(round));
    setStoredValue(*player, strength, 10 + static_cast<std::uint32_t>(round % 80));
    auto fresh = std::make_unique<LiveRead>();
    if (const std::string error = readLiveGame(*game, *fresh); !error.empty()) {
      fail(error);
    }
    const SaveMerge merge = mergeForSave(base, *player, fresh->image);
    SaveStateImage encoded = fresh->image;
    encodeSaveState(merge.merged, encoded);
    // The image to write starts as the game's fresh one and takes only the bytes of the merge's
    // written fields from the encoded one.
    SaveStateImage wanted = fresh->image;
    copyFieldBytes(merge.written, encoded, wanted);
    if (const std::string error = writeLiveGame(*game, fresh->image, wanted); !error.empty()) {
      fail(error);
    }
  });
  // The whole save of the edited game, the read-back after the game's frames included.
  const std::unique_ptr<EditedGame> edited = runningGame(target);
  // Loaded once, outside the timing; the saves below then go on editing this one model.
  auto model = std::make_unique<SaveStateModel>();
  if (!edited->load(*model).done) {
    fail("cannot read the game");
  }
  // At most 20 saves, whatever ROUNDS says. Gold starts from another base, so the first save is a
  // real change: after 50 rounds above the game holds 200049, and this writes 300000.
  const double liveSave = medianMs(std::min(rounds, 20), [&](int round) {
    setStoredValue(*model, gold, 300000 + static_cast<std::uint32_t>(round));
    setStoredValue(*model, strength, 10 + static_cast<std::uint32_t>(round % 80));
    const GameReport report = edited->save(*model, {});
    if (!report.done) {
      fail("a live save did not land: " + report.line);
    }
  });

  auto fileModel = std::make_unique<SaveStateModel>();
  KnownFile fileRecord;
  // This must run before the file saves: its last round leaves the model and the file record that
  // they use.
  const double fileLoad = medianMs(rounds, [&](int) {
    if (loadSaveStateFile(*fileModel, fileRecord, state).error != FileError::none) {
      fail("cannot load " + state);
    }
  });
  const double fileSave = medianMs(rounds, [&](int round) {
    setStoredValue(*fileModel, gold, 200000 + static_cast<std::uint32_t>(round));
    setStoredValue(*fileModel, strength, 10 + static_cast<std::uint32_t>(round % 80));
    // The callback agrees at once, so no question holds up the timing.
    const SaveChoices choices{
        .keepBackup = false, .saveChangedFile = [] { return true; }, .saveOverConflicts = nullptr};
    if (saveSaveStateFile(*fileModel, fileRecord, choices) != FileError::none) {
      fail("cannot save " + state);
    }
  });
  // The results are printed only once every measurement has succeeded; a failure before this
  // leaves just its message on stderr.
  std::printf("live read (status, the fields' 752 bytes, the mapping check)  %.2f ms\n", liveRead);
  std::printf("live read of the whole 8 KiB work RAM (one READ_CORE_RAM)      %.2f ms\n",
              wholeRead);
  std::printf("live save of 2 fields before the frame wait (read, rule, writes) %.2f ms\n",
              liveWrite);
  std::printf("live save of 2 fields with the read-back after two frames      %.2f ms\n", liveSave);
  std::printf("file load of %s  %.2f ms\n", state.c_str(), fileLoad);
  std::printf("file save of 2 fields into it (journal, flush)  %.2f ms\n", fileSave);
  return 0;
}
