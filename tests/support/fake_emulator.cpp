/*
 * Plays the emulator's side of the command protocol on a thread of its own. serve() takes requests
 * from a loopback UDP socket and, once a base path is set, from a request file; both go to
 * reply(), which logs them and reads or writes an in-memory work RAM. Tests reach that RAM, the
 * log and the hooks from their own thread, under mutex_. Hooks run with the mutex held, so one
 * that calls a locking method of the same object would deadlock.
 */
#include "support/fake_emulator.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarn::testing {
namespace {

#ifdef _WIN32
using SocketLength = int;
int pollSockets(pollfd* entries, unsigned long count, int timeoutMs) {
  return WSAPoll(entries, count, timeoutMs);
}
void closeSocket(std::intptr_t socket) { closesocket(static_cast<SOCKET>(socket)); }
#else
using SocketLength = socklen_t;
int pollSockets(pollfd* entries, nfds_t count, int timeoutMs) {
  return poll(entries, count, timeoutMs);
}
void closeSocket(std::intptr_t socket) { close(static_cast<int>(socket)); }
#endif

// The flat space of RetroArch's READ_CORE_RAM: the console's 2 KiB RAM, then the work RAM; the
// Lua script's is the CPU bus, work RAM at $6000.
std::uint32_t workRamBase(EmulatorKind emulator) {
  return emulator == EmulatorKind::retroarch ? 0x800 : 0x6000;
}

// Blank text gives an empty vector, so a caller checks the size before it takes parts[0]. A line
// end after the last word vanishes with the other whitespace.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; in >> part;) {
    parts.push_back(part);
  }
  return parts;
}

std::string hexByte(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

}  // namespace

FakeEmulator::FakeEmulator(EmulatorKind emulator) : emulator_(emulator) {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  socket_ = static_cast<std::intptr_t>(::socket(AF_INET, SOCK_DGRAM, 0));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0, so the system picks a free port, and getsockname below tells which one.
  bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  SocketLength length = sizeof address;
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // Started last, because serve() polls the socket at once.
  thread_ = std::thread([this] { serve(); });
}

FakeEmulator::~FakeEmulator() {
  // serve() looks at stop_ once a round and its poll waits 20 ms at most, so the join is short
  // unless a hook blocks. The socket is closed after the join, as the thread may use it until
  // then.
  stop_ = true;
  thread_.join();
  closeSocket(socket_);
}

void FakeEmulator::setWorkRam(std::span<const std::uint8_t> bytes) {
  const std::lock_guard lock(mutex_);
  std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), workRam_.size()),
            workRam_.begin());
}

std::vector<std::uint8_t> FakeEmulator::workRam() const {
  const std::lock_guard lock(mutex_);
  return {workRam_.begin(), workRam_.end()};
}

std::vector<std::string> FakeEmulator::received() const {
  const std::lock_guard lock(mutex_);
  return received_;
}

void FakeEmulator::answerWith(
    std::function<std::optional<std::string>(const std::string&)> answer) {
  const std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

void FakeEmulator::afterRead(int nth, std::function<void(std::span<std::uint8_t>)> change) {
  const std::lock_guard lock(mutex_);
  // Compared with reads_, which counts from construction and is never set back, so a number
  // already passed does not fire. There is one slot: a later call, also through replaceAfterRead,
  // takes the place of the earlier one.
  changeAfter_ = nth;
  change_ = std::move(change);
}

void FakeEmulator::everyFrame(std::function<void(std::span<std::uint8_t>)> frame) {
  const std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
}

void FakeEmulator::loadStateAfterRead(int nth, std::vector<std::uint8_t> bytes) {
  replaceAfterRead(nth, std::move(bytes), [this] { ++loads_; });
}

void FakeEmulator::restartAfterRead(int nth, std::vector<std::uint8_t> bytes) {
  replaceAfterRead(nth, std::move(bytes), [this] {
    // Runs inside reply(), which already holds the mutex. After the first restart the S reply ends
    // in "0 2": no loads, second start.
    loads_ = 0;
    ++starts_;
  });
}

void FakeEmulator::replaceAfterRead(int nth, std::vector<std::uint8_t> bytes,
                                    std::function<void()> sessionChange) {
  const std::lock_guard lock(mutex_);
  changeAfter_ = nth;
  change_ = [bytes = std::move(bytes),
             sessionChange = std::move(sessionChange)](std::span<std::uint8_t> ram) {
    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), ram.size()), ram.begin());
    sessionChange();
  };
}

std::uint64_t FakeEmulator::runFrames() {
  const auto frames =
      static_cast<std::uint64_t>((std::chrono::steady_clock::now() - start_) / kFrameTime);
  // Frames advance only when a request comes in, by whole division: 50 ms after the start gives 50
  // / 16 = 3. A gap of several frames makes one call of the hook, enough for one that sets a field
  // to a fixed value.
  if (frames > framesRun_ && frame_) {
    frame_(workRam_);
  }
  framesRun_ = frames;
  return frames;
}

std::string FakeEmulator::harmfulDatagram() const {
  const std::lock_guard lock(mutex_);
  for (const std::string& datagram : received_) {
    const std::vector<std::string> parts = split(datagram);
    const bool badEnd =
        !datagram.empty() && (datagram.back() == ' ' || datagram.find('\r') != std::string::npos);
    bool outside = false;
    if (parts.size() >= 3 && (parts[0] == "READ_CORE_RAM" || parts[0] == "R")) {
      const unsigned long address = std::stoul(parts[1], nullptr, 16);
      const unsigned long count = std::stoul(parts[2]);
      // For RetroArch the allowed span is 0x800 up to 0x2800: 16 bytes read at 0x27F0 end exactly
      // there and pass, 17 do not.
      outside = address < workRamBase(emulator_) ||
                address + count > workRamBase(emulator_) + workRam_.size();
    } else if (parts.size() >= 2 && (parts[0] == "WRITE_CORE_RAM" || parts[0] == "W")) {
      const unsigned long address = std::stoul(parts[1], nullptr, 16);
      outside = address < workRamBase(emulator_) ||
                address + parts.size() - 2 > workRamBase(emulator_) + workRam_.size();
    }
    if (badEnd || outside || datagram.size() >= 2049) {
      return datagram;
    }
  }
  return {};
}

void FakeEmulator::serveFiles(const std::string& base) {
  const std::lock_guard lock(mutex_);
  filesBase_ = base;
  std::ofstream(base + ".ready").flush();
}

void FakeEmulator::serveFileRequest(const std::string& base) {
  // As the script does: a request that tarn's rename still holds (on Windows, where it cannot be
  // opened until then) is read at the next look.
  std::ifstream in(base + ".request", std::ios::binary);
  if (!in) {
    return;
  }
  const std::string request((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Removed before the reply appears, so that the next round does not answer it again and the
  // client may place its next request as soon as it sees the reply.
  std::filesystem::remove(base + ".request");
  if (const std::optional<std::string> answer = reply(request)) {
    // The temporary stream is flushed and closed at the end of this statement; the rename then
    // shows the reply whole, never half written.
    std::ofstream(base + ".reply.new", std::ios::binary) << *answer;
    std::filesystem::rename(base + ".reply.new", base + ".reply");
  }
}

void FakeEmulator::serve() {
  std::vector<char> buffer(65536);
  while (!stop_) {
    std::string base;
    {
      const std::lock_guard lock(mutex_);
      // Copied so that the lock is released before reply() takes the same mutex, which is not
      // recursive.
      base = filesBase_;
    }
    if (!base.empty()) {
      serveFileRequest(base);
    }
    pollfd entry{};
    entry.fd = socket_;
    entry.events = POLLIN;
    // Nothing wakes the poll when a request file appears, so the wait is shorter while files are
    // served.
    if (pollSockets(&entry, 1, base.empty() ? 20 : 2) <= 0) {
      continue;
    }
    ++datagrams_;
    sockaddr_in from{};
    SocketLength length = sizeof from;
    const auto got = recvfrom(socket_, buffer.data(), static_cast<int>(buffer.size()), 0,
                              reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) {
      continue;
    }
    const std::string request(buffer.data(), static_cast<std::size_t>(got));
    if (const std::optional<std::string> answer = reply(request)) {
      sendto(socket_, answer->data(), static_cast<int>(answer->size()), 0,
             reinterpret_cast<sockaddr*>(&from), length);
    }
  }
}

std::optional<std::string> FakeEmulator::reply(const std::string& request) {
  const std::lock_guard lock(mutex_);
  received_.push_back(request);
  // The request is logged by now, but an override returns before frames are run or reads counted,
  // so a change set for the Nth read does not come due while it is in place.
  if (answer_) {
    return answer_(request);
  }
  const bool retroarch = emulator_ == EmulatorKind::retroarch;
  const std::uint64_t frame = runFrames();
  const std::vector<std::string> parts = split(request);
  if (parts.empty()) {
    return std::nullopt;
  }
  if (parts[0] == (retroarch ? "GET_STATUS" : "S")) {
    return retroarch ? std::string("GET_STATUS PLAYING nes,wram,crc32=985237fd\n")
                     : "S nes " + std::to_string(frame) + " " + std::to_string(loads_) + " " +
                           std::to_string(starts_) + "\n";
  }
  const std::uint32_t base = workRamBase(emulator_);
  if (parts[0] == (retroarch ? "READ_CORE_RAM" : "R") && parts.size() == 3) {
    const unsigned long address = std::stoul(parts[1], nullptr, 16);
    const unsigned long count = std::stoul(parts[2]);
    char head[32];
    std::snprintf(head, sizeof head, retroarch ? "%lx" : "%lX", address);
    std::string answer = parts[0] + " " + head;
    // A refused read returns before ++reads_ and so does not count towards the Nth.
    if (address < base || address + count > base + workRam_.size()) {
      return answer + " -1\n";
    }
    for (unsigned long i = 0; i < count; ++i) {
      answer += " " + hexByte(workRam_[address - base + i]);
    }
    // The answer already holds the old bytes; the change shows from the next read on.
    if (++reads_ == changeAfter_ && change_) {
      change_(workRam_);
    }
    return answer + "\n";
  }
  if (parts[0] == (retroarch ? "WRITE_CORE_RAM" : "W") && parts.size() >= 3) {
    const unsigned long address = std::stoul(parts[1], nullptr, 16);
    for (std::size_t i = 2; i < parts.size(); ++i) {
      const unsigned long at = address - base + (i - 2);
      // Each byte is tested alone: two bytes written at 7FFF in the script's space store the first
      // at offset 8191 and drop the second. An address below base would wrap round in the unsigned
      // subtraction, hence the separate test.
      if (!dropWrites_ && address >= base && at < workRam_.size()) {
        workRam_[at] = static_cast<std::uint8_t>(std::stoul(parts[i], nullptr, 16));
      }
    }
    if (retroarch) {
      return std::nullopt;  // RetroArch does not answer a write
    }
    // The count is that of the bytes sent, stored or not, so only reading back shows a dropped
    // write.
    return parts[0] + " " + parts[1] + " " + std::to_string(parts.size() - 2) + " OK\n";
  }
  return std::nullopt;
}

}  // namespace tarn::testing
