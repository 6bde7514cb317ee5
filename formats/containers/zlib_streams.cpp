/*
 * Turns whole in-memory buffers into zlib, raw deflate or gzip data and back. The gzip reader
 * parses and checks the member's header itself, hands the body to the same bounded inflate loop
 * that serves zlib streams, then checks the trailer against the inflated content. The gzip writer
 * goes the other way around the shared deflate function. Broken input comes back as a return
 * value, while memory shortage and zlib setup failures are thrown. No state is kept between calls.
 */
#include "formats/containers/zlib_streams.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "text/little_endian.h"

namespace tarn::containers {
namespace {

// Output grows by at most 64 KiB a turn, so memory follows what the stream really yields and not
// the caller's limit.
constexpr std::size_t kOutputStep = std::size_t{1} << 16;
constexpr std::size_t kGzipFixedHeaderSize = 10;
constexpr std::size_t kGzipTrailerSize = 8;
constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;
// The top three flag bits; a header that sets one is refused, since it may hold fields this parser
// cannot step over.
constexpr std::uint8_t kFlagsReserved = 0xE0;

// 15 asks for a 32 KiB window with the zlib header and checksum; the negative value asks for the
// same window with neither, which is why the gzip functions handle the CRC themselves.
int windowBits(StreamFormat format) { return format == StreamFormat::zlib ? 15 : -15; }

// Ends an inflate or deflate stream on every path out of the function that began it.
struct InflateGuard {
  explicit InflateGuard(z_stream& stream) : stream(stream) {}
  ~InflateGuard() { inflateEnd(&stream); }
  // A copy would end the same stream twice.
  InflateGuard(const InflateGuard&) = delete;
  InflateGuard& operator=(const InflateGuard&) = delete;
  z_stream& stream;
};
struct DeflateGuard {
  explicit DeflateGuard(z_stream& stream) : stream(stream) {}
  ~DeflateGuard() { deflateEnd(&stream); }
  DeflateGuard(const DeflateGuard&) = delete;
  DeflateGuard& operator=(const DeflateGuard&) = delete;
  z_stream& stream;
};

// Throws what a failing zlib call stands for: memory, or zlib itself.
[[noreturn]] bool failed(int result) {
  if (result == Z_MEM_ERROR) {
    throw std::bad_alloc();
  }
  throw ZlibFailure{result};
}

// The offset just past a NUL-terminated field starting at `at`, or 0 when there is no NUL.
std::size_t pastZeroTerminated(std::span<const std::uint8_t> file, std::size_t at) {
  const auto nul = std::find(file.begin() + static_cast<std::ptrdiff_t>(at), file.end(), 0);
  return nul == file.end() ? 0 : static_cast<std::size_t>(nul - file.begin()) + 1;
}

}  // namespace

bool inflateStream(std::span<const std::uint8_t> input, StreamFormat format, std::size_t limit,
                   Inflated& out) {
  out.bytes.clear();
  out.consumed = 0;
  z_stream stream{};
  if (const int result = inflateInit2(&stream, windowBits(format)); result != Z_OK) {
    return failed(result);
  }
  // Made only after inflateInit2 succeeded, so a stream that was never set up is not ended.
  InflateGuard guard{stream};
  // zlib counts in uInt; the containers never hand over more than a few hundred MiB.
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(input.size(), 0xFFFFFFFFu));
  for (;;) {
    const std::size_t produced = out.bytes.size();
    // One byte more than the limit tells an over-long stream from one that fills it exactly.
    const std::size_t room = std::min(kOutputStep, limit + 1 - produced);
    out.bytes.resize(produced + room);
    // Set again on each turn because the resize may have moved the buffer.
    stream.next_out = out.bytes.data() + produced;
    stream.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream, Z_NO_FLUSH);
    out.bytes.resize(produced + room - stream.avail_out);
    // Tested before the end of the stream, so a stream that finishes one byte over the limit is
    // still refused.
    if (out.bytes.size() > limit) {
      return false;
    }
    if (result == Z_STREAM_END) {
      out.consumed = input.size() - stream.avail_in;
      return true;
    }
    if (result == Z_MEM_ERROR) {
      throw std::bad_alloc();
    }
    // Z_BUF_ERROR is harmless only when the output was full; a stream that stops with room
    // left and no input left was cut short.
    if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0)) {
      return false;
    }
    if (stream.avail_in == 0 && stream.avail_out > 0) {
      return false;
    }
  }
}

std::vector<std::uint8_t> deflateStream(std::span<const std::uint8_t> input, StreamFormat format,
                                        int level) {
  z_stream stream{};
  if (const int result =
          deflateInit2(&stream, level, Z_DEFLATED, windowBits(format), 8, Z_DEFAULT_STRATEGY);
      result != Z_OK) {
    failed(result);
  }
  DeflateGuard guard{stream};
  // deflateBound needs the initialised stream, as its answer depends on the level and the wrapper.
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(input.size())));
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // deflateBound leaves room for the whole stream, so one call finishes it.
  if (const int result = deflate(&stream, Z_FINISH); result != Z_STREAM_END) {
    failed(result);
  }
  // The bound is a worst case; cut the buffer to the bytes written.
  out.resize(stream.total_out);
  return out;
}

GzipResult readGzipMember(std::span<const std::uint8_t> file, std::size_t limit, GzipMember& out) {
  out = GzipMember{};
  if (file.size() < 3 || file[0] != 0x1F || file[1] != 0x8B || file[2] != 8) {
    return GzipResult::notGzip;
  }
  if (file.size() < kGzipFixedHeaderSize) {
    return GzipResult::damaged;
  }
  const std::uint8_t flags = file[3];
  if ((flags & kFlagsReserved) != 0) {
    return GzipResult::damaged;
  }
  std::size_t at = kGzipFixedHeaderSize;
  if ((flags & kFlagExtra) != 0) {
    if (file.size() < at + 2) {
      return GzipResult::damaged;
    }
    // The field is a two-byte length and that many bytes: a length of 6 moves from 10 to 18. The
    // result may lie past the end of the file, so the steps below compare it with the size before
    // reading.
    at += 2 + readLittleEndian(file, at, 2);
  }
  // The name comes before the comment in the file, so the order of this list matters.
  for (const std::uint8_t text : {kFlagName, kFlagComment}) {
    if ((flags & text) != 0 && at < file.size()) {
      at = pastZeroTerminated(file, at);
      if (at == 0) {
        return GzipResult::damaged;
      }
    }
  }
  if ((flags & kFlagHeaderCrc) != 0) {
    // The low 16 bits of the CRC32 of every header byte before it.
    if (at > file.size() || file.size() - at < 2 ||
        readLittleEndian(file, at, 2) !=
            (crc32_z(crc32_z(0, Z_NULL, 0), file.data(), static_cast<z_size_t>(at)) & 0xFFFF)) {
      return GzipResult::damaged;
    }
    at += 2;
  }
  // Catches an extra field longer than the file before the header is copied and the rest is
  // inflated.
  if (at > file.size()) {
    return GzipResult::damaged;
  }
  out.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
  Inflated inflated;
  const bool complete = inflateStream(file.subspan(at), StreamFormat::rawDeflate, limit, inflated);
  // Moved out before the result is examined, so a damaged member still hands over its partial
  // content.
  out.content = std::move(inflated.bytes);
  if (!complete) {
    return GzipResult::damaged;
  }
  const std::size_t trailer = at + inflated.consumed;
  if (file.size() - trailer < kGzipTrailerSize) {
    return GzipResult::damaged;
  }
  const uLong crc =
      crc32_z(crc32_z(0, Z_NULL, 0), out.content.data(), static_cast<z_size_t>(out.content.size()));
  // The trailer holds the CRC32 and then the content size modulo 2^32, hence the cast to 32 bits.
  if (readU32(file, trailer) != static_cast<std::uint32_t>(crc) ||
      readU32(file, trailer + 4) != static_cast<std::uint32_t>(out.content.size())) {
    return GzipResult::damaged;
  }
  out.end = trailer + kGzipTrailerSize;
  return GzipResult::ok;
}

std::vector<std::uint8_t> writeGzipMember(std::span<const std::uint8_t> header,
                                          std::span<const std::uint8_t> content) {
  constexpr std::size_t kExtraFlagsAt = 8;
  int level = Z_DEFAULT_COMPRESSION;
  if (header.size() > kExtraFlagsAt && header[kExtraFlagsAt] == 2) {
    level = Z_BEST_COMPRESSION;
  } else if (header.size() > kExtraFlagsAt && header[kExtraFlagsAt] == 4) {
    level = Z_BEST_SPEED;
  }
  const std::vector<std::uint8_t> deflated =
      deflateStream(content, StreamFormat::rawDeflate, level);
  // The header goes out unchanged, so a header CRC16 inside it still matches.
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.insert(out.end(), deflated.begin(), deflated.end());
  out.resize(out.size() + kGzipTrailerSize);
  // The CRC covers the content before compression, as the reader checks it.
  const uLong crc =
      crc32_z(crc32_z(0, Z_NULL, 0), content.data(), static_cast<z_size_t>(content.size()));
  writeU32(out, out.size() - 8, static_cast<std::uint32_t>(crc));
  writeU32(out, out.size() - 4, static_cast<std::uint32_t>(content.size()));
  return out;
}

}  // namespace tarn::containers
