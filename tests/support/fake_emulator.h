#pragma once

// An emulator's command port in the test's own process: a UDP socket on the loopback address
// that answers RetroArch's network commands (GET_STATUS, READ_CORE_RAM, WRITE_CORE_RAM) or the
// FCEUX Lua script's (S, R, W) over a memory of its own, and keeps every datagram it got.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "live/live_target.h"

namespace tarn::testing {

class FakeEmulator {
 public:
  explicit FakeEmulator(EmulatorKind emulator);
  ~FakeEmulator();
  FakeEmulator(const FakeEmulator&) = delete;
  FakeEmulator& operator=(const FakeEmulator&) = delete;

  LiveTarget target() const { return {emulator_, "127.0.0.1", port_}; }

  // The cartridge's work RAM, offsets from 0; set before a run, read after.
  void setWorkRam(std::span<const std::uint8_t> bytes);
  std::vector<std::uint8_t> workRam() const;

  // Every datagram received, in order.
  std::vector<std::string> received() const;

  // Instead of the emulator's own reply: the reply to send for a request (nothing: stay silent).
  void answerWith(std::function<std::optional<std::string>(const std::string&)> answer);

  // Called (on the peer's thread, memory locked) after the reply to the Nth read, from 1: the
  // game changing its work RAM between tarn's reads and writes.
  void afterRead(int nth, std::function<void(std::span<std::uint8_t>)> change);

  // Answers through the Lua script's command files at BASE too (BASE.ready made), as the script
  // does without lua-socket; datagramsReceived() counts only what came over UDP.
  void serveFiles(const std::string& base);
  int datagramsReceived() const { return datagrams_; }

  // The game's code, run at every frame (one each kFrameTime from the start): a game that
  // rewrites a field every frame.
  void everyFrame(std::function<void(std::span<std::uint8_t>)> frame);
  static constexpr std::chrono::milliseconds kFrameTime{16};

  // The player loads a state after the reply to the Nth read: the work RAM becomes `bytes` (the
  // Lua script counts the load).
  void loadStateAfterRead(int nth, std::vector<std::uint8_t> bytes);

  // FCEUX started again after the reply to the Nth read, with `bytes` in its work RAM: the script
  // counts no load and marks another start, and its game has run as many frames as before, so
  // that the frame count does not tell.
  void restartAfterRead(int nth, std::vector<std::uint8_t> bytes);

  // Writes that land nowhere, as FCEUX's while the cartridge has its work RAM switched off.
  void dropWrites() { dropWrites_ = true; }

  // What of the received datagrams would have crashed RetroArch 1.14 or touched memory outside
  // the work RAM: empty when nothing did.
  std::string harmfulDatagram() const;

 private:
  void serve();
  // After the reply to the Nth read: the work RAM becomes `bytes`, and the script's status
  // changes as `sessionChange` makes it (locked).
  void replaceAfterRead(int nth, std::vector<std::uint8_t> bytes,
                        std::function<void()> sessionChange);
  void serveFileRequest(const std::string& base);
  std::optional<std::string> reply(const std::string& request);
  std::uint64_t runFrames();  // the frames gone by since the start, each run once; locked

  EmulatorKind emulator_;
  std::intptr_t socket_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  bool dropWrites_ = false;
  std::string filesBase_;
  std::atomic<int> datagrams_{0};
  mutable std::mutex mutex_;
  std::array<std::uint8_t, 8192> workRam_{};
  std::vector<std::string> received_;
  std::function<std::optional<std::string>(const std::string&)> answer_;
  int reads_ = 0;
  int changeAfter_ = 0;
  std::function<void(std::span<std::uint8_t>)> change_;
  std::function<void(std::span<std::uint8_t>)> frame_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::uint64_t framesRun_ = 0;
  int loads_ = 0;
  int starts_ = 1;  // the script's mark of its start
  std::thread thread_;
};

}  // namespace tarn::testing
