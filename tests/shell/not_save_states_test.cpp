// Files whose content says they are something else than a save state, each built here as its
// kind's own tools would write it: show, set and the editor's load refuse each with one line
// that names it, and leave the file as it was with nothing beside it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/program_run.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view value) { return Bytes(value.begin(), value.end()); }

void append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void appendLittle(Bytes& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

void appendBig(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

std::uint32_t crcOf(const Bytes& bytes) {
  return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

Bytes zlibOf(const Bytes& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// A cartridge image: the 16-byte header, 32 KiB of PRG ROM and 8 KiB of CHR ROM. Byte 7's bits
// 2-3 set to 2 make it NES 2.0.
Bytes nesRom(bool nes2) {
  Bytes rom = text("NES\x1a");
  append(rom, {2, 1, 0x12, static_cast<std::uint8_t>(nes2 ? 0x08 : 0), 0, 0, 0, 0, 0, 0, 0, 0});
  rom.resize(16 + 32768 + 8192, 0xEA);
  return rom;
}

// A 1x1 grey PNG: signature, IHDR, IDAT, IEND, each chunk with its CRC.
Bytes png() {
  Bytes out = text("\x89PNG\r\n\x1a\n");
  const auto chunk = [&](std::string_view type, const Bytes& data) {
    appendBig(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed = text(type);
    append(typed, data);
    append(out, typed);
    appendBig(out, crcOf(typed));
  };
  Bytes header;
  appendBig(header, 1);
  appendBig(header, 1);
  append(header, {8, 0, 0, 0, 0});  // 8-bit greyscale
  chunk("IHDR", header);
  chunk("IDAT", zlibOf({0, 0x80}));
  chunk("IEND", {});
  return out;
}

// Start of image, a JFIF header, end of image.
Bytes jpeg() {
  Bytes out = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
  append(out, text(std::string_view("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14)));
  append(out, {0xFF, 0xD9});
  return out;
}

// A 1x1 GIF with a two-colour table.
Bytes gif() {
  Bytes out = text("GIF89a");
  append(out, {1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF});
  append(out, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B});
  return out;
}

// A 64-bit little-endian executable's header and a little code.
Bytes elf() {
  Bytes out = text(
      "\x7F"
      "ELF");
  append(out, {2, 1, 1, 0});
  out.resize(16, 0);
  appendLittle(out, 2, 2);     // executable
  appendLittle(out, 0x3E, 2);  // x86-64
  appendLittle(out, 1, 4);
  out.resize(64, 0);
  out.resize(4096, 0x90);
  return out;
}

// A DOS stub whose e_lfanew points at the PE signature and an x86-64 COFF header.
Bytes windowsProgram() {
  Bytes out = text("MZ");
  out.resize(0x3C, 0);
  appendLittle(out, 0x80, 4);
  out.resize(0x80, 0);
  append(out, text(std::string_view("PE\0\0", 4)));
  appendLittle(out, 0x8664, 2);
  out.resize(2048, 0);
  return out;
}

Bytes pdf() {
  return text("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
}

// A zip of one stored file: its local header and data, the central directory, the end record.
Bytes zip() {
  const Bytes name = text("notes.txt");
  const Bytes data = text("not a save state\n");
  Bytes out = text("PK\x03\x04");
  const auto fields = [&](Bytes& to) {
    appendLittle(to, 20, 2);  // version needed
    appendLittle(to, 0, 2);   // flags
    appendLittle(to, 0, 2);   // stored
    appendLittle(to, 0, 4);   // time and date
    appendLittle(to, crcOf(data), 4);
    appendLittle(to, static_cast<std::uint32_t>(data.size()), 4);
    appendLittle(to, static_cast<std::uint32_t>(data.size()), 4);
    appendLittle(to, static_cast<std::uint32_t>(name.size()), 2);
    appendLittle(to, 0, 2);  // extra field
  };
  fields(out);
  append(out, name);
  append(out, data);
  const auto directory = static_cast<std::uint32_t>(out.size());
  append(out, text("PK\x01\x02"));
  appendLittle(out, 20, 2);  // version made by
  fields(out);
  append(out, Bytes(8, 0));  // comment length, disk, attributes
  appendLittle(out, 0, 4);   // local header offset
  append(out, name);
  const auto directorySize = static_cast<std::uint32_t>(out.size()) - directory;
  append(out, text(std::string_view("PK\x05\x06\0\0\0\0\x01\0\x01\0", 12)));
  appendLittle(out, directorySize, 4);
  appendLittle(out, directory, 4);
  appendLittle(out, 0, 2);
  return out;
}

Bytes emptyZip() {
  Bytes out = text("PK\x05\x06");
  out.resize(22, 0);
  return out;
}

// The 32-byte signature header of a 7z archive with nothing after it.
Bytes sevenZip() {
  Bytes out = text("7z\xBC\xAF\x27\x1C");
  append(out, {0, 4});
  out.resize(32, 0);
  return out;
}

Bytes rar(bool version5) {
  Bytes out = text(std::string_view("Rar!\x1A\x07", 6));
  if (version5) {
    append(out, {1, 0});
  } else {
    out.push_back(0);
  }
  out.resize(64, 0);
  return out;
}

Bytes gzipOf(std::string_view content) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  Bytes out(256);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

Bytes xz() {
  Bytes out =
      text(std::string_view("\xFD"
                            "7zXZ\0\0\x04",
                            8));
  out.resize(32, 0);
  return out;
}

Bytes zstd() {
  Bytes out = text("\x28\xB5\x2F\xFD");
  out.resize(32, 0);
  return out;
}

struct NotAState {
  const char* what;
  Bytes file;
  const char* line;
};

TEST(NotSaveStates, ShowSetAndTheEditorsLoadRefuseEachByNameAndLeaveItAsItWas) {
  const NotAState cases[] = {
      {"iNES ROM", nesRom(false), "Not a save state: an NES ROM"},
      {"NES 2.0 ROM", nesRom(true), "Not a save state: an NES ROM"},
      {"PNG", png(), "Not a save state: a PNG picture"},
      {"JPEG", jpeg(), "Not a save state: a JPEG picture"},
      {"GIF", gif(), "Not a save state: a GIF picture"},
      {"ELF", elf(), "Not a save state: an ELF program"},
      {"Windows program", windowsProgram(), "Not a save state: a Windows program"},
      {"PDF", pdf(), "Not a save state: a PDF document"},
      {"zip", zip(), "Not a save state: a zip archive"},
      {"empty zip", emptyZip(), "Not a save state: a zip archive"},
      {"7z", sevenZip(), "Not a save state: a 7z archive"},
      {"RAR 4", rar(false), "Not a save state: a RAR archive"},
      {"RAR 5", rar(true), "Not a save state: a RAR archive"},
      {"gzip of a text", gzipOf("a text, not a save state\n"), "Not a save state: a gzip archive"},
      {"xz", xz(), "Not a save state: an xz archive"},
      {"bzip2", text("BZh91AY&SY"), "Not a save state: a bzip2 archive"},
      {"zstd", zstd(), "Not a save state: a zstd archive"},
      {"raw file past 1 MiB", Bytes((1 << 20) + 1, 0x11), "File is too large"},
  };
  for (const NotAState& c : cases) {
    TemporaryFolder folder;
    const std::string path = folder.path("file");
    writeBytes(path, c.file);
    const std::string line = "tarn: " + path + ": " + c.line + "\n";

    const ExecutableRun show = runExecutable({"show", path});
    EXPECT_EQ(show.status, 1) << c.what;
    EXPECT_EQ(show.standardError, line) << c.what;
    EXPECT_EQ(show.standardOutput, "") << c.what;
    const ExecutableRun set = runExecutable({"set", path, "gold=5"});
    EXPECT_EQ(set.status, 1) << c.what;
    EXPECT_EQ(set.standardError, line) << c.what;
    const ProgramRun load = runEditorWithKeys("{Enter}1" + path + "{Enter}");
    EXPECT_EQ(load.row(17), c.line) << c.what;

    EXPECT_TRUE(readBytes(path) == c.file) << c.what << " changed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 1)
        << c.what << ": something was created beside the file";
  }
}

}  // namespace
}  // namespace tarn::testing
