// Writes the demo save state, samples/demo.st1, to the path given.
#include <cstdio>
#include <fstream>

#include "model/demo_save_state.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_save OUTPUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = tarn::demoSaveState();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the test below catches a late write error as well as a
  // failed open, which exit with 1 where wrong usage exits with 2.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_demo_save: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
