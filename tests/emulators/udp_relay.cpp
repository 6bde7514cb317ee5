// udp_relay LISTEN_PORT EMULATOR_PORT AFTER_READS COMMAND [READ_REPLY]: passes datagrams between
// a client on 127.0.0.1:LISTEN_PORT and the emulator on 127.0.0.1:EMULATOR_PORT both ways, and
// once it has passed on the AFTER_READSth reply that starts with READ_REPLY ("READ_CORE_RAM "
// unless given; "R " for FCEUX's script) it sends COMMAND to the emulator itself, from a socket of
// its own whose reply it drops: the game changing its work RAM between a client's reads and
// writes. Runs until killed; prints "ready" once it listens.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

sockaddr_in loopback(long port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  return address;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fputs("usage: udp_relay LISTEN_PORT EMULATOR_PORT AFTER_READS COMMAND [READ_REPLY]\n",
               stderr);
    return 2;
  }
  const int afterReads = std::atoi(argv[3]);
  const std::string command = argv[4];
  const std::string readReply = argc == 6 ? argv[5] : "READ_CORE_RAM ";
  const int listening = socket(AF_INET, SOCK_DGRAM, 0);
  const int upstream = socket(AF_INET, SOCK_DGRAM, 0);
  const int game = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in listen = loopback(std::strtol(argv[1], nullptr, 10));
  sockaddr_in emulator = loopback(std::strtol(argv[2], nullptr, 10));
  if (bind(listening, reinterpret_cast<sockaddr*>(&listen), sizeof listen) != 0 ||
      connect(upstream, reinterpret_cast<sockaddr*>(&emulator), sizeof emulator) != 0 ||
      connect(game, reinterpret_cast<sockaddr*>(&emulator), sizeof emulator) != 0) {
    std::perror("udp_relay");
    return 2;
  }
  std::puts("ready");
  std::fflush(stdout);
  sockaddr_in client{};
  socklen_t clientLength = 0;
  int reads = 0;
  std::vector<char> buffer(65536);
  for (;;) {
    pollfd sockets[2] = {{listening, POLLIN, 0}, {upstream, POLLIN, 0}};
    if (poll(sockets, 2, -1) <= 0) {
      continue;
    }
    if (sockets[0].revents & POLLIN) {
      clientLength = sizeof client;
      const ssize_t got = recvfrom(listening, buffer.data(), buffer.size(), 0,
                                   reinterpret_cast<sockaddr*>(&client), &clientLength);
      if (got >= 0) {
        send(upstream, buffer.data(), static_cast<std::size_t>(got), 0);
      }
    }
    if (sockets[1].revents & POLLIN) {
      const ssize_t got = recv(upstream, buffer.data(), buffer.size(), 0);
      if (got >= 0 && clientLength != 0) {
        sendto(listening, buffer.data(), static_cast<std::size_t>(got), 0,
               reinterpret_cast<sockaddr*>(&client), clientLength);
        if (std::string(buffer.data(), static_cast<std::size_t>(got)).rfind(readReply, 0) == 0 &&
            ++reads == afterReads) {
          send(game, command.data(), command.size(), 0);
        }
      }
    }
  }
}
