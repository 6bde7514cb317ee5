/*
 * Builds the input the benchmarks share: key presses parsed from key-script text, and a session
 * with a filled catalogue and the demo save state decoded into its model.
 */
#include "bench_support.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "catalogue/item_catalogue.h"
#include "model/demo_save_state.h"
#include "model/save_state_codec.h"
#include "shell/key_script.h"

namespace tarn::bench {

// Exits instead of returning an error, so callers can use the keys unchecked.
std::vector<KeyPress> keysOf(std::string_view script) {
  std::vector<KeyPress> keys;
  if (const std::string error = parseKeyScript(script, keys); !error.empty()) {
    std::fprintf(stderr, "tarn_bench: key script %.*s: %s\n", static_cast<int>(script.size()),
                 script.data(), error.c_str());
    std::exit(EXIT_FAILURE);
  }
  return keys;
}

// The pattern is cut off at count: three keys with a count of 7 give 0, 1, 2, 0, 1, 2, 0.
std::vector<KeyPress> repeatedKeys(std::string_view script, std::size_t count) {
  const std::vector<KeyPress> pattern = keysOf(script);
  std::vector<KeyPress> keys;
  keys.reserve(count);
  while (keys.size() < count) {
    keys.push_back(pattern[keys.size() % pattern.size()]);
  }
  return keys;
}

Session demoSession() {
  Session session;
  session.catalogue = fillItemCatalogue();
  const std::vector<std::uint8_t> bytes = demoSaveState();
  decodeSaveState(
      std::span<const std::uint8_t, layout::kFileExtent>(bytes.data(), layout::kFileExtent),
      session.model);
  return session;
}

}  // namespace tarn::bench
