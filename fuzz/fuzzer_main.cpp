// The libFuzzer entry of one target; the build names the target's function in TARN_FUZZ_TARGET.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string findings = tarn::fuzz::TARN_FUZZ_TARGET({data, size});
  if (!findings.empty()) {
    std::fputs(findings.c_str(), stderr);
    std::abort();
  }
  return 0;
}
