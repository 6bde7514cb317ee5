// The emulator save-state containers: every kind decodes to the test cartridge's work RAM, takes
// an edit and comes back with nothing else moved and its framing right; broken and foreign files
// are refused. The FCEUX, Mednafen and Nestopia files, and one RetroArch state of the QuickNES
// core, were written by the real emulators (see tests/emulators); the other RetroArch files and
// the Mesen ones are built here from their documented or measured layouts.
#include "formats/containers/containers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_files.h"
#include "text/little_endian.h"

namespace tarn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using WorkRam = std::array<std::uint8_t, kWorkRamSize>;

// --- The test cartridge's work RAM (tests/emulators/rom/wram_pattern.s) -----------------------

std::uint8_t patternByte(std::size_t i) {
  if (i < 0x300) {
    return static_cast<std::uint8_t>(i * 7 + 3);
  }
  if (i >= 0x1000 && i < 0x1300) {
    return patternByte(i - 0x1000);
  }
  return static_cast<std::uint8_t>((i >> 8) ^ 0xA5);
}

WorkRam pattern() {
  WorkRam ram{};
  for (std::size_t i = 0; i < ram.size(); ++i) {
    ram[i] = patternByte(i);
  }
  return ram;
}

Bytes patternBytes() {
  const WorkRam ram = pattern();
  return Bytes(ram.begin(), ram.end());
}

// tarn's own range of the work RAM, filled with guard values, plus the first and last byte.
WorkRam edited(const WorkRam& ram, std::uint32_t seed) {
  WorkRam out = ram;
  const Bytes guards = testing::randomBytes(0x2F0 - 0x1C, seed);
  std::copy(guards.begin(), guards.end(), out.begin() + 0x1C);
  out.front() ^= 0xFF;
  out.back() ^= 0xFF;
  return out;
}

// --- Bytes by hand ----------------------------------------------------------------------------

Bytes fixture(std::string_view name) {
  const Bytes bytes = testing::readBytes(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/" +
                                         std::string(name));
  EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
  return bytes;
}

Bytes text(std::string_view value) { return Bytes(value.begin(), value.end()); }

void append(Bytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void appendU32(Bytes& out, std::uint32_t value) {
  out.resize(out.size() + 4);
  writeU32(out, out.size() - 4, value);
}

Bytes zlibCompressed(std::span<const std::uint8_t> data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

// Inflates a zlib (windowBits 15) or gzip (31) stream that fills `data` exactly; empty on any
// fault, including bytes after the stream.
Bytes inflated(std::span<const std::uint8_t> data, int windowBits) {
  z_stream stream{};
  inflateInit2(&stream, windowBits);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  Bytes out;
  int result = Z_OK;
  while (result == Z_OK) {
    std::uint8_t buffer[16384];
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? out : Bytes{};
}

std::size_t find(std::span<const std::uint8_t> bytes, std::string_view what) {
  const auto at =
      std::search(bytes.begin(), bytes.end(), what.begin(), what.end(),
                  [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  return at == bytes.end() ? bytes.size() : static_cast<std::size_t>(at - bytes.begin());
}

// --- The files of each kind -------------------------------------------------------------------

// FCEUX's slot state as the real emulator wrote it, and its body uncompressed.
Bytes fceuxBody() {
  const Bytes slot = fixture("fceux_slot.fc0");
  return inflated(std::span(slot).subspan(16), 15);
}

Bytes fceuxStored() {
  Bytes out = fixture("fceux_slot.fc0");
  out.resize(16);
  writeU32(out, 12, 0xFFFFFFFF);
  append(out, fceuxBody());
  return out;
}

// FCEUmm's retro_serialize blob: "FCS", 0xFF, body length, version, 4 zero bytes, the body.
Bytes fceummBlob(const Bytes& body) {
  Bytes out = text("FCS\xFF");
  appendU32(out, static_cast<std::uint32_t>(body.size()));
  appendU32(out, 12201);
  appendU32(out, 0);
  append(out, body);
  return out;
}

// A section 0x10 holding one chunk "WRAM" of `ram` (and a chunk before it), as FCEU bodies do.
Bytes fceuCartridgeBody(const Bytes& ram) {
  Bytes chunks = text("CHRR");
  appendU32(chunks, 4);
  append(chunks, text("chr!"));
  append(chunks, text("WRAM"));
  appendU32(chunks, static_cast<std::uint32_t>(ram.size()));
  append(chunks, ram);
  Bytes body = {1};
  appendU32(body, 8);
  append(body, text(std::string_view("A\0\0\0", 4)));
  appendU32(body, 0);
  body.push_back(0x10);
  appendU32(body, static_cast<std::uint32_t>(chunks.size()));
  append(body, chunks);
  return body;
}

// An FCEUX slot state whose cartridge holds `size` bytes of work RAM, the battery part (the
// upper 8 KiB) holding the pattern and the rest 0xEE.
Bytes fceuxWithWorkRamOf(std::size_t size) {
  Bytes ram(size - kWorkRamSize, 0xEE);
  const WorkRam battery = pattern();
  append(ram, battery);
  Bytes file = text("FCSX");
  const Bytes body = fceuCartridgeBody(ram);
  appendU32(file, static_cast<std::uint32_t>(body.size()));
  appendU32(file, 20605);
  const Bytes stream = zlibCompressed(body, Z_DEFAULT_COMPRESSION);
  appendU32(file, static_cast<std::uint32_t>(stream.size()));
  append(file, stream);
  return file;
}

// FCEUmm's blob with zero bytes after the body that its recorded length leaves out, as a core
// pads its state to the size it announced.
Bytes fceummBlobPadded() {
  Bytes blob = fceummBlob(fceuxBody());
  blob.resize(blob.size() + 7, 0);
  return blob;
}

// The size field of the `index`th section of an FCEU body, which starts at `bodyAt`, raised
// by `overrun` bytes.
Bytes withSectionOverrun(Bytes file, std::size_t bodyAt, std::size_t index, std::uint32_t overrun) {
  std::size_t at = bodyAt;
  for (std::size_t i = 0; i < index; ++i) {
    at += 5 + readU32(file, at + 1);
  }
  writeU32(file, at + 1, readU32(file, at + 1) + overrun);
  return file;
}

std::size_t sectionCount(const Bytes& file, std::size_t bodyAt) {
  std::size_t count = 0;
  for (std::size_t at = bodyAt; at < file.size(); at += 5 + readU32(file, at + 1)) {
    ++count;
  }
  return count;
}

Bytes mednafenPlain() { return inflated(fixture("mednafen_autosave.mca"), 31); }

// A gzip member: `header`, then `data` deflated at `level`, its CRC32 and ISIZE.
Bytes gzipMember(Bytes header, const Bytes& data, int level) {
  Bytes raw(compressBound(static_cast<uLong>(data.size())) + 16);
  z_stream stream{};
  deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = raw.data();
  stream.avail_out = static_cast<uInt>(raw.size());
  deflate(&stream, Z_FINISH);
  raw.resize(stream.total_out);
  deflateEnd(&stream);
  append(header, raw);
  appendU32(header,
            static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))));
  appendU32(header, static_cast<std::uint32_t>(data.size()));
  return header;
}

Bytes gzipped(const Bytes& data) {
  return gzipMember({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3}, data, 6);
}

// Gzip header flags, as gzip(1) and other tools set them.
constexpr std::uint8_t kHeaderCrc = 0x02;
constexpr std::uint8_t kExtra = 0x04;
constexpr std::uint8_t kName = 0x08;
constexpr std::uint8_t kComment = 0x10;

// `data` re-compressed as another gzip writer would: at the best level (XFL 2), with the
// optional header fields that `flags` names.
Bytes regzipped(const Bytes& data, std::uint8_t flags) {
  Bytes out = {0x1F, 0x8B, 8, flags, 0x12, 0x34, 0x56, 0x78, 2, 3};
  if ((flags & kExtra) != 0) {
    append(out, text(std::string_view("\x07\x00"
                                      "AB\x03\x00xyz",
                                      9)));
  }
  if ((flags & kName) != 0) {
    append(out, text(std::string_view("game.mca\0", 9)));
  }
  if ((flags & kComment) != 0) {
    append(out, text(std::string_view("re-compressed by hand\0", 22)));
  }
  if ((flags & kHeaderCrc) != 0) {
    const auto crc = crc32(0, out.data(), static_cast<uInt>(out.size()));
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
  }
  // Level 9, as writeGzipMember deflates for XFL 2.
  return gzipMember(out, data, 9);
}

// Nestopia's quick save with another WRM payload (a compression byte, then the RAM): WRM, MPR,
// IMG and NST\x1a change length by as much.
Bytes nestopiaWithWrmPayload(const Bytes& payload) {
  Bytes file = fixture("nestopia_quick.nst");
  const std::size_t wrm = find(file, std::string_view("WRM\0", 4));
  const std::size_t length = readU32(file, wrm + 4);
  const long delta = static_cast<long>(payload.size()) - static_cast<long>(length);
  for (const std::string_view id : {std::string_view("NST\x1a", 4), std::string_view("IMG\0", 4),
                                    std::string_view("MPR\0", 4), std::string_view("WRM\0", 4)}) {
    const std::size_t at = find(file, id);
    writeU32(file, at + 4, static_cast<std::uint32_t>(readU32(file, at + 4) + delta));
  }
  Bytes out(file.begin(), file.begin() + static_cast<long>(wrm + 8));
  append(out, payload);
  out.insert(out.end(), file.begin() + static_cast<long>(wrm + 8 + length), file.end());
  return out;
}

// The quick save with its WRM chunk compressed, as the emulator does when asked to.
Bytes nestopiaCompressed() {
  const Bytes file = fixture("nestopia_quick.nst");
  const std::size_t wrm = find(file, std::string_view("WRM\0", 4));
  Bytes payload = {1};
  append(payload, zlibCompressed(std::span(file).subspan(wrm + 9, readU32(file, wrm + 4) - 1), 9));
  return nestopiaWithWrmPayload(payload);
}

// A board with 32 KiB of work RAM, stored: the battery part is the upper 8 KiB.
Bytes nestopiaThirtyTwoKiB() {
  Bytes payload(1 + 3 * kWorkRamSize, 0xEE);
  payload[0] = 0;
  append(payload, patternBytes());
  return nestopiaWithWrmPayload(payload);
}

// One block of a QuickNES file: tag, u32 size (0xFFFFFFFF opens a group), data, no padding.
void appendTagged(Bytes& out, std::string_view tag, std::span<const std::uint8_t> data,
                  std::uint32_t size) {
  append(out, text(tag));
  appendU32(out, size);
  append(out, data);
}

// QuickNES's blob as its core wrote it for the test cartridge under RetroArch 1.14: the blocks
// and their sizes as measured, each filled with a byte of its own; `before` goes in just ahead
// of SRAM, `after` after the closing "gend".
Bytes quickNes(const Bytes& sram, const Bytes& before = {}, const Bytes& after = {}) {
  Bytes out;
  appendTagged(out, "NESS", {}, 0xFFFFFFFF);
  std::uint8_t fill = 0x40;
  for (const auto& [tag, size] :
       std::initializer_list<std::pair<std::string_view, std::size_t>>{{"TIME", 8},
                                                                       {"CPUR", 8},
                                                                       {"PPUR", 0x34},
                                                                       {"APUR", 0x48},
                                                                       {"CTRL", 0xC},
                                                                       {"MAPR", 6},
                                                                       {"LRAM", 0x800},
                                                                       {"SPRT", 0x100},
                                                                       {"NTAB", 0x800},
                                                                       {"CHRR", 0x2000}}) {
    appendTagged(out, tag, Bytes(size, fill++), static_cast<std::uint32_t>(size));
  }
  append(out, before);
  appendTagged(out, "SRAM", sram, static_cast<std::uint32_t>(sram.size()));
  appendTagged(out, "gend", {}, 0);
  append(out, after);
  return out;
}

// Where the header of the last SRAM block of quickNes(8 KiB) is: before "gend".
std::size_t quickNesLastSram(const Bytes& blob) { return blob.size() - 16 - kWorkRamSize; }

// Blocks that the core's reader passes over: a nested group holding an SRAM of its own, and an
// SRAM block that a later one replaces.
Bytes quickNesIgnoredSrams() {
  Bytes out;
  appendTagged(out, "xgrp", {}, 0xFFFFFFFF);
  appendTagged(out, "SRAM", Bytes(kWorkRamSize, 0xEE), kWorkRamSize);
  appendTagged(out, "gend", {}, 0);
  appendTagged(out, "SRAM", Bytes(kWorkRamSize, 0xDD), kWorkRamSize);
  return out;
}

void appendBlock(Bytes& out, std::string_view id, std::span<const std::uint8_t> data) {
  append(out, text(id));
  appendU32(out, static_cast<std::uint32_t>(data.size()));
  append(out, data);
  out.resize(out.size() + (8 - data.size() % 8) % 8, 0);
}

// RetroArch's RASTATE: a replay block before MEM (as while a movie runs), MEM, ACHV, END.
Bytes rastate(const Bytes& blob) {
  Bytes out = text("RASTATE\x01");
  appendBlock(out, "RPLY", text("replay"));
  appendBlock(out, "MEM ", blob);
  appendBlock(out, "ACHV", text("cheevos!!"));
  appendBlock(out, "END ", {});
  return out;
}

// RetroArch's RZIP, by default with small chunks, so that a state spans several.
Bytes rzip(const Bytes& content, std::size_t chunkSize = 4096) {
  Bytes out = text("#RZIPv\x01#");
  appendU32(out, static_cast<std::uint32_t>(chunkSize));
  out.resize(out.size() + 8);
  writeLittleEndian(out, 12, 8, content.size());
  for (std::size_t done = 0; done < content.size(); done += chunkSize) {
    const Bytes chunk = zlibCompressed(
        std::span(content).subspan(done, std::min(chunkSize, content.size() - done)), 6);
    appendU32(out, static_cast<std::uint32_t>(chunk.size()));
    append(out, chunk);
  }
  return out;
}

void appendRecord(Bytes& out, std::string_view key, std::span<const std::uint8_t> value) {
  append(out, text(key));
  out.push_back(0);
  appendU32(out, static_cast<std::uint32_t>(value.size()));
  append(out, value);
}

Bytes mesenRecords(const Bytes& saveRam) {
  Bytes records;
  appendRecord(records, "cpu.a", text("\x12"));
  appendRecord(records, "mapper.workRam", Bytes(2048, 0x77));
  appendRecord(records, "mapper.saveRam", saveRam);
  appendRecord(records, "ppu.frameCount", text("\x01\x02\x03\x04"));
  return records;
}

// Mesen 2's .mss: header, a 4x2 screenshot, the ROM name, the key/value store.
// Format version 3 and older have a 40-character SHA1 of the ROM after the version.
Bytes mesen(const Bytes& records, bool compressed, std::uint32_t formatVersion = 4) {
  Bytes out = text("MSS");
  appendU32(out, 0x20000);  // emulator version
  appendU32(out, formatVersion);
  if (formatVersion <= 3) {
    append(out, text("0123456789abcdef0123456789abcdef01234567"));
  }
  appendU32(out, 1);  // console type
  const Bytes frame(4 * 2 * 2, 0x3C);
  const Bytes frameZ = zlibCompressed(frame, 6);
  for (const std::uint32_t field : {static_cast<std::uint32_t>(frame.size()), 4u, 2u, 100u,
                                    static_cast<std::uint32_t>(frameZ.size())}) {
    appendU32(out, field);
  }
  append(out, frameZ);
  appendU32(out, 8);
  append(out, text("wram.nes"));
  out.push_back(compressed ? 1 : 0);
  if (compressed) {
    const Bytes data = zlibCompressed(records, Z_DEFAULT_COMPRESSION);
    appendU32(out, static_cast<std::uint32_t>(records.size()));
    appendU32(out, static_cast<std::uint32_t>(data.size()));
    append(out, data);
  } else {
    append(out, records);
  }
  return out;
}

// --- Framing checks that do not use the codecs ------------------------------------------------

// Walks a Nestopia chunk list and says where a length disagrees with its container.
std::string nestopiaFault(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end,
                          int depth) {
  for (std::size_t at = begin; at < end;) {
    if (end - at < 8 || readU32(bytes, at + 4) > end - at - 8) {
      return "chunk at " + std::to_string(at) + " runs past its container";
    }
    const std::size_t length = readU32(bytes, at + 4);
    const std::string_view id(reinterpret_cast<const char*>(bytes.data()) + at, 4);
    if (depth < 3 && (id == std::string_view("NST\x1a", 4) || id == std::string_view("IMG\0", 4) ||
                      id == std::string_view("MPR\0", 4))) {
      if (std::string fault = nestopiaFault(bytes, at + 8, at + 8 + length, depth + 1);
          !fault.empty()) {
        return fault;
      }
    }
    at += 8 + length;
  }
  return "";
}

struct Kind {
  const char* name;
  std::function<Bytes()> build;
  const char* kindName;
  // The file's framing, checked by hand: "" when every length, size and checksum is right.
  std::function<std::string(const Bytes&)> framingFault;
};
// GoogleTest names a parameter by this, not by its raw bytes.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

std::string noCheck(const Bytes&) { return ""; }

std::string fceuxCompressedFault(const Bytes& file) {
  const Bytes body = inflated(std::span(file).subspan(16), 15);
  if (readU32(file, 12) != file.size() - 16) {
    return "compressed length " + std::to_string(readU32(file, 12)) + " for " +
           std::to_string(file.size() - 16) + " bytes";
  }
  return body.size() == readU32(file, 4) ? "" : "the body does not inflate to its length";
}

std::string gzipFault(const Bytes& file) {
  return inflated(file, 31).empty() ? "gzip stream, CRC32 or ISIZE wrong" : "";
}

std::string nestopiaFileFault(const Bytes& file) {
  if (readU32(file, 4) != file.size() - 8) {
    return "NST\\x1a length does not cover the file";
  }
  return nestopiaFault(file, 0, file.size(), 0);
}

// Decodes RZIP chunk by chunk; the header's total must match what the chunks hold.
Bytes rzipContent(const Bytes& file, std::string& fault) {
  Bytes content;
  for (std::size_t at = 20; at < file.size();) {
    const std::size_t size = readU32(file, at);
    const Bytes chunk = inflated(std::span(file).subspan(at + 4, size), 15);
    if (chunk.empty() || chunk.size() > readU32(file, 8)) {
      fault = "chunk at " + std::to_string(at) + " does not inflate within the chunk size";
      return {};
    }
    append(content, chunk);
    at += 4 + size;
  }
  if (content.size() != readLittleEndian(file, 12, 8)) {
    fault = "total size in the header is not the content's";
  }
  return content;
}

// RASTATE: MEM's size must be the blob's, and every block must be padded to 8.
std::string rastateFault(const Bytes& state,
                         const std::function<std::string(const Bytes&)>& inner) {
  for (std::size_t at = 8; at + 8 <= state.size();) {
    const std::string_view id(reinterpret_cast<const char*>(state.data()) + at, 4);
    const std::size_t size = readU32(state, at + 4);
    if (id == "MEM ") {
      return inner(Bytes(state.begin() + static_cast<long>(at + 8),
                         state.begin() + static_cast<long>(at + 8 + size)));
    }
    at += 8 + (size + 7) / 8 * 8;
  }
  return "no MEM block";
}

std::string rzipRastateFault(const Bytes& file,
                             const std::function<std::string(const Bytes&)>& inner) {
  std::string fault;
  const Bytes content = rzipContent(file, fault);
  return fault.empty() ? rastateFault(content, inner) : fault;
}

std::string mesenCompressedFault(const Bytes& file) {
  const std::size_t flag = find(file, "wram.nes") + 8;
  const std::size_t compressedSize = readU32(file, flag + 5);
  if (flag + 9 + compressedSize != file.size()) {
    return "compressed size does not reach the end";
  }
  const Bytes data = inflated(std::span(file).subspan(flag + 9), 15);
  return data.size() == readU32(file, flag + 1) && !data.empty() ? "" : "uncompressed size wrong";
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> all = {
      {"FceuxSlot", [] { return fixture("fceux_slot.fc0"); }, "FCEUX state", fceuxCompressedFault},
      {"FceuxStored", fceuxStored, "FCEUX state", noCheck},
      {"FceuxSixteenKiB", [] { return fceuxWithWorkRamOf(2 * kWorkRamSize); }, "FCEUX state",
       fceuxCompressedFault},
      {"FceuxThirtyTwoKiB", [] { return fceuxWithWorkRamOf(4 * kWorkRamSize); }, "FCEUX state",
       fceuxCompressedFault},
      {"FceummBlob", [] { return fceummBlob(fceuxBody()); }, "FCE Ultra state", noCheck},
      {"FceummBlobPadded", fceummBlobPadded, "FCE Ultra state", noCheck},
      {"MednafenAutosave", [] { return fixture("mednafen_autosave.mca"); }, "Mednafen state",
       gzipFault},
      {"MednafenSlotWithPreview", [] { return fixture("mednafen_slot.mc0"); }, "Mednafen state",
       gzipFault},
      {"MednafenUncompressed", mednafenPlain, "Mednafen state", noCheck},
      // Saved on a big-endian host: the length's top bit says so, and is no part of the length.
      {"MednafenOfABigEndianHost",
       [] {
         Bytes plain = mednafenPlain();
         plain[23] |= 0x80;
         return plain;
       },
       "Mednafen state", noCheck},
      {"MednafenRegzippedWithName", [] { return regzipped(mednafenPlain(), kName); },
       "Mednafen state", gzipFault},
      {"MednafenRegzippedWithEveryHeaderField",
       [] { return regzipped(mednafenPlain(), kExtra | kName | kComment | kHeaderCrc); },
       "Mednafen state", gzipFault},
      {"MednafenInesSection",
       [] {
         Bytes data = mednafenPlain();
         // A board without state of its own: the iNES loader's section holds the work RAM.
         const std::size_t ines = find(data, std::string_view("iNES\0", 5));
         const std::size_t mapr = find(data, std::string_view("MAPR\0", 5));
         std::copy_n("XXXX", 4, data.begin() + static_cast<long>(ines));
         std::copy_n("iNES", 4, data.begin() + static_cast<long>(mapr));
         return gzipped(data);
       },
       "Mednafen state", gzipFault},
      {"NestopiaQuickSave", [] { return fixture("nestopia_quick.nst"); }, "Nestopia state",
       nestopiaFileFault},
      {"NestopiaCompressedWrm", nestopiaCompressed, "Nestopia state", nestopiaFileFault},
      {"NestopiaThirtyTwoKiB", nestopiaThirtyTwoKiB, "Nestopia state", nestopiaFileFault},
      {"RetroArchRzipFceumm", [] { return rzip(rastate(fceummBlob(fceuxBody()))); },
       "RetroArch state (FCEUmm core)",
       [](const Bytes& file) { return rzipRastateFault(file, noCheck); }},
      {"RetroArchRastateFceumm", [] { return rastate(fceummBlob(fceuxBody())); },
       "RetroArch state (FCEUmm core)",
       [](const Bytes& file) { return rastateFault(file, noCheck); }},
      {"RetroArchBareFceummInRzip", [] { return rzip(fceummBlob(fceuxBody())); },
       "RetroArch state (FCEUmm core)", noCheck},
      {"RetroArchPaddedFceummInRastate", [] { return rzip(rastate(fceummBlobPadded())); },
       "RetroArch state (FCEUmm core)",
       [](const Bytes& file) { return rzipRastateFault(file, noCheck); }},
      {"RetroArchRzipNestopia", [] { return rzip(rastate(fixture("nestopia_quick.nst"))); },
       "RetroArch state (Nestopia core)",
       [](const Bytes& file) { return rzipRastateFault(file, nestopiaFileFault); }},
      {"RetroArchRzipNestopiaCompressedWrm", [] { return rzip(rastate(nestopiaCompressed())); },
       "RetroArch state (Nestopia core)",
       [](const Bytes& file) { return rzipRastateFault(file, nestopiaFileFault); }},
      {"QuickNesBlob", [] { return quickNes(patternBytes()); }, "QuickNES state", noCheck},
      {"QuickNesBlobWithBlocksItsCoreSkips",
       [] { return quickNes(patternBytes(), quickNesIgnoredSrams(), text("pad")); },
       "QuickNES state", noCheck},
      {"RetroArchRzipQuickNes", [] { return rzip(rastate(quickNes(patternBytes()))); },
       "RetroArch state (QuickNES core)",
       [](const Bytes& file) { return rzipRastateFault(file, noCheck); }},
      {"RetroArchRastateQuickNes", [] { return rastate(quickNes(patternBytes())); },
       "RetroArch state (QuickNES core)",
       [](const Bytes& file) { return rastateFault(file, noCheck); }},
      // RetroArch's save file compression around the battery file, in its one 128 KiB chunk.
      {"RetroArchCompressedBatteryFile", [] { return rzip(patternBytes(), 131072); },
       "RetroArch compressed battery file",
       [](const Bytes& file) {
         std::string fault;
         return rzipContent(file, fault).size() == kWorkRamSize ? fault : "not 8 KiB inside";
       }},
      {"RetroArchCompressedBatteryFileInSmallChunks", [] { return rzip(patternBytes()); },
       "RetroArch compressed battery file", noCheck},
      // A header that claims chunks of 4 GiB: each chunk is inflated to what it holds.
      {"RetroArchCompressedBatteryFileClaimingHugeChunks",
       [] { return rzip(patternBytes(), 0xFFFFFFFF); }, "RetroArch compressed battery file",
       noCheck},
      {"MesenCompressed", [] { return mesen(mesenRecords(patternBytes()), true); }, "Mesen state",
       mesenCompressedFault},
      {"MesenStored", [] { return mesen(mesenRecords(patternBytes()), false); }, "Mesen state",
       noCheck},
      {"MesenVersion3WithHash", [] { return mesen(mesenRecords(patternBytes()), false, 3); },
       "Mesen state", noCheck},
      {"MesenVersion1WithHash", [] { return mesen(mesenRecords(patternBytes()), true, 1); },
       "Mesen state", mesenCompressedFault},
  };
  return all;
}

class EveryKind : public ::testing::TestWithParam<Kind> {};

TEST_P(EveryKind, OpensToTheCartridgesPattern) {
  OpenedContainer opened;
  ASSERT_EQ(openContainer(GetParam().build(), opened), ContainerError::none);
  EXPECT_EQ(fileKindName(opened.kind), GetParam().kindName);
  EXPECT_TRUE(opened.workRam == pattern());
}

TEST_P(EveryKind, AnEditComesBackWithNothingElseMoved) {
  const Bytes file = GetParam().build();
  OpenedContainer opened;
  ASSERT_EQ(openContainer(file, opened), ContainerError::none);
  const WorkRam ram = edited(opened.workRam, 11);
  const Bytes rewritten = rewriteContainer(opened, ram);
  EXPECT_EQ(GetParam().framingFault(rewritten), "");

  OpenedContainer again;
  ASSERT_EQ(openContainer(rewritten, again), ContainerError::none);
  EXPECT_TRUE(again.workRam == ram);
  EXPECT_EQ(again.kind, opened.kind);
  // Layer by layer the content is the same outside the inner part (a compressed inner layer may
  // change its length), and a compressed layer stays compressed.
  ASSERT_EQ(again.layers.size(), opened.layers.size());
  for (std::size_t i = 0; i < opened.layers.size(); ++i) {
    const ContainerLayer& before = opened.layers[i];
    const ContainerLayer& after = again.layers[i];
    EXPECT_EQ(after.kind, before.kind) << "layer " << i;
    EXPECT_EQ(after.compressed, before.compressed) << "layer " << i;
    ASSERT_EQ(after.innerOffset, before.innerOffset) << "layer " << i;
    std::size_t prefix = before.innerOffset;
    std::size_t tail = before.decoded.size() - before.innerOffset - before.innerSize;
    if (after.innerSize != before.innerSize) {
      // Only a RetroArch layer holds a layer whose length can change (a compressed Nestopia
      // WRM); RASTATE's MEM size and padding follow it, and nothing else may move.
      ASSERT_TRUE(before.kind == LayerKind::rzip || before.kind == LayerKind::rastate);
      if (before.kind == LayerKind::rastate) {
        prefix -= 4;
        tail = before.decoded.size() - (before.innerOffset + (before.innerSize + 7) / 8 * 8);
      }
    }
    EXPECT_TRUE(std::equal(before.decoded.begin(),
                           before.decoded.begin() + static_cast<long>(prefix),
                           after.decoded.begin()))
        << "layer " << i << ": a byte before the inner part changed";
    ASSERT_GE(after.decoded.size() - after.innerOffset - after.innerSize, tail) << "layer " << i;
    EXPECT_TRUE(std::equal(before.decoded.end() - static_cast<long>(tail), before.decoded.end(),
                           after.decoded.end() - static_cast<long>(tail)))
        << "layer " << i << ": a byte after the inner part changed";
  }
}

TEST_P(EveryKind, ARewriteWithoutEditsKeepsTheFileAndIsDeterministic) {
  const Bytes file = GetParam().build();
  OpenedContainer opened;
  ASSERT_EQ(openContainer(file, opened), ContainerError::none);
  const Bytes once = rewriteContainer(opened, opened.workRam);
  EXPECT_TRUE(once == rewriteContainer(opened, opened.workRam));
  // Every file here was compressed with the level its emulator uses, so zlib gives it back.
  EXPECT_TRUE(once == file) << once.size() << " bytes for " << file.size();
}

INSTANTIATE_TEST_SUITE_P(Containers, EveryKind, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Details of single kinds ------------------------------------------------------------------

TEST(FceuxState, ABigWorkRamIsEditedOnlyInItsBatteryPart) {
  for (const std::size_t size : {2 * kWorkRamSize, 4 * kWorkRamSize}) {
    OpenedContainer opened;
    ASSERT_EQ(openContainer(fceuxWithWorkRamOf(size), opened), ContainerError::none) << size;
    const Bytes rewritten = rewriteContainer(opened, edited(opened.workRam, 3));
    const Bytes body = inflated(std::span(rewritten).subspan(16), 15);
    const std::size_t ram = find(body, "WRAM") + 8;
    EXPECT_TRUE(std::all_of(body.begin() + static_cast<long>(ram),
                            body.begin() + static_cast<long>(ram + size - kWorkRamSize),
                            [](std::uint8_t b) { return b == 0xEE; }))
        << size;
  }
}

TEST(MednafenState, KeepsTheGzipHeaderAndWhatFollowsTheMember) {
  Bytes file = fixture("mednafen_autosave.mca");
  file[4] = 0x78;        // a modification time
  file.push_back(0x00);  // padding after the member, as some copies leave
  OpenedContainer opened;
  ASSERT_EQ(openContainer(file, opened), ContainerError::none);
  const Bytes rewritten = rewriteContainer(opened, edited(opened.workRam, 5));
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + 10, rewritten.begin()));
  EXPECT_EQ(rewritten.back(), 0x00);
  EXPECT_EQ(gzipFault(Bytes(rewritten.begin(), rewritten.end() - 1)), "");
}

TEST(NestopiaState, CompressedWorkRamStaysCompressedWhenItsSizeChanges) {
  OpenedContainer opened;
  const Bytes file = nestopiaCompressed();
  ASSERT_EQ(openContainer(file, opened), ContainerError::none);
  // Random bytes compress worse than the pattern: every enclosing length must grow with WRM.
  const Bytes noise = testing::randomBytes(kWorkRamSize, 9);
  WorkRam ram{};
  std::copy(noise.begin(), noise.end(), ram.begin());
  const Bytes rewritten = rewriteContainer(opened, ram);
  EXPECT_GT(rewritten.size(), file.size());
  EXPECT_EQ(nestopiaFileFault(rewritten), "");
  const std::size_t wrm = find(rewritten, std::string_view("WRM\0", 4));
  EXPECT_EQ(rewritten[wrm + 8], 1);
  const Bytes inflatedRam =
      inflated(std::span(rewritten).subspan(wrm + 9, readU32(rewritten, wrm + 4) - 1), 15);
  EXPECT_TRUE(inflatedRam == noise);
}

TEST(QuickNesState, RetroArchsOwnStateOpensToTheGamesWorkRamAndComesBackAsItWas) {
  // RetroArch 1.14's SAVE_STATE with the QuickNES core, the test cartridge with the demo party
  // running (tests/emulators): RZIP, RASTATE, the core's NESS blob.
  const Bytes file = fixture("retroarch_quicknes.state");
  OpenedContainer opened;
  ASSERT_EQ(openContainer(file, opened), ContainerError::none);
  EXPECT_EQ(fileKindName(opened.kind), "RetroArch state (QuickNES core)");
  // The cartridge puts the demo's party, the file's first 0x2F0 bytes, at $6000.
  const Bytes demo = testing::readBytes(std::string(TARN_SOURCE_DIR) + "/samples/demo.st1");
  ASSERT_EQ(demo.size(), kWorkRamSize);
  EXPECT_TRUE(std::equal(demo.begin(), demo.begin() + 0x2F0, opened.workRam.begin()));
  EXPECT_TRUE(rewriteContainer(opened, opened.workRam) == file);
}

// --- Refused files ----------------------------------------------------------------------------

struct Refusal {
  const char* name;
  std::function<Bytes()> build;
  ContainerError error;
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

Bytes withBytes(Bytes file, std::size_t at, std::string_view bytes) {
  if (at + bytes.size() > file.size()) {
    throw std::out_of_range("withBytes: past the file's end");  // a fault of the case itself
  }
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<long>(at));
  return file;
}

Bytes cut(Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

// A raw editor's write at the work RAM offsets 0x1C..0x1E, which land inside the container.
constexpr std::string_view kRawEdit = "\x5A\x5A\x5A";

const std::vector<Refusal>& refusals() {
  static const std::vector<Refusal> all = {
      {"EmptyFile", [] { return Bytes{}; }, ContainerError::notAContainer},
      {"RawBatteryFile", patternBytes, ContainerError::notAContainer},
      {"RawFileOfOtherSize", [] { return testing::randomBytes(752, 4); },
       ContainerError::notAContainer},
      {"FceuxRawEdited", [] { return withBytes(fixture("fceux_slot.fc0"), 0x1C, kRawEdit); },
       ContainerError::damaged},
      {"FceuxCut", [] { return cut(fixture("fceux_slot.fc0"), 600); }, ContainerError::damaged},
      {"FceuxBodyLengthWrong",
       [] {
         Bytes file = fixture("fceux_slot.fc0");
         writeU32(file, 4, readU32(file, 4) + 1);
         return file;
       },
       ContainerError::damaged},
      {"FceuxStoredBodyPastFile", [] { return cut(fceuxStored(), 50000); },
       ContainerError::damaged},
      {"FceuxSectionPastBody",
       [] {
         Bytes file = fceuxStored();
         writeU32(file, 16 + 1, 0x7FFFFFF0);
         return file;
       },
       ContainerError::damaged},
      // A size a few bytes past the end of what was read, in every section in turn, the last
      // one included: each read stays within the bytes (the sanitize preset would see one
      // that does not).
      {"FceuxStoredFirstSectionOverruns",
       [] { return withSectionOverrun(fceuxStored(), 16, 0, 3); }, ContainerError::damaged},
      {"FceuxStoredLastSectionOverruns",
       [] {
         const Bytes stored = fceuxStored();
         return withSectionOverrun(stored, 16, sectionCount(stored, 16) - 1, 1);
       },
       ContainerError::damaged},
      {"FceuxCompressedLastSectionOverruns",
       [] {
         const Bytes body = fceuxBody();
         Bytes longer(16, 0);
         append(longer, body);
         const Bytes overrun = withSectionOverrun(longer, 16, sectionCount(longer, 16) - 1, 4);
         Bytes file = fixture("fceux_slot.fc0");
         file.resize(16);
         const Bytes stream = zlibCompressed(std::span(overrun).subspan(16), 6);
         writeU32(file, 12, static_cast<std::uint32_t>(stream.size()));
         append(file, stream);
         return file;
       },
       ContainerError::damaged},
      {"FceummBlobCartridgeSectionOverrunsIntoPadding",
       [] {
         const Bytes blob = fceummBlobPadded();
         return withSectionOverrun(blob, 16, sectionCount(fceummBlob(fceuxBody()), 16) - 1, 2);
       },
       ContainerError::damaged},
      {"FceuxCartridgeChunkOverrunsItsSection",
       [] {
         Bytes file = fceummBlob(fceuCartridgeBody(patternBytes()));
         const std::size_t wram = find(file, "WRAM");
         writeU32(file, wram + 4, readU32(file, wram + 4) + 2);
         return file;
       },
       ContainerError::damaged},
      // The cartridge section ends in a part of a chunk header: three bytes after its last chunk.
      {"FceuxCartridgeSectionEndsInAPartChunkHeader",
       [] {
         Bytes file = fceummBlob(fceuCartridgeBody(patternBytes()));
         append(file, text("xyz"));
         constexpr std::size_t kCartridgeSizeAt = 16 + 13 + 1;  // after the first section
         writeU32(file, kCartridgeSizeAt, readU32(file, kCartridgeSizeAt) + 3);
         writeU32(file, 4, readU32(file, 4) + 3);
         return file;
       },
       ContainerError::damaged},
      {"FceuxWithoutWramChunk",
       [] {
         const Bytes stored = fceuxStored();
         return withBytes(stored, find(stored, "WRAM"), "WRAX");
       },
       ContainerError::noWorkRam},
      {"FceuxWramOfFourKiB", [] { return fceummBlob(fceuCartridgeBody(Bytes(4096, 1))); },
       ContainerError::noWorkRam},
      {"MednafenRawEdited",
       [] { return withBytes(fixture("mednafen_autosave.mca"), 0x1C, kRawEdit); },
       ContainerError::damaged},
      {"MednafenCrcWrong",
       [] {
         Bytes file = fixture("mednafen_autosave.mca");
         file[file.size() - 6] ^= 1;
         return file;
       },
       ContainerError::damaged},
      {"MednafenCut", [] { return cut(fixture("mednafen_autosave.mca"), 700); },
       ContainerError::damaged},
      {"MednafenSizeFieldWrong",
       [] {
         Bytes file = fixture("mednafen_autosave.mca");
         writeU32(file, file.size() - 4, readU32(file, file.size() - 4) + 1);
         return file;
       },
       ContainerError::damaged},
      {"GzipHeaderCrcWrong",
       [] {
         Bytes file = regzipped(mednafenPlain(), kName | kHeaderCrc);
         file[find(file, std::string_view("game.mca\0", 9)) + 9] ^= 1;
         return file;
       },
       ContainerError::damaged},
      {"MednafenWithoutWorkRamSection",
       [] {
         const Bytes data = mednafenPlain();
         return gzipped(withBytes(data, find(data, std::string_view("MAPR\0", 5)), "MAPX"));
       },
       ContainerError::noWorkRam},
      {"MednafenHeaderLengthPastData",
       [] {
         Bytes data = mednafenPlain();
         writeU32(data, 20, static_cast<std::uint32_t>(data.size() + 1));
         return data;
       },
       ContainerError::damaged},
      {"GzipOfText", [] { return gzipped(text("a text file, compressed\n")); },
       ContainerError::foreignArchive},
      {"NestopiaRawEdited", [] { return withBytes(fixture("nestopia_quick.nst"), 0x1C, kRawEdit); },
       ContainerError::damaged},
      {"NestopiaWithoutWrm",
       [] {
         const Bytes file = fixture("nestopia_quick.nst");
         return withBytes(file, find(file, std::string_view("WRM\0", 4)), "WRX");
       },
       ContainerError::noWorkRam},
      {"NestopiaUnknownCompression",
       [] {
         const Bytes file = fixture("nestopia_quick.nst");
         return withBytes(file, find(file, std::string_view("WRM\0", 4)) + 8, "\x02");
       },
       ContainerError::damaged},
      {"NestopiaBrokenZlib",
       [] {
         const Bytes file = nestopiaCompressed();
         return withBytes(file, find(file, std::string_view("WRM\0", 4)) + 11, "\xFF\xFF\xFF");
       },
       ContainerError::damaged},
      {"RzipCut", [] { return cut(rzip(rastate(fceummBlob(fceuxBody()))), 900); },
       ContainerError::damaged},
      {"RzipChunkBroken",
       [] { return withBytes(rzip(rastate(fceummBlob(fceuxBody()))), 24, "\xFF\xFF"); },
       ContainerError::damaged},
      {"RzipTotalBeyondChunks",
       [] {
         Bytes file = rzip(rastate(fceummBlob(fceuxBody())));
         writeLittleEndian(file, 12, 8, readLittleEndian(file, 12, 8) + 1);
         return file;
       },
       ContainerError::damaged},
      {"RzipOfLessThanABatteryFile", [] { return rzip(Bytes(kWorkRamSize - 1, 0x42)); },
       ContainerError::noWorkRam},
      {"RzipOfMoreThanABatteryFile", [] { return rzip(Bytes(kWorkRamSize + 1, 0x42)); },
       ContainerError::noWorkRam},
      {"RastateOfAnUnknownCore", [] { return rzip(rastate(text("QNES state of another core"))); },
       ContainerError::noWorkRam},
      {"RastateWithoutMem",
       [] {
         Bytes out = text("RASTATE\x01");
         appendBlock(out, "END ", {});
         return out;
       },
       ContainerError::noWorkRam},
      {"RastateMemPastFile", [] { return cut(rastate(fceummBlob(fceuxBody())), 3000); },
       ContainerError::damaged},
      {"QuickNesCut", [] { return cut(quickNes(patternBytes()), 0x3000); },
       ContainerError::damaged},
      {"QuickNesWithoutItsClosingBlock",
       [] {
         const Bytes blob = quickNes(patternBytes());
         return cut(blob, blob.size() - 8);
       },
       ContainerError::damaged},
      {"QuickNesBlockPastFile",
       [] {
         Bytes blob = quickNes(patternBytes());
         writeU32(blob, find(blob, "LRAM") + 4, 0x7FFFFFF0);
         return blob;
       },
       ContainerError::damaged},
      {"QuickNesGroupLeftOpen",
       [] {
         Bytes group;
         appendTagged(group, "xgrp", {}, 0xFFFFFFFF);
         return quickNes(patternBytes(), group);
       },
       ContainerError::damaged},
      {"QuickNesClosingBlockWithASize",
       [] {
         Bytes blob = quickNes(patternBytes());
         writeU32(blob, blob.size() - 4, 1);
         return blob;
       },
       ContainerError::damaged},
      {"QuickNesWithoutSram",
       [] {
         const Bytes blob = quickNes(patternBytes());
         return withBytes(blob, quickNesLastSram(blob), "SRAX");
       },
       ContainerError::noWorkRam},
      {"QuickNesSramOnlyInANestedGroup",
       [] {
         Bytes group;
         appendTagged(group, "xgrp", {}, 0xFFFFFFFF);
         appendTagged(group, "SRAM", patternBytes(), kWorkRamSize);
         appendTagged(group, "gend", {}, 0);
         const Bytes blob = quickNes(patternBytes(), group);
         return withBytes(blob, quickNesLastSram(blob), "SRAX");
       },
       ContainerError::noWorkRam},
      // The core loads the last SRAM block: a short one there is not the work RAM.
      {"QuickNesLastSramOfFourKiB",
       [] {
         Bytes before;
         appendTagged(before, "SRAM", patternBytes(), kWorkRamSize);
         appendTagged(before, "LRAM", {}, 0);
         return quickNes(Bytes(4096, 0), before);
       },
       ContainerError::noWorkRam},
      {"RetroArchQuickNesRawEdited",
       [] { return withBytes(rastate(quickNes(patternBytes())), 0x1C, kRawEdit); },
       ContainerError::damaged},
      {"MesenCompressedPastFile",
       [] { return cut(mesen(mesenRecords(patternBytes()), true), 200); }, ContainerError::damaged},
      {"MesenKeyWithControlCharacter",
       [] {
         Bytes records = mesenRecords(patternBytes());
         records[1] = '\t';
         return mesen(records, false);
       },
       ContainerError::damaged},
      {"MesenSaveRamOfFourKiB", [] { return mesen(mesenRecords(Bytes(4096, 0)), true); },
       ContainerError::noWorkRam},
  };
  return all;
}

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsReason) {
  OpenedContainer opened;
  EXPECT_EQ(openContainer(GetParam().build(), opened), GetParam().error);
  EXPECT_TRUE(opened.layers.empty());
  if (GetParam().error != ContainerError::notAContainer) {
    EXPECT_NE(opened.kind, FileKind::raw) << "the message needs a name for the file's kind";
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, Refused, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarn
