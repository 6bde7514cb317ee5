// zlib failing in itself is told apart from a lack of memory and from broken data.
#include "formats/containers/zlib_streams.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarn::containers {
namespace {

TEST(ZlibStreams, AStreamZlibCannotSetUpIsAZlibFailureNotOutOfMemory) {
  const std::vector<std::uint8_t> input(100, 7);
  try {
    deflateStream(input, StreamFormat::zlib, 42);  // a level zlib refuses
    FAIL() << "no failure";
  } catch (const ZlibFailure& failure) {
    EXPECT_NE(failure.code, 0);
  }
}

}  // namespace
}  // namespace tarn::containers
