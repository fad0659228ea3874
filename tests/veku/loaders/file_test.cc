/*
 * Writes small images into a scratch directory as plain files, zips, gzips and images with IPS
 * patches, opens them through VEKU_fopen and compares the bytes that come back. The builders at
 * the top make both valid files and files damaged at chosen offsets. FileTest::Open then copies
 * the content and names out of the opened file and closes it, so that a test only looks at the
 * copy. The same image pattern feeds the builders and the expected values, so a wrong offset or
 * length shows up as differing bytes. The last two tests need no files: they check the splitting
 * of "archive|member" names and the filtering of member lists.
 */
#include "veku/loaders/file.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/video.h"
#include "veku/utils/emufile.h"

// Stand-ins for the movie system's name of the open movie (empty while none is) and for the
// on-screen messages, which the driver uses. Weak, so that the real ones win wherever they are
// linked.
__attribute__((weak)) char curMovieFilename[512] = {};
__attribute__((weak)) void VEKU_DispMessage(const char* /*format*/, int /*disppos*/, ...) {}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8>;

// An image whose bytes carry their own offsets.
Bytes Image(size_t size) {
  Bytes b(size);
  // The second term keeps the pattern from repeating every 256 bytes: i * 7 alone gives 0 at both
  // 0 and 256, while here byte 256 is 1. Data taken from the wrong 256-byte block is therefore
  // noticed.
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8>(i * 7 + (i >> 8));
  return b;
}

using test_support::ScratchDir;

struct Member {
  std::string name;
  Bytes data;
  // Takes Z_DEFLATED, or Z_NO_COMPRESSION, whose value 0 is also the zip method number for stored
  // data.
  int method = Z_DEFLATED;
};

// Members go in the order given, which matters to the test that expects the first image member. A
// failed ASSERT only leaves this helper; the calling test runs on with the failure recorded.
void WriteZip(const fs::path& path, const std::vector<Member>& members) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const Member& m : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  m.method, Z_DEFAULT_COMPRESSION),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, m.data.data(), static_cast<unsigned>(m.data.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Sets the uncompressed size of every member, in its local and its central header alike.
void ClaimUncompressedSize(Bytes& zip, uint32 size) {
  // Steps byte by byte, since the headers lie at no fixed alignment. The 30 bytes required cover
  // the signature and either size field, the farther of which ends at at + 28. Adding to at, not
  // subtracting from the size, keeps a zip shorter than 30 bytes from wrapping around.
  for (size_t at = 0; at + 30 <= zip.size(); ++at) {
    const uint32 sig = zip[at] | zip[at + 1] << 8 | zip[at + 2] << 16 | uint32{zip[at + 3]} << 24;
    // The size sits 22 bytes into a local header and 24 into a central one. 0 can stand for "no
    // header here" because a real field is never below 22.
    const size_t field = sig == 0x04034b50 ? at + 22 : sig == 0x02014b50 ? at + 24 : 0;
    if (field == 0) continue;
    for (int i = 0; i < 4; ++i) zip[field + i] = static_cast<uint8>(size >> (8 * i));
  }
}

// zlib's gz functions write to a file, so the data takes a detour through the scratch directory.
// The file is read only after gzclose, which flushes the last data and writes the check and length
// at the end.
Bytes Gzip(const Bytes& data) {
  const test_support::ScratchDir scratch;
  const std::string path = scratch.Path("data.gz");
  gzFile gz = gzopen(path.c_str(), "wb");
  gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
  gzclose(gz);
  Bytes out = ScratchDir::ReadBytes(path);
  fs::remove(path);
  return out;
}

// Each record is given as raw bytes: a three-byte offset and a two-byte length, both high byte
// first, then the data. Length 0 marks a run, followed by a two-byte count and the one value to
// repeat. With end false the "EOF" marker is left off, as in a patch that was cut.
Bytes Ips(const std::vector<Bytes>& records, bool end = true) {
  Bytes ips = {'P', 'A', 'T', 'C', 'H'};
  for (const Bytes& r : records) ips.insert(ips.end(), r.begin(), r.end());
  if (end) ips.insert(ips.end(), {'E', 'O', 'F'});
  return ips;
}

// The whole content of an opened file, read through its stream.
Bytes Content(VEKUFILE* f) {
  // The buffer is sized from f->size, so a size larger than what the stream delivers fails the
  // read check below.
  Bytes out(f->size);
  VEKU_fseek(f, 0, SEEK_SET);
  if (!out.empty()) {
    EXPECT_EQ(VEKU_fread(out.data(), 1, out.size(), f), out.size());
  }
  return out;
}

// Tells the route an open took by the type of the stream: unpacked or patched images are held in
// memory, an untouched plain file is not.
bool InMemory(VEKUFILE* f) { return dynamic_cast<EMUFILE_MEMORY*>(f->stream) != nullptr; }

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    fs::create_directories(dir_ / "roms");
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Opens and closes through the one entry point, keeping what the file held.
  struct Opened {
    bool ok = false;
    Bytes data;
    bool in_memory = false;
    std::string filename;
    int32 count = 0, index = 0;
  };
  // Everything is copied before VEKU_fclose, as f must not be used after it. A failed open returns
  // the defaults, with ok false. The name checks hold for each file opened here: all three names
  // agree and no archive is named, even for a zip.
  Opened Open(const std::string& path, const char* ips = nullptr) {
    VEKUFILE* f = VEKU_fopen(path.c_str(), ips, "rb", nullptr);
    Opened o;
    if (!f) return o;
    o = {true, Content(f), InMemory(f), f->filename, f->archiveCount, f->archiveIndex};
    EXPECT_EQ(f->logicalPath, f->filename);
    EXPECT_EQ(f->fullFilename, f->filename);
    EXPECT_TRUE(f->archiveFilename.empty());
    VEKU_fclose(f);
    return o;
  }

  test_support::ScratchDir scratch_;
  fs::path dir_;
};

TEST_F(FileTest, PlainFile) {
  // 32768 + 20000 bytes, so that the read of two 16384-byte elements at 32768 below runs into the
  // end of the file.
  const Bytes image = Image(52768);
  ScratchDir::WriteBytes(dir_ / "roms/game.nes", image);
  VEKUFILE* f = VEKU_fopen(Path("roms/game.nes").c_str(), nullptr, "rb", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(InMemory(f));
  EXPECT_EQ(VEKU_fgetsize(f), 52768);
  EXPECT_EQ(f->archiveCount, -1);
  EXPECT_EQ(f->archiveIndex, -1);
  EXPECT_EQ(VEKU_fisarchive(f), 0);

  // The count is of bytes, not of elements.
  Bytes buffer(2 * 16384);
  VEKU_fseek(f, 32768, SEEK_SET);
  EXPECT_EQ(VEKU_fread(buffer.data(), 16384, 2, f), 20000u);
  // The seek gives back the position, 4, where the C library's fseek would give 0.
  EXPECT_EQ(VEKU_fseek(f, 4, SEEK_SET), 4);
  EXPECT_EQ(VEKU_fgetc(f), image[4]);
  uint16 w = 0;
  EXPECT_EQ(VEKU_read16le(&w, f), 1);
  EXPECT_EQ(w, image[5] | image[6] << 8);
  uint32 d = 0;
  EXPECT_EQ(VEKU_read32le(&d, f), 1);
  EXPECT_EQ(d, image[7] | image[8] << 8 | image[9] << 16 | uint32{image[10]} << 24);
  // 4 from the seek, then 1, 2 and 4 bytes read.
  EXPECT_EQ(VEKU_ftell(f), 11u);
  VEKU_fseek(f, 0, SEEK_END);
  EXPECT_EQ(VEKU_fgetc(f), -1);
  EXPECT_EQ(VEKU_read32le(&d, f), 0);
  VEKU_fclose(f);
  EXPECT_EQ(VEKU_fclose(nullptr), 1);
}

TEST_F(FileTest, ModesAndMissingFiles) {
  ScratchDir::WriteBytes(dir_ / "game.nes", Image(16));
  EXPECT_EQ(VEKU_fopen(Path("new.nes").c_str(), nullptr, "wb", nullptr), nullptr);
  EXPECT_EQ(VEKU_fopen(Path("game.nes").c_str(), nullptr, "wb", nullptr), nullptr);
  // Asking for "wb" neither creates the missing file nor truncates the existing one.
  EXPECT_FALSE(fs::exists(dir_ / "new.nes"));
  EXPECT_EQ(fs::file_size(dir_ / "game.nes"), 16u);

  testing::internal::CaptureStderr();
  EXPECT_EQ(VEKU_fopen(Path("game.nes").c_str(), nullptr, "r", nullptr), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "invalid file open mode specified (only wb and rb are supported)\n");

  EXPECT_FALSE(Open(Path("absent.nes")).ok);
  EXPECT_FALSE(VEKU_isFileInArchive(Path("absent.nes").c_str()));
  EXPECT_FALSE(VEKU_isFileInArchive(Path("game.nes").c_str()));
}

TEST_F(FileTest, ZipTakesTheFirstImageMember) {
  const Bytes image = Image(40000);
  // The text file is passed over, "Game.NES" matches in spite of its capitals, and "other.nes"
  // comes too late. The contents differ in length, so a wrong choice cannot pass.
  WriteZip(dir_ / "game.zip",
           {{"readme.txt", Image(10)}, {"Game.NES", image}, {"other.nes", Image(20)}});
  const Opened o = Open(Path("game.zip"));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.data, image);
  EXPECT_TRUE(o.in_memory);
  EXPECT_EQ(o.filename, Path("game.zip"));
  EXPECT_EQ(o.count, -1);
  EXPECT_EQ(o.index, -1);
  EXPECT_FALSE(VEKU_isFileInArchive(Path("game.zip").c_str()));

  // On this route the zip chooses its member, whatever the path names after "|".
  const Opened named = Open(Path("game.zip") + "|other.nes");
  ASSERT_TRUE(named.ok);
  EXPECT_EQ(named.data, image);
  EXPECT_EQ(named.filename, Path("game.zip"));
}

TEST_F(FileTest, ZipMembersByExtension) {
  struct Case {
    const char* name;
    bool taken;
  };
  // Only what follows the last dot counts, in any case: ".nes" qualifies without a stem, while
  // "a.nes.txt" ends in txt and "nes" has no dot at all.
  const Case kCases[] = {
      {"a.fds", true}, {"a.NSF", true},  {"a.unf", true},      {"a.nez", true}, {"x.UnIf", true},
      {".nes", true},  {"a.bin", false}, {"a.nes.txt", false}, {"nes", false},
  };
  const Bytes image = Image(300);
  for (const Case& c : kCases) {
    WriteZip(dir_ / "pack.zip", {{c.name, image, Z_NO_COMPRESSION}});
    const Opened o = Open(Path("pack.zip"));
    ASSERT_TRUE(o.ok) << c.name;
    // A zip without an image member opens as the plain zip file.
    EXPECT_EQ(o.data == image, c.taken) << c.name;
    EXPECT_EQ(o.data == ScratchDir::ReadBytes(dir_ / "pack.zip"), !c.taken) << c.name;
  }
}

TEST_F(FileTest, BrokenZips) {
  const Bytes image = Image(5000);
  WriteZip(dir_ / "good.zip", {{"game.nes", image}});
  const Bytes zip = ScratchDir::ReadBytes(dir_ / "good.zip");
  // The stored copy lets a test change one data byte or a claimed size without upsetting a
  // decompressor, so that only the check sum or the length can give it away.
  WriteZip(dir_ / "stored.zip", {{"game.nes", image, Z_NO_COMPRESSION}});
  const Bytes stored = ScratchDir::ReadBytes(dir_ / "stored.zip");

  // Cut before its directory, an archive is no archive: it opens plain.
  ScratchDir::WriteBytes(dir_ / "cut.zip", Bytes(zip.begin(), zip.begin() + zip.size() / 2));
  const Opened cut = Open(Path("cut.zip"));
  ASSERT_TRUE(cut.ok);
  EXPECT_EQ(cut.data.size(), zip.size() / 2);

  // A member whose data is garbled, or shorter or longer than it claims, fails the open.
  Bytes garbled = zip;
  // A 30-byte local header and the 8 characters of the name put the compressed data at 38, so
  // these bytes lie inside it and the headers stay whole.
  for (size_t i = 60; i < 90; ++i) garbled[i] ^= 0x5A;
  ScratchDir::WriteBytes(dir_ / "garbled.zip", garbled);
  EXPECT_FALSE(Open(Path("garbled.zip")).ok);

  Bytes wrong_crc = stored;
  wrong_crc[stored.size() / 2] ^= 1;  // inside the stored data
  ScratchDir::WriteBytes(dir_ / "crc.zip", wrong_crc);
  EXPECT_FALSE(Open(Path("crc.zip")).ok);

  // One byte too few, one too many, and 1 GiB for a member that really holds 5000 bytes.
  for (uint32 claimed : {4999u, 5001u, 0x40000000u}) {
    Bytes lying = stored;
    ClaimUncompressedSize(lying, claimed);
    ScratchDir::WriteBytes(dir_ / "lying.zip", lying);
    EXPECT_FALSE(Open(Path("lying.zip")).ok) << claimed;
  }
}

TEST_F(FileTest, Gzip) {
  const Bytes image = Image(70000);
  const Bytes gz = Gzip(image);
  // The tests below alter the method byte at 2, so the header is confirmed first.
  ASSERT_EQ(gz[0], 0x1F);
  ASSERT_EQ(gz[2], 0x08);
  ScratchDir::WriteBytes(dir_ / "game.nes.gz", gz);
  const Opened o = Open(Path("game.nes.gz"));
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.data, image);
  EXPECT_TRUE(o.in_memory);
  EXPECT_EQ(o.filename, Path("game.nes.gz"));

  // Another method byte is not gzip to us.
  Bytes other = gz;
  other[2] = 0x09;
  ScratchDir::WriteBytes(dir_ / "other.gz", other);
  EXPECT_EQ(Open(Path("other.gz")).data, other);

  // Cut short, garbled or failing its check: no image.
  ScratchDir::WriteBytes(dir_ / "cut.gz", Bytes(gz.begin(), gz.end() - 9));
  // The gzip trailer is 8 bytes, so cutting 9 also takes the last byte of the compressed data.
  EXPECT_FALSE(Open(Path("cut.gz")).ok);
  ScratchDir::WriteBytes(dir_ / "cut_deep.gz", Bytes(gz.begin(), gz.begin() + gz.size() / 2));
  EXPECT_FALSE(Open(Path("cut_deep.gz")).ok);
  Bytes garbled = gz;
  // The header written by gzopen is 10 bytes long, which places 20 to 39 in the compressed data.
  for (size_t i = 20; i < 40; ++i) garbled[i] ^= 0xA5;
  ScratchDir::WriteBytes(dir_ / "garbled.gz", garbled);
  EXPECT_FALSE(Open(Path("garbled.gz")).ok);
  Bytes bad_crc = gz;
  // The first byte of the stored CRC; the data itself still unpacks in full.
  bad_crc[gz.size() - 8] ^= 1;
  ScratchDir::WriteBytes(dir_ / "crc.gz", bad_crc);
  EXPECT_FALSE(Open(Path("crc.gz")).ok);
}

TEST_F(FileTest, GzipBeyondAnyImageFails) {
  std::vector<uint8> zeros(1 << 20, 0);
  const std::string path = Path("huge.gz");
  gzFile gz = gzopen(path.c_str(), "wb9");
  // 65 MiB of zeros pack into a very small file, so the excess only shows while unpacking.
  for (int i = 0; i < 65; ++i) gzwrite(gz, zeros.data(), static_cast<unsigned>(zeros.size()));
  gzclose(gz);
  EXPECT_FALSE(Open(path).ok);
}

struct IpsCase {
  const char* name;
  Bytes patch;
  Bytes expected;  // from the 24-byte image of Image(24)
  const char* output;
};

// The size is that of the result, and Image fills all of it. A case that grows the 24-byte image
// must therefore name the zeros of the gap itself: with size 32, bytes 24 to 29 would otherwise
// hold the pattern.
Bytes Patched(size_t size, std::initializer_list<std::pair<size_t, uint8>> changes) {
  Bytes b = Image(size);
  for (auto [at, v] : changes) {
    if (at >= b.size()) b.resize(at + 1, 0);
    b[at] = v;
  }
  return b;
}

TEST_F(FileTest, IpsPatchBesideTheImage) {
  // In the growing run, offset 30, length 0, count 2 and value 0x11 set bytes 30 and 31 and leave
  // 24 to 29 zero. In the cut cases the complete record before the cut still counts, but the
  // broken one is dropped whole: bytes 5 and 6 stay as they were although two of their four values
  // arrived, and offset 40 does not grow the image.
  const IpsCase kCases[] = {
      {"one record", Ips({{0, 0, 16, 0, 2, 0xAB, 0xCD}}), Patched(24, {{16, 0xAB}, {17, 0xCD}}),
       " Applying IPS...\n IPS EOF:  Did 1 patches\n\n"},
      {"run within the data", Ips({{0, 0, 2, 0, 0, 0, 3, 0x77}}),
       Patched(24, {{2, 0x77}, {3, 0x77}, {4, 0x77}}),
       " Applying IPS...\n IPS EOF:  Did 1 patches\n\n"},
      {"run beyond the end grows the data with zeros", Ips({{0, 0, 30, 0, 0, 0, 2, 0x11}}),
       Patched(32, {{24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0x11}, {31, 0x11}}),
       " Applying IPS...\n IPS EOF:  Did 1 patches\n\n"},
      {"data beyond the end", Ips({{0, 0, 24, 0, 1, 0x99}}), Patched(25, {{24, 0x99}}),
       " Applying IPS...\n IPS EOF:  Did 1 patches\n\n"},
      {"empty run", Ips({{0, 0, 1, 0, 0, 0, 0, 0x55}}), Image(24),
       " Applying IPS...\n IPS EOF:  Did 1 patches\n\n"},
      {"no end marker", Ips({{0, 0, 1, 0, 1, 0xEE}}, false), Patched(24, {{1, 0xEE}}),
       " Applying IPS...\n Hard IPS end!\n"},
      {"data record cut short", Ips({{0, 0, 1, 0, 1, 0xEE}, {0, 0, 5, 0, 4, 1, 2}}, false),
       Patched(24, {{1, 0xEE}}), " Applying IPS...\n Hard IPS end!\n"},
      {"run cut short", Ips({{0, 0, 1, 0, 1, 0xEE}, {0, 0, 40, 0, 0, 0, 9}}, false),
       Patched(24, {{1, 0xEE}}), " Applying IPS...\n Hard IPS end!\n"},
      {"length cut short", Ips({{0, 0, 1, 0, 1, 0xEE}, {0, 0, 40, 0}}, false),
       Patched(24, {{1, 0xEE}}), " Applying IPS...\n Hard IPS end!\n"},
      {"bad header",
       {'P', 'A', 'T', 'C', 'X', 0, 0, 1, 0, 1, 0xEE, 'E', 'O', 'F'},
       Image(24),
       " Applying IPS...\n"},
      {"empty patch file", {}, Image(24), " Applying IPS...\n"},
  };
  ScratchDir::WriteBytes(dir_ / "roms/game.nes", Image(24));
  for (const IpsCase& c : kCases) {
    ScratchDir::WriteBytes(dir_ / "roms/game.nes.ips", c.patch);
    testing::internal::CaptureStdout();
    const Opened o = Open(Path("roms/game.nes"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.name;
    ASSERT_TRUE(o.ok) << c.name;
    // Holds for the bad header and the empty patch too: once a patch file is found the image is in
    // memory, changed or not.
    EXPECT_TRUE(o.in_memory) << c.name;
    EXPECT_EQ(o.data, c.expected) << c.name;
  }
}

TEST_F(FileTest, IpsNameGivenOrDerived) {
  ScratchDir::WriteBytes(dir_ / "roms/game.nes", Image(24));
  // Byte 0 of the image is 0, this patch makes it 1 and mine.ips makes it 2, so that one byte
  // tells which patch was applied.
  ScratchDir::WriteBytes(dir_ / "roms/game.nes.ips", Ips({{0, 0, 0, 0, 1, 0x01}}));
  ScratchDir::WriteBytes(dir_ / "mine.ips", Ips({{0, 0, 0, 0, 1, 0x02}}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Open(Path("roms/game.nes"), Path("mine.ips").c_str()).data, Patched(24, {{0, 2}}));
  // A given name that does not open means no patch; the one beside the image is not tried.
  EXPECT_EQ(Open(Path("roms/game.nes"), Path("absent.ips").c_str()).data, Image(24));
  testing::internal::GetCapturedStdout();

  // A zip member is patched by the patch named after the zip.
  WriteZip(dir_ / "roms/pack.zip", {{"game.nes", Image(24)}});
  ScratchDir::WriteBytes(dir_ / "roms/pack.zip.ips", Ips({{0, 0, 3, 0, 1, 0x03}}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Open(Path("roms/pack.zip")).data, Patched(24, {{3, 3}}));
  testing::internal::GetCapturedStdout();
}

TEST(ArchiveNamesTest, SplitArchiveFilename) {
  // The "?" would survive in any output the call failed to set. The strings are reused for the
  // second name, which must also clear the archive left by the first.
  std::string archive = "?", file = "?", open = "?";
  VEKU_SplitArchiveFilename("pack.zip|dir/game.nes", archive, file, open);
  EXPECT_EQ(archive, "pack.zip");
  EXPECT_EQ(file, "dir/game.nes");
  EXPECT_EQ(open, "pack.zip");
  VEKU_SplitArchiveFilename("roms/game.nes", archive, file, open);
  EXPECT_EQ(archive, "");
  EXPECT_EQ(file, "roms/game.nes");
  EXPECT_EQ(open, "roms/game.nes");
}

TEST(ArchiveNamesTest, FilterByExtension) {
  VEKUARCHIVEFILEINFO files;
  for (const char* name : {"a.NES", "b.txt", "c.fds", "d", "e.nes.bak", "f.nes"}) {
    files.push_back({name, 0, 0});
  }
  // The filter edits the list in place, so the null filter, which keeps everything, gets its own
  // copy.
  VEKUARCHIVEFILEINFO unfiltered = files;
  unfiltered.FilterByExtension(nullptr);
  EXPECT_EQ(unfiltered.size(), 6u);
  // The list ends at the null pointer and holds extensions without their dot. The survivors keep
  // their order.
  const char* keep[] = {"nes", "fds", nullptr};
  files.FilterByExtension(keep);
  std::vector<std::string> names;
  for (const auto& item : files) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"a.NES", "c.fds", "f.nes"}));
}

}  // namespace
