#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The link to tarn's Lua script in an FCEUX without lua-socket: requests and replies as files
// beside each other in the user's own runtime folder, BASE.request and BASE.reply, each made
// under another name and renamed into place so that neither side reads half of one. The script
// answers once a frame and keeps BASE.ready while it runs.
class FileExchange {
 public:
  // BASE for the script on `port`: $XDG_RUNTIME_DIR/tarn-fceux-PORT, else in $HOME, else (on
  // Windows) in %LOCALAPPDATA%.
  static std::string baseFor(std::uint16_t port);

  // Whether a script keeps BASE.ready there (a regular file).
  static bool scriptIsReady(const std::string& base);

  explicit FileExchange(std::string base) : base_(std::move(base)) {}

  bool send(std::string_view request);
  // The reply, once BASE.reply is there, waiting at most `timeoutMs`; it is taken away.
  std::optional<std::string> receive(int timeoutMs);
  // Takes away a reply that nobody read.
  void discardPending();

  const std::string& base() const { return base_; }

 private:
  std::string base_;
};

}  // namespace tarn
