/*
 * Carries commands and replies as datagrams over one connected UDP socket, with the differences
 * between Winsock and POSIX sockets kept in a few helpers at the top. open() must succeed before
 * the other calls can exchange anything. Receiving and discarding both poll before they call recv,
 * which would otherwise block.
 */
#include "live/udp_link.h"

#include <cerrno>
#include <chrono>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tarn {
namespace {

// RetroArch answers a read of the whole 8 KiB work RAM in one datagram of 24594 bytes.
constexpr std::size_t kLargestDatagram = 65536;

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket kNoSocket = INVALID_SOCKET;
void closeSocket(Socket socket) { closesocket(socket); }
// Positive when recv will not block, because a datagram or a socket error is waiting; 0 on
// timeout, negative on failure.
int waitReadable(Socket socket, int timeoutMs) {
  WSAPOLLFD entry{socket, POLLRDNORM, 0};
  return WSAPoll(&entry, 1, timeoutMs);
}
// Winsock is started once for the program's life.
bool startSockets() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}
#else
using Socket = int;
constexpr Socket kNoSocket = -1;
void closeSocket(Socket socket) { close(socket); }
int waitReadable(Socket socket, int timeoutMs) {
  pollfd entry{socket, POLLIN, 0};
  return poll(&entry, 1, timeoutMs);
}
bool startSockets() { return true; }
#endif

// The -1 of an unopened link becomes kNoSocket on both platforms, since INVALID_SOCKET has all
// bits set.
Socket asSocket(std::intptr_t value) { return static_cast<Socket>(value); }

}  // namespace

UdpLink::~UdpLink() {
  if (asSocket(socket_) != kNoSocket) {
    closeSocket(asSocket(socket_));
  }
}

std::string UdpLink::open(const std::string& host, std::uint16_t port) {
  if (!startSockets()) {
    return "the network library does not start";
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    return "no address for the host " + host;
  }
  std::string error = "cannot reach " + host;
  // A name may resolve to IPv6 and IPv4 addresses; the first that connects is kept. Connecting a
  // UDP socket sends nothing, so success does not show that an emulator listens.
  for (addrinfo* address = found; address; address = address->ai_next) {
    const Socket socket = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (socket == kNoSocket) {
      continue;
    }
    if (connect(socket, address->ai_addr, static_cast<socklen_t>(address->ai_addrlen)) == 0) {
      socket_ = static_cast<std::intptr_t>(socket);
      error.clear();
      break;
    }
    closeSocket(socket);
  }
  freeaddrinfo(found);
  where_ = host + ":" + std::to_string(port);
  return error;
}

bool UdpLink::send(std::string_view datagram) {
  const auto sent =
      ::send(asSocket(socket_), datagram.data(), static_cast<int>(datagram.size()), 0);
  return sent >= 0 && static_cast<std::size_t>(sent) == datagram.size();
}

std::optional<std::string> UdpLink::receive(int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait forever, so a passed deadline returns first. The
    // cast truncates toward zero, so a timeout of 0 still gets one look.
    if (left.count() < 0 || waitReadable(asSocket(socket_), static_cast<int>(left.count())) <= 0) {
      return std::nullopt;
    }
    std::string datagram(kLargestDatagram, '\0');
    const auto got = recv(asSocket(socket_), datagram.data(), static_cast<int>(datagram.size()), 0);
    if (got >= 0) {
      // An empty datagram comes back as an empty string, not as nothing.
      datagram.resize(static_cast<std::size_t>(got));
      return datagram;
    }
#ifndef _WIN32
    if (errno == EINTR) {
      continue;
    }
#endif
    return std::nullopt;  // refused: nothing listens on the port
  }
}

void UdpLink::discardPending() {
  // With nothing pending, this returns before the 64 KiB buffer is allocated.
  if (waitReadable(asSocket(socket_), 0) <= 0) {
    return;
  }
  std::vector<char> scrap(kLargestDatagram);
  while (waitReadable(asSocket(socket_), 0) > 0) {
    // An earlier datagram's refusal also wakes the poll; recv takes that error here and the
    // draining ends.
    if (recv(asSocket(socket_), scrap.data(), static_cast<int>(scrap.size()), 0) < 0) {
      return;
    }
  }
}

}  // namespace tarn
