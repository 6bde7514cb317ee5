// The batch commands on a running game, against a fake emulator in the test's own process: what
// lands in its work RAM, what is never sent, and the one line for each refusal.

#include "live/live_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "live/file_exchange.h"
#include "live/work_ram_check.h"
#include "model/demo_save_state.h"
#include "model/field_values.h"
#include "support/fake_emulator.h"
#include "support/test_files.h"
#include "text/little_endian.h"

namespace tarn::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using enum EmulatorKind;

// The demo party, as a running game holds it.
Bytes gameRam() { return demoSaveState(); }

// What one in-process set command leaves for a test to judge: its exit status and the full text of
// its error stream, which the tests expect to be empty after a set that lands.
struct SetRun {
  int status;
  std::string errors;
};

// Calls the batch command's own function, without starting the program. The game object is made
// anew for this one call, so the command starts with its own first read; hooks such as
// afterRead(1, ...) count on that.
SetRun setLive(const FakeEmulator& emulator, const std::vector<std::string>& assignments) {
  std::ostringstream errors;
  const int status = runSet(*runningGame(emulator.target()), assignments, errors);
  return {status, errors.str()};
}

// The bytes a set of gold 123456 and Frionel's strength 50 changes: gold, strength, its mirror.
Bytes withGoldAndStrength(Bytes ram) {
  // Gold takes three bytes, lowest first: 123456 is 0x01E240, so 0x1C to 0x1E become 40 E2 01.
  writeLittleEndian(ram, 0x1C, 3, 123456);
  // A member's record is 0x40 bytes from 0x100 on, with the six statistics at +0x10 and their
  // mirror at +0x20. Member 1's strength is thus at 0x110 and 0x120, and both copies must change
  // together.
  ram[0x110] = 50;
  ram[0x120] = 50;
  return ram;
}

// Searches the datagrams the fake has received for a write request of either protocol, so a test
// can tell "no write was sent" from "a write was sent but changed nothing".
bool anyWrite(const FakeEmulator& emulator) {
  for (const std::string& datagram : emulator.received()) {
    // rfind with position 0 can match at the start alone, so this is a prefix test; the same
    // letters further inside a datagram do not count.
    if (datagram.rfind("WRITE_CORE_RAM", 0) == 0 || datagram.rfind("W ", 0) == 0) {
      return true;
    }
  }
  return false;
}

TEST(LiveSet, WritesOnlyTheNamedFieldsAndNothingHarmfulInEitherEmulator) {
  for (const EmulatorKind kind : {retroarch, fceux}) {
    FakeEmulator emulator(kind);
    emulator.setWorkRam(gameRam());
    const SetRun run = setLive(emulator, {"gold=123456", "party.1.strength=50"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // The whole work RAM is compared, not just the named fields, so a stray write anywhere in it
    // fails the test.
    EXPECT_EQ(emulator.workRam(), withGoldAndStrength(gameRam()));
    EXPECT_EQ(emulator.harmfulDatagram(), "");
  }
}

TEST(LiveSet, AFieldTheGameChangesBetweenReadAndWriteKeepsTheGamesValue) {
  FakeEmulator emulator(retroarch);
  emulator.setWorkRam(gameRam());
  // After tarn's first read (the load) the game spends Guy's magic points.
  emulator.afterRead(1, [](std::span<std::uint8_t> ram) { writeLittleEndian(ram, 0x18E, 2, 3); });
  const SetRun run = setLive(emulator, {"gold=123456", "party.1.strength=50"});
  EXPECT_EQ(run.status, 0) << run.errors;
  Bytes expected = withGoldAndStrength(gameRam());
  // 0x18E is in member 3's record (0x180 + 0x0E), the second word of the magic points. The command
  // does not name it, so the game's change is neither a conflict nor overwritten by the older
  // value tarn read.
  writeLittleEndian(expected, 0x18E, 2, 3);  // the game's
  EXPECT_EQ(emulator.workRam(), expected);
}

// The game sets gold to 99 after the load while the command wants 123456. One such conflict
// refuses the whole command.
TEST(LiveSet, AFieldTheGameAndTheCommandBothChangeIsRefusedAndNamed) {
  for (const EmulatorKind kind : {retroarch, fceux}) {
    FakeEmulator emulator(kind);
    emulator.setWorkRam(gameRam());
    emulator.afterRead(1, [](std::span<std::uint8_t> ram) { writeLittleEndian(ram, 0x1C, 3, 99); });
    const SetRun run = setLive(emulator, {"gold=123456", "party.1.strength=50"});
    EXPECT_EQ(run.status, kBatchRefused);
    EXPECT_EQ(run.errors, "tarn: " + describeTarget(emulator.target()) +
                              ": changed by the game since tarn read it, as by this command: "
                              "gold; nothing is written\n");
    // Strength had no conflict, yet it must keep its old value too: the only difference from the
    // start is the game's own 99.
    Bytes expected = gameRam();
    writeLittleEndian(expected, 0x1C, 3, 99);
    EXPECT_EQ(emulator.workRam(), expected);
  }
}

// Another session of the game between tarn's read and its save: a state loaded (the script
// counts loads; RetroArch says nothing, but many fields change at once) or FCEUX started again
// (the script marks its start), never written into.
TEST(LiveSet, AnotherSessionOfTheGameIsRefused) {
  Bytes otherParty = gameRam();
  writeLittleEndian(otherParty, 0x1C, 3, 111);
  // Each member's agility changes along with its mirror copy, so this state still has matching
  // statistics and differs only as another party would. For member 4 the bytes are 0x1D1, 0x1E1
  // and 0x1D9.
  for (int member = 1; member <= 4; ++member) {
    otherParty[0x100 + 0x40 * (member - 1) + 0x11] = 9;  // agility and its mirror
    otherParty[0x100 + 0x40 * (member - 1) + 0x21] = 9;
    otherParty[0x100 + 0x40 * (member - 1) + 0x19] = 1;  // the head's item
  }
  // With gold as the one changed field, the number of changes cannot give the new session away.
  // This state is therefore paired with FCEUX alone, whose script reports loads and starts.
  Bytes goldOnly = gameRam();
  writeLittleEndian(goldOnly, 0x1C, 3, 111);
  struct Case {
    EmulatorKind kind;
    const Bytes* state;
    bool restarted;  // else a state loaded
  };
  for (const Case& test : {Case{retroarch, &otherParty, false}, Case{fceux, &otherParty, false},
                           Case{fceux, &goldOnly, false}, Case{fceux, &goldOnly, true}}) {
    FakeEmulator emulator(test.kind);
    emulator.setWorkRam(gameRam());
    if (test.restarted) {
      emulator.restartAfterRead(1, *test.state);
    } else {
      emulator.loadStateAfterRead(1, *test.state);
    }
    // In these cases gold is changed by the game (111) and by the command (2222), which would
    // otherwise be the conflict that names gold. The message expected below shows that the session
    // check takes precedence.
    const SetRun run = setLive(emulator, {"gold=2222"});
    EXPECT_EQ(run.status, kBatchRefused);
    EXPECT_EQ(run.errors,
              "tarn: The game changed since tarn read it (a state loaded?): read it again with "
              "(1)\n");
    EXPECT_EQ(emulator.workRam(), *test.state);
  }
}

// The game's code sets Frionel's soul (and its mirror) back to 5 at every frame: the read-back,
// made once the game has run, names it.
TEST(LiveSet, AFieldTheGamePutsBackIsNamed) {
  for (const EmulatorKind kind : {retroarch, fceux}) {
    FakeEmulator emulator(kind);
    Bytes ram = gameRam();
    ram[0x114] = ram[0x124] = 5;  // as the game keeps it, before tarn's first read too
    emulator.setWorkRam(ram);
    // Since the soul is already 5 at the load, tarn sees no change by the game and sends its 60;
    // the next frame undoes it, which only a later read-back can notice.
    emulator.everyFrame([](std::span<std::uint8_t> memory) { memory[0x114] = memory[0x124] = 5; });
    const SetRun run = setLive(emulator, {"party.1.soul=60", "gold=4321"});
    EXPECT_EQ(run.status, kBatchRefused);
    EXPECT_EQ(run.errors,
              "tarn: " + describeTarget(emulator.target()) + ": The game put back: party.1.soul\n");
    // The refused status does not mean that nothing was written: gold landed and stays, although
    // soul was put back.
    EXPECT_EQ(readLittleEndian(emulator.workRam(), 0x1C, 3), 4321u);
  }
}

// The runtime folder is moved to a temporary one before the fake starts serving files and before
// the command runs, so that both sides meet at the same path and no real session's files are
// touched.
TEST(LiveSet, FceuxWithoutLuaSocketIsReachedThroughTheScriptsFiles) {
  TemporaryFolder runtime;
#ifdef _WIN32
  _putenv_s("XDG_RUNTIME_DIR", runtime.root().c_str());
#else
  setenv("XDG_RUNTIME_DIR", runtime.root().c_str(), 1);
#endif
  FakeEmulator emulator(fceux);
  emulator.setWorkRam(gameRam());
  emulator.serveFiles(FileExchange::baseFor(emulator.target().port));
  const SetRun run = setLive(emulator, {"gold=123456", "party.1.strength=50"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(emulator.workRam(), withGoldAndStrength(gameRam()));
  // Zero datagrams proves that the request went through the files, not over the socket.
  EXPECT_EQ(emulator.datagramsReceived(), 0);
  EXPECT_EQ(emulator.harmfulDatagram(), "");
  // Nothing is left behind but the script's own mark.
  EXPECT_FALSE(std::filesystem::exists(
      runtime.path("tarn-fceux-" + std::to_string(emulator.target().port) + ".request")));
}

TEST(LiveSet, WritesThatDoNotLandAreNamed) {
  FakeEmulator emulator(fceux);
  emulator.setWorkRam(gameRam());
  emulator.dropWrites();  // FCEUX while the cartridge has its work RAM switched off
  // Both fields are still at their old values in the read-back, so both are named, in one line and
  // separated by a comma.
  const SetRun run = setLive(emulator, {"gold=123456", "party.1.strength=50"});
  EXPECT_EQ(run.status, kBatchRefused);
  EXPECT_EQ(run.errors, "tarn: FCEUX on 127.0.0.1:" + std::to_string(emulator.target().port) +
                            ": The game put back: gold, party.1.strength\n");
}

// One way for a command to be refused: either scripted answers or a work RAM with something wrong
// in it, and the one line the user must then see.
struct RefusalCase {
  const char* what;
  std::function<std::optional<std::string>(const std::string&)> answer;  // null: the emulator's
  Bytes ram;
  const char* line;  // after "tarn: ", with PORT for the port
};

std::string withPort(std::string line, std::uint16_t port) {
  const std::size_t at = line.find("PORT");
  return at == std::string::npos ? line : line.replace(at, 4, std::to_string(port));
}

TEST(LiveSet, EachRefusalIsOneLineAndWritesNothing) {
  Bytes badGold = gameRam();
  // 14011079 still fits the three bytes (at most 16777215) but is over the game's limit of
  // 9999999.
  writeLittleEndian(badGold, 0x1C, 3, 14011079);
  Bytes badMirror = gameRam();
  // Member 2's mirror starts at 0x140 + 0x20. Flipping one bit of its third byte makes the copy
  // differ whatever the statistic's value is.
  badMirror[0x160 + 2] ^= 1;
  const Bytes pattern(8192, 0);
  // An empty optional means that no reply is sent at all, which is not the same as a reply with
  // empty text.
  const auto silent = [](const std::string&) { return std::optional<std::string>(); };
  const auto stranger = [](const std::string&) { return std::optional<std::string>("HELLO\n"); };
  const auto otherCore = [](const std::string& request) -> std::optional<std::string> {
    return request == "GET_STATUS" ? "GET_STATUS PLAYING super_nes,game,crc32=1\n" : "";
  };
  // The system's name comes from outside and is printed to a terminal. Its three control
  // characters, two escapes and a bell, must each come out as a question mark, while the printable
  // rest is kept.
  const auto escapes = [](const std::string& request) -> std::optional<std::string> {
    return request == "GET_STATUS" ? "GET_STATUS PLAYING \x1b]0;owned\x07snes\x1b[2J,game,crc32=1\n"
                                   : "";
  };
  const auto noGame = [](const std::string&) {
    return std::optional<std::string>("GET_STATUS CONTENTLESS\n");
  };
  // The status passes the check for the NES, so the refusal has to come from the memory read that
  // follows.
  const auto noMemory = [](const std::string& request) -> std::optional<std::string> {
    return request == "GET_STATUS" ? "GET_STATUS PLAYING nes,wram,crc32=1\n"
                                   : "READ_CORE_RAM 800 -1\n";
  };
  // Well formed but with two bytes only, fewer than were asked for; it is refused with the same
  // line as a stranger's answer.
  const auto shortRead = [](const std::string& request) -> std::optional<std::string> {
    return request == "GET_STATUS" ? "GET_STATUS PLAYING nes,wram,crc32=1\n"
                                   : "READ_CORE_RAM 800 01 02\n";
  };
  // clang-format off
  const RefusalCase cases[] = {
      {"nothing answers", silent, gameRam(),
       "No emulator answers on 127.0.0.1:PORT: is network_cmd_enable on?"},
      {"another program", stranger, gameRam(),
       "127.0.0.1:PORT answers, but not as RetroArch does"},
      {"another system", otherCore, gameRam(),
       "RetroArch on 127.0.0.1:PORT runs a game of the system \"super_nes\", not the NES"},
      {"a system named with terminal escapes", escapes, gameRam(),
       "RetroArch on 127.0.0.1:PORT runs a game of the system \"?]0;owned?snes?[2J\", not the "
       "NES"},
      {"no game", noGame, gameRam(), "RetroArch on 127.0.0.1:PORT runs no game"},
      {"no memory", noMemory, gameRam(),
       "RetroArch on 127.0.0.1:PORT gives no work RAM at its address"},
      {"a short read", shortRead, gameRam(), "127.0.0.1:PORT answers, but not as RetroArch does"},
      {"gold out of range", nullptr, badGold,
       "RetroArch on 127.0.0.1:PORT: the addresses do not hold this game's work RAM (gold "
       "14011079 is over 9999999); nothing is written"},
      {"a mirror that differs", nullptr, badMirror,
       "RetroArch on 127.0.0.1:PORT: the addresses do not hold this game's work RAM (the "
       "statistics of party member 2 differ from their mirror copy); nothing is written"},
      {"an empty work RAM", nullptr, pattern,
       "RetroArch on 127.0.0.1:PORT: the addresses do not hold this game's work RAM "
       "(party.1.hp 0 is under 1); nothing is written"},
  };
  // clang-format on
  for (const RefusalCase& refusal : cases) {
    FakeEmulator emulator(retroarch);
    emulator.setWorkRam(refusal.ram);
    // Without a scripted answer the fake replies as the emulator would, and the refusal comes from
    // the contents of its work RAM.
    if (refusal.answer) {
      emulator.answerWith(refusal.answer);
    }
    const SetRun run = setLive(emulator, {"gold=123456"});
    EXPECT_EQ(run.status, kBatchRefused) << refusal.what;
    EXPECT_EQ(run.errors, "tarn: " + withPort(refusal.line, emulator.target().port) + "\n")
        << refusal.what;
    // Checked apart from the RAM below, because a write that was sent but did not land would leave
    // the RAM equal.
    EXPECT_FALSE(anyWrite(emulator)) << refusal.what;
    EXPECT_EQ(emulator.workRam(), refusal.ram) << refusal.what;
  }
}

TEST(LiveSet, APortWithNothingBehindItIsNamed) {
  std::uint16_t port = 0;
  {
    // The fake lives only in this block: it supplies a port number, and its end leaves nothing
    // listening there when the command runs.
    FakeEmulator gone(retroarch);
    port = gone.target().port;
  }
  std::ostringstream errors;
  EXPECT_EQ(runSet(*runningGame({retroarch, "127.0.0.1", port}), {{"gold=5"}}, errors),
            kBatchRefused);
  EXPECT_EQ(errors.str(), "tarn: No emulator answers on 127.0.0.1:" + std::to_string(port) +
                              ": is network_cmd_enable on?\n");
}

// Show reads through the same running game as set does. The values go to one stream and refusals
// to the other, and 12345 is the demo party's gold.
TEST(LiveShow, PrintsTheRunningGamesValuesAndWritesNothing) {
  FakeEmulator emulator(retroarch);
  emulator.setWorkRam(gameRam());
  std::ostringstream out;
  std::ostringstream errors;
  ASSERT_EQ(runShow(*runningGame(emulator.target()), {.json = true}, out, errors), kBatchDone)
      << errors.str();
  EXPECT_NE(out.str().find("\"format\": \"live\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"gold\": 12345"), std::string::npos) << out.str();
  EXPECT_FALSE(anyWrite(emulator));
  EXPECT_EQ(emulator.harmfulDatagram(), "");
}

TEST(WorkRamCheck, TheDemoPartyPassesAndEachKindOfStrayValueIsNamed) {
  EXPECT_EQ(workRamRefusal(std::span<const std::uint8_t, layout::kFileExtent>(gameRam().data(),
                                                                              layout::kFileExtent)),
            "");
  // One byte that breaks one limit, and the text that must name it. Levels are stored one lower
  // than shown, so a stored 99 at 0x20E is reported as 100; experience is stored as shown.
  struct Stray {
    std::size_t offset;
    std::uint8_t value;
    const char* named;
  };
  // clang-format off
  const Stray strays[] = {
      {0x60 + 4,  192, "inventory.5 192 is over 191"},
      {0x110,     0,   "party.1.strength 0 is under 1"},
      {0x1D1,     100, "party.4.agility 100 is over 99"},
      {0x20E,     99,  "party.1.weapon.bow.level 100 is over 99"},
      {0x2EF,     100, "party.4.spell.16.experience 100 is over 99"},
  };
  // clang-format on
  for (const Stray& stray : strays) {
    // A fresh copy each time, so that a single stray value is present and the name in the refusal
    // can only be its own.
    Bytes ram = gameRam();
    ram[stray.offset] = stray.value;
    // True for the six statistics of any member: the mask gives the offset inside the 0x40-byte
    // record. 0x1D1 gives 0x11, so the mirror at 0x1E1 is set too; 0x20E lies past the records and
    // has no mirror.
    if (stray.offset >= 0x100 && stray.offset < 0x200 && (stray.offset & 0x3F) >= 0x10 &&
        (stray.offset & 0x3F) < 0x16) {
      ram[stray.offset + 0x10] = stray.value;  // the mirror agrees: only the limit is at fault
    }
    EXPECT_EQ(workRamRefusal(std::span<const std::uint8_t, layout::kFileExtent>(
                  ram.data(), layout::kFileExtent)),
              stray.named);
  }
  // A member who is not there yet (all zero) passes.
  Bytes fourthAbsent = gameRam();
  // Member 4's values lie in two places, the record at 0x1C0 and the weapon and spell skills at
  // 0x2C0, 16 + 32 bytes. Both are cleared, since zeros in one alone would not be an absent
  // member.
  std::fill(fourthAbsent.begin() + 0x1C0, fourthAbsent.begin() + 0x200, 0);
  std::fill(fourthAbsent.begin() + 0x2C0, fourthAbsent.begin() + 0x2F0, 0);
  EXPECT_EQ(workRamRefusal(std::span<const std::uint8_t, layout::kFileExtent>(fourthAbsent.data(),
                                                                              layout::kFileExtent)),
            "");
}

}  // namespace
}  // namespace tarn::testing
