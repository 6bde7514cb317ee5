// udp_command PORT COMMAND [--no-reply]: sends COMMAND as one datagram to 127.0.0.1:PORT (an
// emulator's command port) and prints the reply without its line end. Exit status: 0 answered
// (or sent, with --no-reply), 1 no answer within a second, 2 bad usage.
// udp_command --free-port: prints a UDP port of the loopback address that nothing holds now, below
// the system's range of ephemeral ports (which it hands to client sockets) where it can.
// udp_command --hold-port: prints such a port and holds it, never answering, until killed: a port
// where nothing answers that no other program can take meanwhile.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "live/udp_link.h"

namespace {

// A socket bound to PORT of the loopback address (0: the one the system gives, put in PORT);
// -1 when it cannot be bound.
int boundSocket(int& port) {
  const int probe = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  if (probe < 0 || bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (probe >= 0) {
      close(probe);
    }
    return -1;
  }
  port = ntohs(address.sin_port);
  return probe;
}

// A socket bound to a port below the system's ephemeral ones, taken at random from kLowest up,
// so that no client socket is given it before the emulator binds it; the system's choice when
// that range is too small.
int boundSocketBelowEphemeral(int& port) {
  constexpr int kLowest = 10000;
  int firstEphemeral = 32768;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral;
  if (firstEphemeral > kLowest + 1000) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(kLowest, firstEphemeral - 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
      port = pick(random);
      if (const int socket = boundSocket(port); socket >= 0) {
        return socket;
      }
    }
  }
  port = 0;
  return boundSocket(port);
}

// Prints the port of a bound socket; lets it go again at once, or holds it until a signal ends
// the program.
int printPort(bool hold) {
  int port = 0;
  const int socket = boundSocketBelowEphemeral(port);
  if (socket < 0) {
    std::perror("udp_command");
    return 2;
  }
  std::printf("%d\n", port);
  std::fflush(stdout);
  while (hold) {
    pause();
  }
  close(socket);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 &&
      (std::string(argv[1]) == "--free-port" || std::string(argv[1]) == "--hold-port")) {
    return printPort(std::string(argv[1]) == "--hold-port");
  }
  if (argc < 3 || argc > 4) {
    std::fputs("usage: udp_command PORT COMMAND [--no-reply]\n", stderr);
    return 2;
  }
  tarn::UdpLink link;
  const long port = std::strtol(argv[1], nullptr, 10);
  if (port < 1 || port > 65535 ||
      !link.open("127.0.0.1", static_cast<std::uint16_t>(port)).empty() || !link.send(argv[2])) {
    std::fprintf(stderr, "udp_command: cannot send to 127.0.0.1:%s\n", argv[1]);
    return 2;
  }
  if (argc == 4) {
    return 0;
  }
  std::optional<std::string> reply = link.receive(1000);
  if (!reply) {
    return 1;
  }
  if (!reply->empty() && reply->back() == '\n') {
    reply->pop_back();
  }
  std::printf("%s\n", reply->c_str());
  return 0;
}
