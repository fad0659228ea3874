// Writes the fuzz targets' seed folders under the directory given: small, well-formed inputs of
// every kind each target reads, built from the tests' own image builders.
//
//   build/sanitize/bin/fuzz_seeds tests/fuzz/seeds
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "net/framing.h"
#include "net/zerozuro.pb.h"
#include "support/disk_image.h"
#include "support/ines_image.h"
#include "support/nsf_image.h"
#include "support/scratch_dir.h"
#include "support/unif_image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8>;

// Set by main before any seed function runs, since Write builds each path from it.
fs::path root;

// Each target has a folder of its own name under the root. Creating a folder that already exists
// is no error, so every write can ask for it.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  fs::create_directories(root / target);
  test_support::ScratchDir::WriteBytes((root / target / name).string(), bytes);
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A file that can't be opened gives empty bytes, not an error.
Bytes Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Goes through a temporary file because gzopen writes to a path, not to memory. The file has to be
// closed before it is read back, as gzclose writes out what is still buffered and the trailer. The
// name is fixed, so one call must end before the next begins.
Bytes Gzip(const Bytes& data) {
  const fs::path path = fs::temp_directory_path() / "zestrel-seed.gz";
  gzFile gz = gzopen(path.c_str(), "wb9");
  gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
  gzclose(gz);
  Bytes out = Slurp(path);
  fs::remove(path);
  return out;
}

Bytes Zip(const std::string& member, const Bytes& data) {
  const fs::path path = fs::temp_directory_path() / "zestrel-seed.zip";
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  zip_fileinfo info{};
  // The zeroed info holds no current time, so the archive doesn't change with the clock.
  zipOpenNewFileInZip(zip, member.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9);
  zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size()));
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
  Bytes out = Slurp(path);
  fs::remove(path);
  return out;
}

Bytes Ines(int mapper, int prg_kib, int chr_kib) {
  test_support::InesImage image(
      test_support::ImageRecipe{.mapper = mapper, .prg_kib = prg_kib, .chr_kib = chr_kib});
  // Boards differ in which bank they show first, so the program is put in each bank.
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  return image.Bytes();
}

// The cartridge target's first byte: bits 0-1 the wrapping, bits 2-3 the file's extension.
constexpr uint8 kPlain = 0, kGzip = 1, kPatched = 3;
// These follow the target's Wrapping values and its list of file names. For example kGzip | kNsf
// is 13: the low two bits give 1, gzip, and 13 >> 2 gives 3, game.nsf.
constexpr uint8 kNes = 0 << 2, kUnf = 1 << 2, kFds = 2 << 2, kNsf = 3 << 2;

void CartridgeSeeds() {
  const std::string t = "cartridge_fuzzer";
  const Bytes nrom = Ines(0, 16, 8);
  // The gzip layer is part of the seed here: with kPlain the target writes these bytes to game.nes
  // as they are, and unpacking is left to the loaders.
  Write(t, "ines_gzip_file", Join({{kPlain | kNes}, Gzip(nrom)}));
  Write(t, "ines_mmc3_gzip_file", Join({{kPlain | kNes}, Gzip(Ines(4, 64, 32))}));
  Write(t, "ines_mmc1_zip_file", Join({{kPlain | kNes}, Zip("game.nes", Ines(1, 32, 16))}));
  const Bytes top2k = test_support::RestoreProgram2K();
  Write(t, "unif_gzip_file", Join({{kPlain | kUnf}, Gzip(test_support::UnifImage("NROM", top2k))}));
  Write(t, "disk_gzip_file", Join({{kPlain | kFds}, Gzip(test_support::DiskImage(1))}));
  Write(t, "music_gzip_file", Join({{kPlain | kNsf}, Gzip(test_support::RestoreNsf())}));
  // A patch that turns the NROM image into a CNROM one and fills a stretch with a run.
  const Bytes patch = Join({Text("PATCH"),
                            {0x00, 0x00, 0x06, 0x00, 0x01, 0x30},
                            {0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x10, 0xEA},
                            Text("EOF")});
  const Bytes gz = Gzip(nrom);
  // After the selector come two length bytes, high byte first. The patch is 5 + 6 + 8 + 3 = 22
  // bytes, so they are 0 and 22, and what follows the patch is the image. The high byte is fixed
  // at 0, so the patch has to stay below 256 bytes.
  Write(t, "ines_patched",
        Join({{kPatched | kNes, 0, static_cast<uint8>(patch.size())}, patch, gz}));
  // An image cut short after its header and the first KiB, which the target wraps in gzip.
  const Bytes cnrom = Ines(3, 16, 8);
  // 1040 is the 16-byte header plus 1024, while the header still announces 16 KiB of program.
  Write(t, "ines_cut_gzipped", Join({{kGzip | kNes}, Bytes(cnrom.begin(), cnrom.begin() + 1040)}));
}

void StateSeeds() {
  const std::string t = "state_fuzzer";
  // Game numbers spread over the table, each with nothing laid over, a cut, a longer state and
  // a patch of the first chunk's header.
  for (uint8 game : {0, 1, 4, 9, 23, 60, 110, 150, 200, 254, 255}) {
    // The number is promoted to int, so the name ends in decimal digits, as in game_23.
    Write(t, "game_" + std::to_string(game), {game, 0x00});
  }
  Write(t, "cut_half", {4, 0x88});
  Write(t, "longer", {4, 0x48});
  Write(t, "patched", {4, 0x00, 0x00, 0x00, 0x01, 0x04, 0xFF, 0xFF, 0xFF, 0x7F});
  Write(t, "file_stored", {9, 0x20});
  Write(t, "file_compressed", {9, 0x30});
  Write(t, "file_compressed_patched", {150, 0x30, 0x00, 0x00, 0x09, 0x02, 0x12, 0x34});
  Write(t, "file_stored_cut", {23, 0xA4});
}

void MovieSeeds() {
  const std::string t = "movie_fuzzer";
  const std::string header =
      "version 3\nemuVersion 9815\nrerecordCount 2\npalFlag 0\nromFilename demo\n"
      "romChecksum base64:AAAAAAAAAAAAAAAAAAAAAA==\nguid 01234567-89AB-CDEF-0123-456789ABCDEF\n"
      "fourscore 0\nmicrophone 0\nport0 1\nport1 1\nport2 0\nFDS 1\nNewPPU 0\n"
      "comment author someone\nsubtitle 1 hello\n";
  // The leading byte, 0 here, 1 for the older form and 2 for inputs, is the target's selector and
  // not part of the movie.
  Write(t, "text",
        Join({{0},
              Text(header + "|2|........|........||\n|0|R......A|........||\n"
                            "|1|.L....B.|........||\n")}));
  // Length 2 goes with the six bytes after the bar, three for each frame: the command and one byte
  // for each pad.
  Write(t, "binary",
        Join({{0}, Text(header + "binary 1\nlength 2\n|"), {0x00, 0x81, 0x00, 0x01, 0x02, 0x00}}));
  // The older binary form: a 52-byte header, the game's name and the author, then events.
  Bytes old(52, 0);
  // Stores a number low byte first: put32(12, 6) leaves 06 00 00 00 at offsets 12 to 15.
  const auto put32 = [&](size_t at, uint32 v) {
    for (int i = 0; i < 4; ++i) old[at + i] = static_cast<uint8>(v >> (8 * i));
  };
  old[0] = 'F', old[1] = 'C', old[2] = 'M', old[3] = 0x1A;
  put32(4, 2);
  old[8] = 8;    // from power-on
  put32(12, 6);  // frames
  put32(16, 3);  // re-records
  const Bytes events = {0x20, 0x02, 0x07, 0x21, 0x01, 0x00, 0x81};
  // The length is given because the text holds zero bytes; without it the string would end after
  // demo.
  const Bytes names = Text(std::string("demo\0me\0", 8));
  put32(20, static_cast<uint32>(events.size()));
  // Where the events start: 52 header bytes plus 8 of names is 60. It has to match the order in
  // which the parts are joined below.
  put32(28, static_cast<uint32>(old.size() + names.size()));
  Write(t, "old_binary", Join({{1}, old, names, events}));
  // Unlike the text seed this has no |1| line: SimpleFM2::ReadInputs ends the process on any
  // command but 0, save a 2 on the first input line.
  Write(t, "inputs",
        Join({{2},
              Text(header + "|2|........|........||\n|0|RLDUTSBA|........||\n"
                            "|0|...U...A|........||\n")}));
}

void TextFileSeeds() {
  const std::string t = "text_files_fuzzer";
  // The lines vary in form on purpose of coverage: decimal and whole numbers, a blank line and a
  // line with a single number.
  Write(t, "objectives", Join({{0}, Text("1.000000 0 1\n0.5 16 17 18\n\n3\n2 2047\n")}));
  Write(t, "motifs", Join({{1}, Text("1.000000 0 0 0 0\n2 1 1 8 8\n0 128\n")}));
}

void CheatSeeds() {
  const std::string t = "cheats_fuzzer";
  // There is no selector byte, as the target reads the whole input as the cheat file. Its first
  // three bytes also serve as the pad buttons and the search values.
  Write(t, "cheats",
        Text("0010:05:lives\nS0300:ff:substitute\nSC0301:01:02:compared\n"
             ":0400:10:off\nC0011:07:08:ram compare\n"));
}

void DebugSeeds() {
  const std::string t = "debug_fuzzer";
  // An odd first byte sends the text to the condition parser, an even one to the assembler. The
  // even byte also sets the address, 0x8000 + byte * 0x80, so 2 assembles at 0x8100 and 4 at
  // 0x8200.
  Write(t, "condition", Join({{1}, Text("A == #10 && $[X+#2] > #5 || (K != #0)")}));
  Write(t, "condition_flags", Join({{1}, Text("N || Z && C == #1 && P >= #8000 && $0300 / #0")}));
  Write(t, "assembly", Join({{0}, Text("LDA ($10),Y")}));
  Write(t, "assembly_branch", Join({{2}, Text("BNE $8010 ; loop")}));
  Write(t, "assembly_immediate", Join({{4}, Text("ADC #$7F")}));
}

Bytes Framed(const HelperRequest& request) {
  const std::string body = request.SerializeAsString();
  // The first four bytes are reserved for the length, which EncodeLength fills in place; the body
  // is appended after them.
  Bytes out(4);
  framing_internal::EncodeLength(static_cast<uint32_t>(body.size()), out.data());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void RequestSeeds() {
  const std::string t = "request_fuzzer";
  HelperRequest score;
  score.mutable_zestrel()->set_next(std::string("\x01\x01\x80", 3));
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  // The next future is left empty as an edge case.
  score.mutable_zestrel()->add_futures()->set_inputs(std::string("\x00\x02\x02", 3));
  score.mutable_zestrel()->add_futures()->set_inputs("");
  Write(t, "score", Framed(score));
  for (int approach = 0; approach < 4; ++approach) {
    HelperRequest improve;
    // This points into improve, which owns the message, so filling it fills the request that is
    // framed below.
    TryImproveRequest* r = improve.mutable_tryimprove();
    r->set_improveme(std::string("\x01\x01\x02\x02\x80\x80", 6));
    r->set_end_integral(0.5);
    r->set_approach(static_cast<TryImproveRequest::Approach>(approach));
    r->set_seed("seed");
    r->set_iters(2);
    r->set_maxbest(2);
    Write(t, "improve_" + std::to_string(approach), Framed(improve));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SEED_DIRECTORY\n", argv[0]);
    return 1;
  }
  root = argv[1];
  CartridgeSeeds();
  StateSeeds();
  MovieSeeds();
  TextFileSeeds();
  CheatSeeds();
  DebugSeeds();
  RequestSeeds();
  return 0;
}
