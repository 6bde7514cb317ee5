// A load and a save of the demo save state, an 8 KiB file, in a fresh folder of the system's
// temporary folder. A save is on disk before it returns, so its time is mostly the fsync.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/load_save_state.h"
#include "formats/write_save_state.h"
#include "model/demo_save_state.h"

namespace tarn::bench {
namespace {

// A folder holding a copy of the demo save state, removed again at the end.
class DemoFileFolder {
 public:
  DemoFileFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("tarn_bench: mkdtemp");
      std::exit(EXIT_FAILURE);
    }
    folder_ = pattern;
    const std::vector<std::uint8_t> bytes = demoSaveState();
    std::ofstream(filePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  DemoFileFolder(const DemoFileFolder&) = delete;
  DemoFileFolder& operator=(const DemoFileFolder&) = delete;
  ~DemoFileFolder() { std::filesystem::remove_all(folder_); }

  std::string filePath() const { return (folder_ / "demo.st1").string(); }

 private:
  std::filesystem::path folder_;
};

void BM_LoadSaveState(benchmark::State& state) {
  const DemoFileFolder folder;
  SaveStateModel model;
  for (auto _ : state) {
    if (readSaveStateFile(model, folder.filePath()) != FileError::none) {
      state.SkipWithError("the load failed");
      break;
    }
  }
}
BENCHMARK(BM_LoadSaveState)->Unit(benchmark::kMicrosecond);

void BM_SaveSaveState(benchmark::State& state) {
  const DemoFileFolder folder;
  SaveStateModel model;
  if (readSaveStateFile(model, folder.filePath()) != FileError::none) {
    state.SkipWithError("the load before the saves failed");
    return;
  }
  for (auto _ : state) {
    if (writeSaveStateFile(model) != FileError::none) {
      state.SkipWithError("the save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveSaveState)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tarn::bench
