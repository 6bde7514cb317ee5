// A load and a save of the demo save state (an 8 KiB raw file) and of the emulators' states, in a
// fresh folder of the system's temporary folder. A save is on disk before it returns, so its
// time is mostly the fsync; a container's adds inflating and deflating its body.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "model/demo_save_state.h"

namespace tarn::bench {
namespace {

// A folder holding a copy of a save state, removed again at the end.
class StateFileFolder {
 public:
  explicit StateFileFolder(const std::vector<std::uint8_t>& bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("tarn_bench: mkdtemp");
      std::exit(EXIT_FAILURE);
    }
    folder_ = pattern;
    std::ofstream(filePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  StateFileFolder(const StateFileFolder&) = delete;
  StateFileFolder& operator=(const StateFileFolder&) = delete;
  ~StateFileFolder() { std::filesystem::remove_all(folder_); }

  std::string filePath() const { return (folder_ / "state").string(); }

 private:
  std::filesystem::path folder_;
};

std::vector<std::uint8_t> fixture(const char* name) {
  std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files measured: the demo (raw) and a state of each emulator that Debian ships, as the real
// emulators wrote them.
std::vector<std::uint8_t> benchFile(int kind) {
  switch (kind) {
    case 1:
      return fixture("fceux_slot.fc0");
    case 2:
      return fixture("mednafen_autosave.mca");
    case 3:
      return fixture("nestopia_quick.nst");
    default:
      return demoSaveState();
  }
}

void nameKind(benchmark::State& state) {
  constexpr const char* kNames[] = {"raw demo", "FCEUX", "Mednafen", "Nestopia"};
  state.SetLabel(kNames[state.range(0)]);
}

void BM_LoadSaveState(benchmark::State& state) {
  const StateFileFolder folder(benchFile(static_cast<int>(state.range(0))));
  SaveStateModel model;
  for (auto _ : state) {
    if (readSaveStateFile(model, folder.filePath()) != FileError::none) {
      state.SkipWithError("the load failed");
      break;
    }
  }
  nameKind(state);
}
BENCHMARK(BM_LoadSaveState)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_SaveSaveState(benchmark::State& state) {
  const StateFileFolder folder(benchFile(static_cast<int>(state.range(0))));
  SaveStateModel model;
  KnownFile file;
  if (loadSaveStateFile(model, file, folder.filePath()).error != FileError::none) {
    state.SkipWithError("the load before the saves failed");
    return;
  }
  for (auto _ : state) {
    if (writeSaveStateFile(model, file.path, file.kind) != FileError::none) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  nameKind(state);
}
BENCHMARK(BM_SaveSaveState)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of a compressed state: its body inflated and deflated again by zlib alone, as a load
// and a save must at the least do (the Nestopia state is stored: no floor).
void BM_InflateDeflateBodyAlone(benchmark::State& state) {
  const bool gzip = state.range(0) == 2;
  const std::vector<std::uint8_t> file = benchFile(static_cast<int>(state.range(0)));
  const std::size_t start = gzip ? 0 : 16;  // FCEUX: the zlib stream after a 16-byte header
  std::vector<std::uint8_t> body(1 << 20);
  std::vector<std::uint8_t> again(1 << 20);
  for (auto _ : state) {
    z_stream in{};
    inflateInit2(&in, gzip ? 31 : 15);
    in.next_in = const_cast<Bytef*>(file.data() + start);
    in.avail_in = static_cast<uInt>(file.size() - start);
    in.next_out = body.data();
    in.avail_out = static_cast<uInt>(body.size());
    inflate(&in, Z_FINISH);
    z_stream out{};
    deflateInit2(&out, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    out.next_in = body.data();
    out.avail_in = static_cast<uInt>(in.total_out);
    out.next_out = again.data();
    out.avail_out = static_cast<uInt>(again.size());
    deflate(&out, Z_FINISH);
    benchmark::DoNotOptimize(out.total_out);
    inflateEnd(&in);
    deflateEnd(&out);
  }
  nameKind(state);
}
BENCHMARK(BM_InflateDeflateBodyAlone)->DenseRange(1, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarn::bench
