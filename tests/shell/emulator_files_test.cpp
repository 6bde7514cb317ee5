// Emulators' save states through the whole editor, as a user edits them: every kind loads with
// its name on the screen, takes edits and saves into a file that opens again as the same kind with
// only the edited bytes changed; a file that must not be edited is refused, untouched.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "formats/containers/containers.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace tarn::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixture(const std::string& name) {
  return readBytes(std::string(TARN_SOURCE_DIR) + "/tests/fixtures/states/" + name);
}

// The FCEUX slot state with its body stored, as FCEUX's Lua savestate.save writes it.
Bytes fceuxStored() {
  const Bytes file = fixture("fceux_slot.fc0");
  uLongf size = file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24;
  Bytes out(file.begin(), file.begin() + 16);
  out.resize(16 + size);
  EXPECT_EQ(uncompress(out.data() + 16, &size, file.data() + 16, file.size() - 16), Z_OK);
  std::fill(out.begin() + 12, out.begin() + 16, 0xFF);
  return out;
}

// RetroArch's save file compression of a battery file: the RZIP header (magic, chunk size, total
// size), then the 8 KiB as one zlib chunk behind its u32 size.
Bytes compressedBatteryFile() {
  OpenedContainer state;
  EXPECT_EQ(openContainer(fixture("fceux_slot.fc0"), state), ContainerError::none);
  uLongf size = compressBound(kWorkRamSize);
  Bytes chunk(size);
  EXPECT_EQ(compress2(chunk.data(), &size, state.workRam.data(), kWorkRamSize, 6), Z_OK);
  chunk.resize(size);
  Bytes out = {'#', 'R', 'Z', 'I', 'P', 'v', 1, '#', 0, 0, 2, 0, 0, 0x20, 0, 0, 0, 0, 0, 0};
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

// Mednafen's state re-compressed by another gzip writer, which stores a file name, a comment,
// an extra field and the header's CRC.
Bytes regzippedMednafenState() {
  Bytes plain(1 << 20);
  const Bytes file = fixture("mednafen_autosave.mca");
  z_stream in{};
  EXPECT_EQ(inflateInit2(&in, 31), Z_OK);
  in.next_in = const_cast<Bytef*>(file.data());
  in.avail_in = static_cast<uInt>(file.size());
  in.next_out = plain.data();
  in.avail_out = static_cast<uInt>(plain.size());
  EXPECT_EQ(inflate(&in, Z_FINISH), Z_STREAM_END);
  plain.resize(in.total_out);
  inflateEnd(&in);

  z_stream out{};
  EXPECT_EQ(deflateInit2(&out, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytef extra[] = {'A', 'B', 3, 0, 'x', 'y', 'z'};
  gz_header header{};
  header.name = reinterpret_cast<Bytef*>(const_cast<char*>("wram.mca"));
  header.comment = reinterpret_cast<Bytef*>(const_cast<char*>("kept by hand"));
  header.extra = extra;
  header.extra_len = sizeof extra;
  header.hcrc = 1;
  header.os = 3;
  EXPECT_EQ(deflateSetHeader(&out, &header), Z_OK);
  Bytes zipped(compressBound(static_cast<uLong>(plain.size())) + 64);
  out.next_in = plain.data();
  out.avail_in = static_cast<uInt>(plain.size());
  out.next_out = zipped.data();
  out.avail_out = static_cast<uInt>(zipped.size());
  EXPECT_EQ(deflate(&out, Z_FINISH), Z_STREAM_END);
  zipped.resize(out.total_out);
  deflateEnd(&out);
  return zipped;
}

Bytes gzipped(std::string_view text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(256);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Load, then the edits of a user: gold 1,234,567, slot 1 item 3, Maria's strength 50 and
// Frionel's first spell level 77; save; quit.
std::string editAndSave(const std::string& path) {
  return "{Enter}1" + path +
         "{Enter} 211234567{Enter} 2{Enter}{Down*2}{Enter}{Esc}32{Down*2}{Enter}50{Enter}{Esc}"
         "412{Enter}77{Enter}{Esc}53 4";
}

struct WorkRamChange {
  std::size_t offset;
  std::uint8_t value;
};

TEST(EmulatorFiles, EveryKindTakesTheEditsAndOpensAgainWithNothingElseMoved) {
  const struct {
    const char* kind;
    Bytes file;
  } cases[] = {
      {"FCEUX state", fixture("fceux_slot.fc0")},
      {"FCEUX state", fceuxStored()},
      {"Mednafen state", fixture("mednafen_autosave.mca")},
      {"Mednafen state", fixture("mednafen_slot.mc0")},
      {"Mednafen state", regzippedMednafenState()},
      {"Nestopia state", fixture("nestopia_quick.nst")},
      {"RetroArch compressed battery file", compressedBatteryFile()},
  };
  // Offsets written out from the game's layout; the mirror of Maria's stats follows them.
  const WorkRamChange edits[] = {{0x1C, 0x87}, {0x1D, 0xD6}, {0x1E, 0x12}, {0x60, 3},
                                 {0x150, 50},  {0x160, 50},  {0x210, 76}};
  for (const auto& c : cases) {
    TemporaryFolder folder;
    const std::string path = folder.path("state");
    writeBytes(path, c.file);
    OpenedContainer before;
    ASSERT_EQ(openContainer(c.file, before), ContainerError::none) << c.kind;

    const ProgramRun shown = runEditorWithKeys("{Enter}1" + path + "{Enter}");
    EXPECT_EQ(shown.row(17), "File loaded.") << c.kind;
    EXPECT_EQ(shown.row(18), "(" + std::string(c.kind) + ")");

    EXPECT_EQ(runEditorWithKeys(editAndSave(path)).status, 0) << c.kind;
    const Bytes saved = readBytes(path);
    OpenedContainer after;
    ASSERT_EQ(openContainer(saved, after), ContainerError::none) << c.kind;
    EXPECT_EQ(fileKindName(after.kind), c.kind);
    std::array<std::uint8_t, kWorkRamSize> expected = before.workRam;
    for (int member = 0; member < 4; ++member) {  // every save refreshes the stats' mirror
      const std::size_t stats = 0x110 + 0x40 * static_cast<std::size_t>(member);
      std::copy_n(expected.begin() + stats, 6, expected.begin() + stats + 0x10);
    }
    for (const WorkRamChange& edit : edits) {
      expected[edit.offset] = edit.value;
    }
    EXPECT_TRUE(after.workRam == expected) << c.kind;
    // A second save without edits gives the same file: nothing drifts from save to save.
    EXPECT_EQ(runEditorWithKeys("{Enter}1" + path + "{Enter} 3 4").status, 0);
    EXPECT_EQ(readBytes(path), saved) << c.kind;
  }
}

TEST(EmulatorFiles, WhatMustNotBeEditedIsRefusedUntouched) {
  Bytes cut = fixture("fceux_slot.fc0");
  cut.resize(cut.size() / 2);
  Bytes noBatteryRam = fixture("nestopia_quick.nst");
  // The work RAM's chunk becomes one the editor does not know, as on a board without one.
  const std::string_view wrm("WRM\0", 4);
  *std::search(noBatteryRam.begin(), noBatteryRam.end(), wrm.begin(), wrm.end()) = 'X';
  const Bytes zip = {'P', 'K', 3, 4, 20, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const struct {
    Bytes file;
    const char* error;
  } cases[] = {
      {cut, "Save state is damaged"},
      {noBatteryRam, "No battery RAM in this state"},
      {zip, "Not a save state: a zip archive"},
      {gzipped("a text, not a save state"), "Not a save state: a gzip archive"},
  };
  for (const auto& c : cases) {
    TemporaryFolder folder;
    const std::string path = folder.path("state");
    writeBytes(path, c.file);
    const ProgramRun run = runEditorWithKeys("{Enter}1" + path + "{Enter}");
    EXPECT_EQ(run.row(17), c.error);
    EXPECT_EQ(readBytes(path), c.file) << c.error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 1)
        << "nothing is created beside the file";
  }
}

TEST(EmulatorFiles, ASaveIntoAFileThatChangedKindIsRefused) {
  TemporaryFolder folder;
  const std::string path = folder.path("state");
  writeBytes(path, fixture("fceux_slot.fc0"));
  const Bytes raw = randomBytes(8192, 5);
  const ProgramRun run = runEditorWithSteps({
      {nullptr, "{Enter}1" + path + "{Enter} "},
      {[&] { writeBytes(path, raw); }, "3"},
  });
  EXPECT_EQ(run.row(13).substr(12), "File is of another kind now");
  EXPECT_EQ(readBytes(path), raw);
}

}  // namespace
}  // namespace tarn::testing
