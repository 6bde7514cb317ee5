#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Bounded zlib, raw deflate and gzip streams for the container codecs.
namespace tarn::containers {

enum class StreamFormat { zlib, rawDeflate };

// zlib itself failing, not for want of memory (which is std::bad_alloc) nor for broken data: a
// stream it cannot set up (a library of another version, a parameter it refuses) or a deflate
// that does not finish. `code` is zlib's return value.
struct ZlibFailure {
  int code;
};

struct Inflated {
  std::vector<std::uint8_t> bytes;
  std::size_t consumed = 0;  // input bytes up to the end of the stream
};

// Inflates the stream that starts `input`, to at most `limit` bytes. False when the data is
// broken, ends before the stream does, or inflates to more than `limit`. Bytes after the end
// of the stream are left unread. Throws ZlibFailure when zlib cannot set up the stream.
bool inflateStream(std::span<const std::uint8_t> input, StreamFormat format, std::size_t limit,
                   Inflated& out);

// `input` as one complete stream at zlib `level` (0..9 or Z_DEFAULT_COMPRESSION). Throws
// ZlibFailure when zlib cannot make it.
std::vector<std::uint8_t> deflateStream(std::span<const std::uint8_t> input, StreamFormat format,
                                        int level);

// A gzip member: its header kept byte for byte, its content, and what follows the member.
struct GzipMember {
  std::vector<std::uint8_t> header;  // ID1 .. the header CRC16 when FHCRC is set
  std::vector<std::uint8_t> content;
  std::size_t end = 0;  // offset just past the member's trailer
};

enum class GzipResult { ok, notGzip, damaged };

// notGzip: no gzip magic with deflate; damaged: a bad header, broken or truncated data, a
// CRC32 or ISIZE that does not match, content over `limit`. On damaged, `out.content` holds
// what inflated before the fault (for telling what the member held).
GzipResult readGzipMember(std::span<const std::uint8_t> file, std::size_t limit, GzipMember& out);

// A member with `header` (kept as read: time, name, flags) around `content`, deflated at the
// level the header's XFL names (2: best, 4: fastest, else zlib's default), with CRC32 and ISIZE.
std::vector<std::uint8_t> writeGzipMember(std::span<const std::uint8_t> header,
                                          std::span<const std::uint8_t> content);

}  // namespace tarn::containers
