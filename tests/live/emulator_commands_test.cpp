// The commands sent to the emulators and the replies taken from them, as strings: the exact forms
// RetroArch 1.14 and the Lua script take, and every reply that does not answer what was asked.

#include "live/emulator_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/live_target.h"

namespace tarn {
namespace {

using enum EmulatorKind;

TEST(EmulatorCommands, ReadsAndWritesInEachEmulatorsForm) {
  // 123456, or 0x01E240, with the low byte first.
  const std::vector<std::uint8_t> gold = {0x40, 0xE2, 0x01};
  // Callers pass offsets into work RAM and the command carries the emulator's own address in
  // hexadecimal without a prefix: 0x1C becomes 0x800 + 0x1C = 81C for RetroArch and 0x6000 + 0x1C
  // = 601C for FCEUX.
  EXPECT_EQ(readCommand(retroarch, 0x1C, 3), "READ_CORE_RAM 81C 3");
  EXPECT_EQ(readCommand(retroarch, 0, 752), "READ_CORE_RAM 800 752");  // count in decimal
  EXPECT_EQ(writeCommand(retroarch, 0x1C, gold), "WRITE_CORE_RAM 81C 40 E2 01");
  EXPECT_EQ(readCommand(fceux, 0x1C, 3), "R 601C 3");
  EXPECT_EQ(writeCommand(fceux, 0x1C, gold), "W 601C 40 E2 01");
  EXPECT_EQ(statusCommand(retroarch), "GET_STATUS");
  // The most a write carries is 676 bytes, 2043 characters: RetroArch crashes from 2049.
  const std::vector<std::uint8_t> many(1000, 0xAB);
  // The 1000 bytes handed over are more than one command may carry, so writeCommand has to cut
  // them to kMostBytesPerWrite. Each byte sent costs three characters, a space and two digits.
  const std::string longest = writeCommand(retroarch, 0x1000, many);
  EXPECT_EQ(longest.size(), std::string("WRITE_CORE_RAM 1800").size() + 3 * kMostBytesPerWrite);
  EXPECT_LT(longest.size(), 2049u);
  EXPECT_NE(longest.back(), ' ');
}

// What parseReadReply makes of one reply: taken when it returns the bytes, refused when the
// emulator answered that it cannot do this read. With both false the text is no answer to the read
// asked.
struct ReplyCase {
  const char* reply;
  bool taken;
  bool refused;
};

// The address matches in either letter case, and one line feed at the end may be there or not, but
// a carriage return, a one-digit byte or a wrong count spoils the whole reply.
TEST(EmulatorCommands, AReadReplyMustAnswerExactlyTheReadAsked) {
  // Asked: 3 bytes at work RAM offset 0x1C (RetroArch 0x81C).
  // clang-format off
  const ReplyCase cases[] = {
      {"READ_CORE_RAM 81c 40 E2 01\n", true,  false},  // RetroArch's own reply
      {"READ_CORE_RAM 81C 40 E2 01",   true,  false},
      {"READ_CORE_RAM 81c -1\n",       false, true},
      {"READ_CORE_RAM 81d 40 E2 01\n", false, false},  // another address
      {"READ_CORE_RAM 81c 40 E2\n",    false, false},  // fewer bytes
      {"READ_CORE_RAM 81c 40 E2 01 07",false, false},  // more
      {"READ_CORE_RAM 81c 40 E2 1\n",  false, false},
      {"READ_CORE_RAM 81c 40 E2 0G\n", false, false},
      {"READ_CORE_RAM 81c 40 E2 01\r\n", false, false},
      {"WRITE_CORE_RAM 81c 40 E2 01",  false, false},
      {"GET_STATUS PLAYING nes,wram",  false, false},
      {"",                             false, false},
  };
  // clang-format on
  for (const ReplyCase& replyCase : cases) {
    // A fresh flag for each reply, so that a refusal cannot carry over into the next case.
    bool refused = false;
    const auto bytes = parseReadReply(retroarch, replyCase.reply, 0x1C, 3, refused);
    EXPECT_EQ(bytes.has_value(), replyCase.taken) << replyCase.reply;
    EXPECT_EQ(refused, replyCase.refused) << replyCase.reply;
    if (bytes) {
      EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x40, 0xE2, 0x01}));
    }
  }
  bool refused = false;
  // The address and the bytes are good in both of these replies; the leading word alone decides,
  // as it must be the one this emulator uses.
  EXPECT_TRUE(parseReadReply(fceux, "R 601C C7 CE D5", 0x1C, 3, refused));
  EXPECT_FALSE(parseReadReply(fceux, "READ_CORE_RAM 601c C7 CE D5", 0x1C, 3, refused));
  // A write reply repeats the address and the number of bytes written, and both must agree with
  // the write: 2 bytes confirmed out of 3 is no match.
  EXPECT_TRUE(writeReplyMatches(fceux, "W 601C 3 OK\n", 0x1C, 3));
  EXPECT_FALSE(writeReplyMatches(fceux, "W 601C 2 OK\n", 0x1C, 3));
  EXPECT_FALSE(writeReplyMatches(fceux, "W 601D 3 OK\n", 0x1C, 3));
}

// The system is the text up to the first comma, while the session keeps the whole text after the
// state word without its line feed, so that a different checksum makes a different session.
TEST(EmulatorCommands, StatusNamesWhetherAGameRunsAndItsSystem) {
  const auto playing = parseStatus(retroarch, "GET_STATUS PLAYING nes,wram,crc32=985237fd\n");
  ASSERT_TRUE(playing);
  EXPECT_TRUE(playing->running);
  EXPECT_EQ(playing->system, "nes");
  EXPECT_EQ(playing->session, "nes,wram,crc32=985237fd");  // another content: another session
  EXPECT_FALSE(playing->frame) << "RetroArch tells no frame count";
  // The parser hands on a system other than nes as it stands; turning it away is not its work.
  const auto paused = parseStatus(retroarch, "GET_STATUS PAUSED super_nes,game,crc32=1\n");
  ASSERT_TRUE(paused);
  EXPECT_EQ(paused->system, "super_nes");
  // No content loaded is still a valid status with running false, unlike the empty result for a
  // text that is no status.
  const auto contentless = parseStatus(retroarch, "GET_STATUS CONTENTLESS\n");
  ASSERT_TRUE(contentless);
  EXPECT_FALSE(contentless->running);
  EXPECT_FALSE(parseStatus(retroarch, "1.14.0\n"));
  EXPECT_FALSE(parseStatus(retroarch, "GET_STATUS RUNNING nes\n"));
  // After the S come the system, the frame count, the number of loads and the mark of the start.
  // The last two make up the session, so the frame count can advance without changing it.
  const auto script = parseStatus(fceux, "S nes 1234 2 1767139200.312345\n");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->system, "nes");
  EXPECT_EQ(script->frame, 1234u);
  // The mark of the script's start: FCEUX started again gives another session.
  EXPECT_EQ(script->session, "loads 2 started 1767139200.312345");
  const auto earlierScript = parseStatus(fceux, "S nes 1234 2\n");  // an earlier tarn's script
  ASSERT_TRUE(earlierScript);
  EXPECT_EQ(earlierScript->session, "loads 2");
  EXPECT_FALSE(parseStatus(fceux, "S nes\n")) << "a script of another tarn";
  EXPECT_FALSE(parseStatus(fceux, "S nes x 2\n"));
  EXPECT_FALSE(parseStatus(fceux, "GET_STATUS PLAYING nes,wram"));
}

// For a text that is not taken, the last three members are placeholders that the test does not
// compare.
struct TargetCase {
  const char* text;
  bool taken;
  EmulatorKind emulator;
  const char* host;
  std::uint16_t port;
};

// The host is what stands between the first colon and the last, which lets an IPv6 address keep
// its own colons: retroarch:::1:55355 gives ::1 and 55355. In retroarch::55355 that host is empty,
// and the text is refused, as are the ports 0 and 65536.
TEST(LiveTarget, EmulatorWithPortOrHostAndPortLoopbackByDefault) {
  // clang-format off
  const TargetCase cases[] = {
      {"retroarch",                  true,  retroarch, "127.0.0.1",   55355},
      {"fceux",                      true,  fceux,     "127.0.0.1",   55356},
      {"retroarch:55400",            true,  retroarch, "127.0.0.1",   55400},
      {"fceux:4000",                 true,  fceux,     "127.0.0.1",   4000},
      {"retroarch:192.168.1.9:55355", true, retroarch, "192.168.1.9", 55355},
      {"retroarch:::1:55355",        true,  retroarch, "::1",         55355},
      {"mednafen",                   false, retroarch, "",            0},
      {"retroarch:",                 false, retroarch, "",            0},
      {"retroarch:0",                false, retroarch, "",            0},
      {"retroarch:65536",            false, retroarch, "",            0},
      {"retroarch:port",             false, retroarch, "",            0},
      {"retroarch::55355",           false, retroarch, "",            0},
  };
  // clang-format on
  for (const TargetCase& targetCase : cases) {
    std::string error;
    const auto target = parseLiveTarget(targetCase.text, error);
    ASSERT_EQ(target.has_value(), targetCase.taken) << targetCase.text;
    if (target) {
      EXPECT_EQ(target->emulator, targetCase.emulator) << targetCase.text;
      EXPECT_EQ(target->host, targetCase.host) << targetCase.text;
      EXPECT_EQ(target->port, targetCase.port) << targetCase.text;
    } else {
      // The message has to name the option, so that the user can tell which argument was wrong.
      EXPECT_NE(error.find("--live"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace tarn
