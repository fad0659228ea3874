/*
 * Builds UNIF images in memory, passes them to UNIFLoad and checks what it leaves in the
 * emulator's globals: chip pointers and sizes, GameInfo, mirroring, save-state entries and the
 * printed report. The helpers nest: Text makes chunk data, Chunk frames it, Unif joins chunks
 * behind a header, and Board covers the common image. The fixture's Load closes the game before it
 * and resets the machine, so one test can run many images in a row. Load does not power the board,
 * so a test that looks at mapped banks or writes registers calls Power after it. One test goes
 * through VEKUI_LoadGame instead and runs a real program.
 */
#include "veku/loaders/unif.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/numbered_banks.h"
#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/input/input.h"
#include "veku/loaders/ines.h"
#include "veku/ppu/ppu.h"
#include "veku/utils/md5.h"

namespace {

using Bytes = std::vector<uint8>;

constexpr uint32 K = 1024;
// Marks "use the data's own size", so this one value cannot be given as a false length; the case
// with a huge claim uses 0xFFFFFFF0 instead.
constexpr uint32 kAsIs = 0xFFFFFFFF;

// A chunk: identifier, length (the data's own unless given), data.
Bytes Chunk(const char* id, const Bytes& data, uint32 declared = kAsIs) {
  // Copies exactly four characters, so id needs at least four; the string's closing zero is not
  // part of the chunk.
  Bytes chunk(id, id + 4);
  const uint32 length = declared == kAsIs ? static_cast<uint32>(data.size()) : declared;
  // The length is stored low byte first: 1000 (0x3E8) becomes E8 03 00 00. A declared length
  // changes these four bytes and not the data that follows, which is how the tests make chunks
  // that claim too much.
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<uint8>(length >> (8 * i)));
  chunk.insert(chunk.end(), data.begin(), data.end());
  return chunk;
}

Bytes Text(const std::string& text, bool terminated = false) {
  Bytes bytes(text.begin(), text.end());
  // Names are tested both with and without the closing zero, so the loader may not rely on finding
  // one inside the chunk.
  if (terminated) bytes.push_back(0);
  return bytes;
}

Bytes Unif(const std::vector<Bytes>& chunks) {
  // The header is 32 bytes and the first chunk follows directly; the bytes after the signature and
  // the revision stay zero.
  Bytes image(32, 0);
  std::memcpy(image.data(), "UNIF", 4);
  image[4] = 7;  // the revision, which nothing reads
  for (const Bytes& chunk : chunks) image.insert(image.end(), chunk.begin(), chunk.end());
  return image;
}

// A board that leaves mirroring to the image unless MIRR says 5.
Bytes Board(const char* name, uint32 prg_kib = 32, uint32 chr_kib = 8, int mirr = 5) {
  std::vector<Bytes> chunks = {Chunk("MAPR", Text(name, true)),
                               Chunk("PRG0", NumberedPrg(prg_kib * K))};
  // With chr_kib 0 the image has no CHR0 chunk, which makes the loader supply CHR RAM.
  if (chr_kib) chunks.push_back(Chunk("CHR0", NumberedChr(chr_kib * K)));
  // A negative mirr leaves the chunk out, which is a different case from MIRR 0 even though both
  // end up horizontal.
  if (mirr >= 0) chunks.push_back(Chunk("MIRR", {static_cast<uint8>(mirr)}));
  return Unif(chunks);
}

class UnifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_ / "sav");
    machine::Reset(dir_.string());
  }
  // GameInterface and the game's name are globals that outlive the fixture, so the last game is
  // closed here as well.
  void TearDown() override { Close(); }

  // Returns UNIFLoad's own result, 1 for a loaded image and 0 for a refused one. The bytes come
  // from fp; the path is just the name the loader is told, and BoardNames looks for it in
  // LoadedRomFName.
  int Load(const Bytes& image) {
    // Must come before the reset and the new load, while GameInterface and GameInfo still describe
    // the previous game.
    Close();
    machine::Reset(dir_.string());
    VEKUFILE* fp = machine::OpenImage(image);
    int result = 0;
    // output_ is replaced by each Load and each Power, so a check on the loader's report has to
    // stand before the next of either.
    output_ = machine::Capture([&] { result = UNIFLoad("roms/game.unf", fp); });
    machine::CloseImage(fp);
    return result;
  }
  void Close() {
    // GI_CLOSE is sent just when a UNIF game is installed. After a refused load, or on a second
    // Close, GameInterface is something else and the call is skipped.
    if (GameInterface == UNIFGI) UNIFGI(GI_CLOSE);
    GameInterface = nullptr;
    // The name is released with free, so it must come from the malloc family. Freeing null does
    // nothing, and the pointer is cleared below so that a second Close cannot free the same block
    // twice.
    std::free(GameInfo ? GameInfo->name : nullptr);
    if (GameInfo) GameInfo->name = nullptr;
  }
  void Power() {
    // Both handler tables are reset over the whole address range first, so that a handler set by
    // an earlier board cannot answer for this one.
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    output_ = machine::Capture([] { UNIFGI(GI_POWER); });
  }
  // Calls the write handler directly with no CPU running; the address picks the handler and is
  // also passed to it.
  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }
  // Find reports size 0 for a tag that is not in the state.
  static bool Registered(const std::string& tag) { return machine::Find(tag).size != 0; }
  // Checks the traces of a refused load: the message is somewhere in the error text, the UNIF
  // interface is not installed, the state has no entries and chip 0 is not mapped. The result is
  // true in every case; failures are reported by the EXPECT lines.
  bool Refused(const char* message) {
    EXPECT_NE(output_.err.find(message), std::string::npos) << output_.err;
    EXPECT_NE(GameInterface, UNIFGI);
    EXPECT_TRUE(machine::Entries(machine::SaveState()).empty());
    EXPECT_EQ(PRGptr[0], nullptr);
    return true;
  }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  machine::Output output_;
};

TEST_F(UnifTest, NotAUnifImageIsLeftSilently) {
  Bytes image = Board("NROM");
  // Changes the signature to "UNIG". The next image is shorter than the signature itself, so the
  // loader must also cope with a read that comes up short.
  image[3] = 'G';
  EXPECT_EQ(Load(image), 0);
  EXPECT_EQ(Load({'U', 'N'}), 0);
  EXPECT_EQ(output_.out, "");
  EXPECT_EQ(output_.err, "");
}

TEST_F(UnifTest, BoardNames) {
  const struct {
    const char* text;
    int result;
    const char* message;
  } kCases[] = {
      {"NES-NROM-256", 1, ""},
      {"UNL-UNROM", 1, ""},
      {"BMC-A65AS", 1, ""},
      {"NROM", 1, ""},
      {"NES-NES-NROM", 0, "Board type not supported."},  // one prefix only
      {"nrom", 0, "Board type not supported."},          // names are case-sensitive
      {"NROM-", 0, "Board type not supported."},
      {"NES-SLROM", 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Load(Board(c.text, 128)), c.result);
    // The name is reported as it stands in the image, prefix included, and also when the board is
    // then refused.
    EXPECT_NE(output_.out.find(std::string(" Board name: ") + c.text + "\n"), std::string::npos);
    if (c.result) {
      EXPECT_EQ(GameInterface, UNIFGI);
      EXPECT_EQ(LoadedRomFName, "roms/game.unf");
    } else {
      Refused(c.message);
    }
  }
  // A later MAPR chunk replaces the name.
  EXPECT_EQ(Load(Unif({Chunk("MAPR", Text("SLROM")), Chunk("PRG0", NumberedPrg(32 * K)),
                       Chunk("MAPR", Text("NROM"))})),
            1);
}

// The small and multi-game boards that the table names: each loads from an image of five PRG
// chunks, maps its reset vector from ROM at power and registers each tag once.
TEST_F(UnifTest, SmallAndMultiGameBoardsLoadAndMapTheirVectors) {
  const char* const kNames[] = {"22211",
                                "42in1ResetSwitch",
                                "8157",
                                "T-262",
                                "70in1",
                                "70in1B",
                                "BS-5",
                                "NovelDiamond9999999in1",
                                "N625092",
                                "12-IN-1",
                                "64in1NoRepeat",
                                "GS-2004",
                                "GS-2013",
                                "13in1JY110",
                                "Ghostbusters63in1",
                                "Supervision16in1",
                                "AC08",
                                "BB",
                                "LE05",
                                "MARIO1-MALEE2",
                                "DREAMTECH01",
                                "EDU2000",
                                "SSS-NROM-256",
                                "Transformer",
                                "AX5705"};
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::vector<Bytes> chunks = {Chunk("MAPR", Text(name, true)),
                                 Chunk("CHR0", NumberedChr(64 * K))};
    for (const char* id : {"PRG0", "PRG1", "PRG2", "PRG3", "PRG4"}) {
      // Five chunks of 128 KiB make 640 KiB of PRG, so several chips have to be accepted and not
      // just PRG0.
      chunks.push_back(Chunk(id, NumberedPrg(128 * K)));
    }
    ASSERT_EQ(Load(Unif(chunks)), 1) << output_.err;
    Power();
    // Page has one entry for each 2 KiB, so the reset vector at $FFFC lies in entry 0xFFFC >> 11 =
    // 31.
    EXPECT_NE(Page[0xFFFC >> 11], nullptr);
    std::vector<std::string> tags = machine::Tags();
    std::sort(tags.begin(), tags.end());
    // Sorting puts equal tags side by side, so adjacent_find reaches the end exactly when no tag
    // occurs twice.
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());
  }
}

// PRG chips grow to at least 2 KiB and CHR chips to at least 8 KiB, then to the next power of two:
// 40000 bytes become 65536 and 9000 become 16384. A length that already fits, such as 2048, stays.
// The fill is 0xFF, and an empty CHR0 gives a chip made of nothing else.
TEST_F(UnifTest, ChipsArePaddedToAPowerOfTwo) {
  const struct {
    const char* id;
    uint32 length;
    uint32 size;
  } kCases[] = {
      {"PRG0", 1000, 2048}, {"PRG0", 40000, 65536}, {"PRG0", 2048, 2048},  {"CHR0", 4096, 8192},
      {"CHR0", 0, 8192},    {"PRG1", 100, 2048},    {"CHR?", 9000, 16384},  // '0' to '?' name chips
                                                                            // 0 to 15
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.length));
    const bool chr = c.id[0] == 'C';
    // '?' is 15 places after '0' in ASCII, so "CHR?" names chip 15.
    const int chip = c.id[3] - '0';
    std::vector<Bytes> chunks = {Chunk("MAPR", Text("NROM"))};
    // An image without PRG0 is refused, so one is added unless the case supplies its own.
    if (chip != 0 || chr) chunks.push_back(Chunk("PRG0", NumberedPrg(32 * K)));
    chunks.push_back(Chunk(c.id, Bytes(c.length, 0x5A)));
    ASSERT_EQ(Load(Unif(chunks)), 1) << output_.err;
    const uint8* data = chr ? CHRptr[chip] : PRGptr[chip];
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(chr ? CHRsize[chip] : PRGsize[chip], c.size);
    // An empty chunk has no last byte to look at.
    if (c.length) {
      EXPECT_EQ(data[c.length - 1], 0x5A);
    }
    // When the chunk fills the chip, this index would be one past its end.
    if (c.length < c.size) {
      EXPECT_EQ(data[c.length], 0xFF);
    }
    EXPECT_EQ(data[c.size - 1], c.length == c.size ? 0x5A : 0xFF);
    // The report gives the chunk's own length, not the padded size.
    EXPECT_NE(output_.out.find(std::string(" ") + (chr ? "CHR" : "PRG") + " ROM " +
                               std::to_string(chip) + " size: " + std::to_string(c.length) + "\n"),
              std::string::npos);
  }
}

TEST_F(UnifTest, Md5CoversThePaddedChipsInOrder) {
  const Bytes prg(1000, 0x11);
  const Bytes chr(8192, 0x22);
  // CHR0 stands first in the image while the digest below takes PRG first, so the order of the
  // chips counts and not the order in the file.
  ASSERT_EQ(Load(Unif({Chunk("CHR0", chr), Chunk("MAPR", Text("NROM")), Chunk("PRG0", prg)})), 1);
  Bytes padded = prg;
  // The 1000 bytes of PRG are hashed as the padded 2048; the 8192 bytes of CHR need no padding.
  padded.resize(2048, 0xFF);
  md5_context md5;
  md5_starts(&md5);
  md5_update(&md5, padded.data(), static_cast<uint32>(padded.size()));
  md5_update(&md5, chr.data(), static_cast<uint32>(chr.size()));
  uint8 digest[16];
  md5_finish(&md5, digest);
  EXPECT_EQ(std::memcmp(GameInfo->md5, digest, 16), 0);
  ValueArray value;
  std::copy(digest, digest + 16, value.begin());
  EXPECT_NE(output_.out.find(std::string(" ROM MD5:  0x") + md5_asciistr(value) + "\n"),
            std::string::npos);
}

TEST_F(UnifTest, ChrRamWhenThereIsNoChr0) {
  const struct {
    const char* board;
    std::vector<Bytes> chr_chunks;
    uint32 size;
  } kCases[] = {
      {"NROM", {}, 8 * K},
      {"CPROM", {}, 16 * K},
      {"NROM", {Chunk("CHR1", NumberedChr(8 * K))}, 8 * K},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.board);
    std::vector<Bytes> chunks = {Chunk("MAPR", Text(c.board)), Chunk("PRG0", NumberedPrg(32 * K))};
    // A CHR1 chunk alone does not count as CHR ROM for chip 0, so the third case still gets 8 KiB
    // of RAM there.
    chunks.insert(chunks.end(), c.chr_chunks.begin(), c.chr_chunks.end());
    ASSERT_EQ(Load(Unif(chunks)), 1);
    EXPECT_EQ(machine::Find("CHRR").size, c.size);
    EXPECT_EQ(CHRsize[0], c.size);
    EXPECT_TRUE(CHRram[0]);
    EXPECT_EQ(UNIFchrrama, CHRptr[0]);
    for (uint32 i = 0; i < c.size; ++i) ASSERT_EQ(CHRptr[0][i], 0) << i;
  }
  // CHR RAM that came from the loader is zeroed at power-on, but only its first 8 KiB.
  ASSERT_EQ(Load(Unif({Chunk("MAPR", Text("CPROM")), Chunk("PRG0", NumberedPrg(32 * K))})), 1);
  CHRptr[0][0x10] = 1;
  // 0x2010 is 16 bytes past the first 8 KiB, so this byte has to survive the power-on while the
  // one at 0x10 is cleared.
  CHRptr[0][0x2010] = 2;
  Power();
  EXPECT_EQ(CHRptr[0][0x10], 0);
  EXPECT_EQ(CHRptr[0][0x2010], 2);
}

TEST_F(UnifTest, Mirroring) {
  const struct {
    int mirr;  // -1: no MIRR chunk
    char expected;
    bool board_controls;
  } kCases[] = {
      {-1, 'H', false}, {0, 'H', false}, {1, 'V', false}, {2, '0', false},
      {3, '1', false},  {4, 'F', false}, {5, 'H', true},  {200, 'H', true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mirr);
    ASSERT_EQ(Load(Board("ANROM", 128, 0, c.mirr)), 1);
    Power();
    EXPECT_EQ(Mirroring(), c.board_controls ? '0' : c.expected);  // ANROM powers on at screen 0
    // Switches ANROM to screen 1. The change shows when the board controls mirroring; with a fixed
    // MIRR value the layout has to stay. Values above 5, such as 200, behave like 5.
    Write(0x8000, 0x10);
    EXPECT_EQ(Mirroring(), c.board_controls ? '1' : c.expected);
    // Four-screen mirroring adds an EXNR entry to the state. In the rows where the board controls
    // mirroring, expected serves this check alone.
    EXPECT_EQ(Registered("EXNR"), c.expected == 'F');
  }
  // A MIRR chunk without its byte leaves mirroring to the board.
  ASSERT_EQ(Load(Unif({Chunk("MAPR", Text("ANROM")), Chunk("PRG0", NumberedPrg(128 * K)),
                       Chunk("MIRR", {})})),
            1);
  Power();
  Write(0x8000, 0x10);
  EXPECT_EQ(Mirroring(), '1');
}

TEST_F(UnifTest, InformationChunks) {
  // The layout is 100 bytes for the person, one for the day, one for the month, two for the year
  // with the low byte first, and 100 for the tool: 204 in all.
  Bytes dinf(204, 0);
  std::memcpy(dinf.data(), "someone", 7);
  dinf[100] = 17;  // day
  dinf[101] = 0;   // month 0 stays inside the month names
  dinf[102] = 0xD0;
  dinf[103] = 0x07;  // 2000
  // Fills the tool's field with no closing zero; the report must stop at 99 characters and not run
  // on past the data.
  std::memset(dinf.data() + 104, 'x', 100);
  ASSERT_EQ(Load(Unif({Chunk("MAPR", Text("NROM")), Chunk("PRG0", NumberedPrg(32 * K)),
                       Chunk("NAME", Text(std::string(150, 'n'), true)), Chunk("DINF", dinf),
                       Chunk("TVCI", {2}), Chunk("CTRL", {3}), Chunk("BATR", {0})})),
            1);
  ASSERT_NE(GameInfo->name, nullptr);
  // The 150 letters are cut to 99.
  EXPECT_EQ(std::string(GameInfo->name), std::string(99, 'n'));
  EXPECT_NE(output_.out.find(" Dumped by: someone\n Dumped with: " + std::string(99, 'x') +
                             "\n Dumped on: December 17, 2000\n"),
            std::string::npos);
  EXPECT_NE(output_.out.find(" TV Standard Compatibility: NTSC and PAL\n"), std::string::npos);
  EXPECT_NE(output_.out.find(" Battery-backed.\n"), std::string::npos);
  EXPECT_EQ(GameInfo->input[0], SI_GAMEPAD);
  EXPECT_EQ(GameInfo->input[1], SI_ZAPPER);
}

// Each image has one defect. 'A' lies beyond '?' and '/' directly before '0', so both sides of the
// chip digit's range are tried. A chunk the loader understands is refused when it is cut short,
// unlike an unknown one, which simply ends the list.
TEST_F(UnifTest, BrokenImagesAreRefused) {
  const Bytes prg = NumberedPrg(32 * K);
  const Bytes mapr = Chunk("MAPR", Text("NROM"));
  const struct {
    const char* name;
    Bytes image;
    const char* message;
  } kCases[] = {
      {"no PRG0", Unif({mapr, Chunk("PRG1", prg)}), "no PRG0 chunk"},
      {"no board name", Unif({Chunk("PRG0", prg)}), "names no board"},
      {"chip letter", Unif({mapr, Chunk("PRGA", prg)}), "chip number"},
      {"chip below '0'", Unif({mapr, Chunk("PRG/", prg)}), "chip number"},
      {"PRG longer than the file", Unif({mapr, Chunk("PRG0", prg, 0xFFFFFFF0)}), "cut short"},
      {"CHR one byte short", Unif({mapr, Chunk("PRG0", prg), Chunk("CHR0", Bytes(99), 100)}),
       "cut short"},
      {"header cut", Unif({mapr, Chunk("PRG0", prg), Bytes{'C', 'H'}}), "chunk header"},
      {"length cut", Unif({mapr, Chunk("PRG0", prg), Bytes{'C', 'H', 'R', '0', 1}}),
       "chunk header"},
      {"DINF short", Unif({mapr, Chunk("PRG0", prg), Chunk("DINF", Bytes(203))}), "cut short"},
      {"CTRL empty", Unif({mapr, Chunk("PRG0", prg), Chunk("CTRL", {})}), "cut short"},
      {"NAME then failure", Unif({Chunk("NAME", Text("x", true)), Chunk("PRG0", prg)}),
       "names no board"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.image), 0);
    Refused(c.message);
    // In the last case NAME has already been read when the load fails, so the loader has to take
    // the name back.
    EXPECT_EQ(GameInfo->name, nullptr);
    EXPECT_EQ(GameInfo->input[1], -1);
  }
}

TEST_F(UnifTest, UnknownChunksAreSkippedByTheirLength) {
  const Bytes prg = NumberedPrg(32 * K);
  EXPECT_EQ(
      Load(Unif({Chunk("MAPR", Text("NROM")), Chunk("WXYZ", Bytes(10, 'P')), Chunk("PRG0", prg)})),
      1);
  // One that claims more than is left ends the chunks.
  EXPECT_EQ(Load(Unif({Chunk("MAPR", Text("NROM")), Chunk("PRG0", prg),
                       Chunk("WXYZ", Bytes(10), 0x80000000), Chunk("PRG0", Bytes(2))})),
            1);
  // The 2-byte PRG0 behind the oversized chunk must not be reached; had it been, it would have
  // replaced the 32 KiB chip.
  EXPECT_EQ(PRGsize[0], 32 * K);
  // A MAPR text that runs past the end is taken as far as it goes.
  EXPECT_EQ(Load(Unif({Chunk("PRG0", prg), Chunk("MAPR", Text("NROM"), 1000)})), 1);
}

TEST_F(UnifTest, EveryCutOfAnImageIsHandled) {
  Bytes dinf(204, 'd');
  const Bytes image = Unif({Chunk("NAME", Text("game", true)), Chunk("MAPR", Text("UNROM")),
                            Chunk("DINF", dinf), Chunk("PRG0", NumberedPrg(4 * K)),
                            Chunk("CHR0", NumberedChr(2 * K)), Chunk("MIRR", {5})});
  // Results of the cuts are not compared, since the point is that each one returns. Steps of one
  // byte cover the header, NAME, MAPR, DINF and the start of PRG0, whose data begins at 278; after
  // that, steps of 97 are enough. The last cut is 6411 of 6439 bytes, so the whole image is loaded
  // separately below.
  for (size_t size = 0; size <= image.size(); size += (size < 300 ? 1 : 97)) {
    SCOPED_TRACE(size);
    Load(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size)));
  }
  EXPECT_EQ(Load(image), 1);
}

TEST_F(UnifTest, StateRestoresTheBoardAndChrRam) {
  ASSERT_EQ(Load(Board("UNROM", 128, 0)), 1);
  Power();
  Write(0x8010, 0x03);
  CHRptr[0][0x123] = 0x77;
  const Bytes state = machine::SaveState();
  // Bank and CHR RAM are changed after the save, so the old values can come back only from the
  // state.
  Write(0x8010, 0x05);
  CHRptr[0][0x123] = 0x00;
  ASSERT_TRUE(machine::LoadState(state));
  // Bank 3 of 16 KiB is 8 KiB banks 6 and 7; the fixed last bank of 128 KiB starts at 8 KiB bank
  // 14.
  EXPECT_EQ(PrgBank8(0x8000), 6);
  EXPECT_EQ(PrgBank8(0xC000), 14);
  EXPECT_EQ(CHRptr[0][0x123], 0x77);
  // The board's and the loader's entries come back as they were saved.
  const Bytes again = machine::SaveState();
  // Uses the first state's offsets in the second, so the entries must also keep their order and
  // sizes.
  for (const machine::Entry& e : machine::Entries(state)) {
    EXPECT_TRUE(std::equal(state.begin() + e.offset, state.begin() + e.offset + e.size,
                           again.begin() + e.offset))
        << e.tag;
  }
}

// A whole game through the core's loader chain: one 2 KiB PRG chunk, repeated over $8000-$FFFF,
// stores a count in $00.
TEST_F(UnifTest, GameRunsFromOneSmallChunk) {
  Bytes prg(2 * K, 0xEA);
  const Bytes loop = {0xE6, 0x00, 0x4C, 0x00, 0xF8};  // INC $00; JMP $F800
  std::copy(loop.begin(), loop.end(), prg.begin());
  // The last six bytes hold the NMI, reset and interrupt vectors. Each is set to $F800, low byte
  // first, where the last copy of the chunk begins.
  for (size_t v = 0x7FA; v < 0x800; v += 2) {
    prg[v] = 0x00;
    prg[v + 1] = 0xF8;
  }
  const std::string path = (dir_ / "game.unf").string();
  const Bytes image =
      Unif({Chunk("MAPR", Text("NES-NROM-128")), Chunk("PRG0", prg), Chunk("MIRR", {5})});
  test_support::ScratchDir::WriteBytes(path, image);
  GameInfo = nullptr;  // the core makes its own record
  VEKUGI* game = nullptr;
  output_ = machine::Capture([&] { game = VEKUI_LoadGame(path.c_str(), 1); });
  ASSERT_NE(game, nullptr) << output_.err;
  EXPECT_EQ(GameInterface, UNIFGI);
  // Cleared after loading, so a nonzero value later can come only from the program's INC.
  RAM[0] = 0;
  uint8* frame = nullptr;
  int32* sound = nullptr;
  int32 count = 0;
  VEKUI_Emulate(&frame, &sound, &count, 2);
  EXPECT_NE(RAM[0], 0);
  VEKUI_CloseGame();
  EXPECT_EQ(GameInterface, nullptr);
}

// The table ends at a row with a null name. The count is fixed here, so adding or removing a board
// means changing this number too.
TEST_F(UnifTest, BoardTable) {
  int rows = 0;
  for (const UnifBoardMapping* row = unif::bmap; row->name != nullptr; ++row) {
    EXPECT_NE(row->init, nullptr) << row->name;
    ++rows;
  }
  EXPECT_EQ(rows, 132);
}

}  // namespace
