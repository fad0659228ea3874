/*
 * Saves and loads raw state streams and checks them byte by byte, together with the registry that
 * AddExState fills. A typical test registers its own local variables, saves, overwrites them or
 * edits the stream, loads, and then looks at the variables. The registry, the hooks and the core's
 * globals are shared by the tests, so the fixture empties the registry before and after each one.
 * The last tests run the same work through the plain path and the default path and require equal
 * results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/movie/movie.h"
#include "veku/state/chunks.h"
#include "veku/state/state.h"

namespace state_test {
namespace {

// The initialiser runs before main, so the environment is known when the tests start; GoogleTest
// owns the object and deletes it.
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Rows point at local variables of the test body. Clearing the registry in TearDown keeps a later
// save from reading variables that no longer exist, and the restore hook is dropped for the same
// reason: it must not fire in another test's loads.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { ResetExState(nullptr, nullptr); }
  void TearDown() override {
    ResetExState(nullptr, nullptr);
    GameStateRestore = nullptr;
  }

  // The registry chunk of a fresh save.
  static Bytes RegistryPayload() {
    const Bytes stream = Save();
    const std::vector<Chunk> chunks = Chunks(stream);
    // The registry is expected as the last chunk of a save, which is why back() finds it.
    EXPECT_EQ(chunks.back().type, 16);
    return Payload(stream, chunks.back());
  }
};

TEST_F(RegistryTest, LayoutOfTheFixedChunks) {
  const Bytes stream = Save();
  const std::vector<Chunk> chunks = Chunks(stream);
  std::vector<int> types;
  size_t total = 0;
  for (const Chunk& c : chunks) {
    types.push_back(c.type);
    total += 5 + c.length;
  }
  // Chunks are in stream order, not sorted by type: 31 stands between 3 and 4. Each one costs 5
  // bytes of header, a type byte and a four-byte length, so the sum of 5 + length must reach the
  // stream's end exactly.
  EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 31, 4, 5, 16}));
  EXPECT_EQ(total, stream.size());
  EXPECT_EQ(5 + chunks[0].length, 2116u);    // registers and RAM
  EXPECT_EQ(5 + chunks[1].length, 75u + 9);  // timing, and the data bus
  EXPECT_EQ(5 + chunks[4].length, 87u);      // controllers
  // An empty registry is an empty chunk at the end.
  EXPECT_EQ(Bytes(stream.end() - 5, stream.end()), (Bytes{0x10, 0, 0, 0, 0}));
}

TEST_F(RegistryTest, TagsArePaddedOrCutToFourBytes) {
  uint8 a = 1, b = 2, c = 3, d = 4;
  uint32 number = 0x11223344;
  // A linked table adds its rows at the place where the link was registered, so 5HVD is expected
  // between ABCD and NUM, without any entry for the link itself. The empty row ends the table.
  SFORMAT nested[] = {StateBytes("5HVDM", &d, 1), {}};
  AddExState(&a, 1, 0, "L1");
  AddExState(&b, 1, 0, "DIPSW");
  AddExState(&c, 1, 0, "ABCD");
  AddExState(nested, STATE_SIZE_LINK, 0, nullptr);
  // The third argument of 1 marks a number, which the stream holds low byte first: 0x11223344
  // becomes 44 33 22 11.
  AddExState(&number, 4, 1, "NUM");
  Bytes expected;
  for (const Bytes& e :
       {Entry(std::string("L1\0\0", 4), {1}), Entry("DIPS", {2}), Entry("ABCD", {3}),
        Entry("5HVD", {4}), Entry(std::string("NUM\0", 4), {0x44, 0x33, 0x22, 0x11})}) {
    expected.insert(expected.end(), e.begin(), e.end());
  }
  EXPECT_EQ(RegistryPayload(), expected);
}

TEST_F(RegistryTest, SixtyThreeRegistrationsAndOneWarning) {
  // There are 71 attempts, 70 in the loop and MORE. The first 63 are kept, each taking 9 bytes in
  // the stream (4 for the tag, 4 for the size, 1 of data), and the other eight are dropped with a
  // single message between them.
  std::array<uint8, 70> areas{};
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < areas.size(); ++i) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "R%zu", i);
    AddExState(&areas[i], 1, 0, tag);
  }
  AddExState(&areas[0], 1, 0, "MORE");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(RegistryPayload().size(), 63u * 9);
  const std::string message = "Error in AddExState: SFEXINDEX overflow.";
  ASSERT_NE(err.find(message), std::string::npos);
  // The search resumes one character after the first hit, so finding nothing proves the message
  // was printed once.
  EXPECT_EQ(err.find(message, err.find(message) + 1), std::string::npos);

  // The registry copies its tags: the texts above are long gone.
  ResetExState(nullptr, nullptr);
  AddExState(&areas[0], 1, 0, std::string("TMP1").c_str());
  EXPECT_EQ(RegistryPayload(), Entry("TMP1", {0}));
}

TEST_F(RegistryTest, RepeatedTagInATableEndsTheProcess) {
  uint8 a = 0, b = 0;
  SFORMAT same[] = {StateBytes("REG", &a, 1), StateBytes("REG", &b, 1), {}};
  // Only four characters of a tag count, so ABCDE and ABCDF both become ABCD and clash just like
  // two equal tags.
  SFORMAT sameFirstFour[] = {StateBytes("ABCDE", &a, 1), StateBytes("ABCDF", &b, 1), {}};
  // The death test makes the call in a child process, so the exit with code 1 doesn't end the test
  // program or change its registry.
  EXPECT_EXIT(AddExState(same, STATE_SIZE_LINK, 0, nullptr), testing::ExitedWithCode(1), "");
  EXPECT_EXIT(AddExState(sameFirstFour, STATE_SIZE_LINK, 0, nullptr), testing::ExitedWithCode(1),
              "");
}

TEST_F(RegistryTest, EachEntryReturnsToItsOwnRow) {
  // A tag may repeat across separate registrations, unlike within one table. Entries with equal
  // tag and size are paired in order: the first two-byte REG goes to first, the second to second,
  // and the one-byte REG to third.
  uint16 first = 0x1111, second = 0x2222, after = 0x33;
  uint8 third = 0x44;
  SFORMAT empty[] = {{}};
  AddExState(&first, 2, 1, "REG");
  AddExState(empty, STATE_SIZE_LINK, 0, nullptr);  // adds nothing and ends nothing
  AddExState(&second, 2, 1, "REG");
  AddExState(&after, 2, 1, "AFTR");
  AddExState(&third, 1, 0, "REG");  // the same tag with another size
  Bytes stream = Save();
  first = second = after = 0;
  third = 0;
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  EXPECT_EQ(first, 0x1111);
  EXPECT_EQ(second, 0x2222);
  EXPECT_EQ(after, 0x33);
  EXPECT_EQ(third, 0x44);
}

TEST_F(RegistryTest, IndirectRowsFollowTheirPointer) {
  std::array<uint8, 4> one = {1, 2, 3, 4}, two = {};
  uint8* where = one.data();
  // The row keeps the address of the pointer, not of the buffer. Once the pointer has moved from
  // one to two, the load has to write the saved 1, 2, 3, 4 into two.
  SFORMAT table[] = {StateIndirect("BUF", &where, 4), {}};
  AddExState(table, STATE_SIZE_LINK, 0, nullptr);
  Bytes stream = Save();
  where = two.data();
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  EXPECT_EQ(two, one);
}

TEST_F(RegistryTest, AnotherLayoutLoadsWhatMatches) {
  uint8 one = 1;
  uint16 two = 0x0202;
  AddExState(&one, 1, 0, "ONE");
  AddExState(&two, 2, 1, "TWO");
  Bytes stream = Save();

  ResetExState(nullptr, nullptr);
  // An entry is taken only where both tag and size match, in whatever order the rows stand. ONE
  // was saved with one byte and is now registered with two, so its variable keeps 0xAAAA, and the
  // load still succeeds.
  uint16 oneWider = 0xAAAA, twoAgain = 0, fresh = 0xBBBB;
  AddExState(&twoAgain, 2, 1, "TWO");
  AddExState(&oneWider, 2, 1, "ONE");
  AddExState(&fresh, 2, 1, "NEW");
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  EXPECT_EQ(twoAgain, 0x0202);
  EXPECT_EQ(oneWider, 0xAAAA);  // another size: skipped
  EXPECT_EQ(fresh, 0xBBBB);     // not in the stream
}

TEST_F(RegistryTest, DamagedStreamsFailAndLeaveTheirBytesAlone) {
  uint8 tail = 7;
  AddExState(&tail, 1, 0, "TAIL");
  const Bytes good = Save();
  const size_t registry = Chunks(good).back().offset;
  struct Case {
    const char* name;
    Bytes stream;
  };
  std::vector<Case> cases;
  auto cut = [&](const char* name, size_t size) {
    cases.push_back({name, Bytes(good.begin(), good.begin() + size)});
  };
  cut("inside the first chunk header", 3);
  // Past the 5-byte chunk header and the 4-byte tag, this leaves 2 of the 4 size bytes. The next
  // cut, at 1000, falls within the first chunk, which takes 2116 bytes.
  cut("inside an entry's size field", 5 + 4 + 2);
  cut("inside the RAM", 1000);
  cut("inside the last entry", good.size() - 1);
  Bytes longChunk = good;
  // The one-byte TAIL entry makes a payload of 9 bytes, so a length of 100 points far beyond the
  // end.
  PutLe32(longChunk, registry + 1, 100);
  cases.push_back({"chunk longer than the stream", longChunk});
  Bytes longEntry = good;
  // The size field lies after the chunk's 5 header bytes and the 4-byte tag. The value is 256
  // short of 2^32, so adding it to a 32-bit position of 256 or more would wrap round to a small
  // number that looks valid.
  PutLe32(longEntry, registry + 5 + 4, 0xFFFFFF00);
  cases.push_back({"entry longer than its chunk", longEntry});
  Bytes backBuffer = good;
  AppendChunk(backBuffer, 8, Bytes(70000, 1));
  cases.push_back({"back buffer chunk larger than the buffer", backBuffer});
  Bytes movie = good;
  AppendChunk(movie, 7, Bytes(16, 'x'));
  cases.push_back({"a movie, which cannot be read", movie});

  for (Case& c : cases) {
    // The loader gets a pointer to the vector and could change it, hence the copy to compare with
    // after the failure.
    const Bytes before = c.stream;
    EXPECT_FALSE(VEKUSS_LoadRAW(&c.stream)) << c.name;
    EXPECT_EQ(c.stream, before) << c.name;
  }
}

TEST_F(RegistryTest, UnknownChunkTypesWarnOnceAndAreSkipped) {
  uint8 value = 5;
  AddExState(&value, 1, 0, "VAL");
  Bytes stream;
  // Types 9 and 200 are both unknown, but only the first is named in the warning. VAL comes after
  // them, so its new value shows that both were stepped over by their lengths, including a length
  // of 0.
  AppendChunk(stream, 9, {1, 2, 3});
  AppendChunk(stream, 200, {});
  AppendChunk(stream, 16, Entry(std::string("VAL\0", 4), {9}));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(value, 9);
  EXPECT_EQ(err,
            "Warning: Found unknown save chunk of type 9.\nThis could indicate the save state is "
            "corrupted\nor made with a different (incompatible) emulator version.\n");
}

TEST_F(RegistryTest, SoundChunkDecidesWhetherTheSampleTimerRestarts) {
  const Bytes full = Save();
  Bytes withoutSound;
  for (const Chunk& c : Chunks(full)) {
    if (c.type != 5) AppendChunk(withoutSound, c.type, Payload(full, c));
  }
  struct Case {
    const char* name;
    Bytes stream;
    int32 resetDMCacc;
  };
  Case kCases[] = {{"whole", full, 0}, {"no sound chunk", withoutSound, 1}, {"empty", {}, 1}};
  for (Case& c : kCases) {
    // Starts from the opposite of the expected value, so the load must really set it. Without a
    // sound chunk the flag becomes 1, and an empty stream, which loads successfully, counts as
    // such a case.
    resetDMCacc = 1 - c.resetDMCacc;
    EXPECT_TRUE(VEKUSS_LoadRAW(&c.stream)) << c.name;
    EXPECT_EQ(resetDMCacc, c.resetDMCacc) << c.name;
  }
}

int restoreCalls = 0;
void CountRestore(int version) {
  EXPECT_EQ(version, kStateVersion);
  ++restoreCalls;
}

TEST_F(RegistryTest, TheBoardRestoresAfterEveryLoad) {
  GameStateRestore = CountRestore;
  restoreCalls = 0;
  Bytes empty;
  EXPECT_TRUE(VEKUSS_LoadRAW(&empty));
  // With nothing registered the stream ends in a bare 5-byte header, so dropping 3 bytes leaves an
  // incomplete one. The hook still runs after this failed load, which makes two calls in all.
  Bytes cut = Save();
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(VEKUSS_LoadRAW(&cut));
  EXPECT_EQ(restoreCalls, 2);
}

TEST_F(RegistryTest, MovieFrameChunkIsSkippedWithoutAMovie) {
  Bytes stream;
  // The entry would set the counter to 77. The chunk is passed over without failing the load, and
  // the counter stays at 5.
  AppendChunk(stream, 6, Entry("FCNT", {77, 0, 0, 0}));
  currFrameCounter = 5;
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  EXPECT_EQ(currFrameCounter, 5);
}

TEST_F(RegistryTest, SavingIntoAFilledVectorFails) {
  // VEKUSS_SaveRAW needs an empty vector: its length check fails on the 10000 bytes already there.
  // VEKUSS_SaveRAWOver is the call for a vector that has contents.
  Bytes out(10000, 0xEE);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(VEKUSS_SaveRAW(&out));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "sanity violation: len != totalsize\n");
  EXPECT_EQ(out.size(), 10000u);
}

TEST_F(RegistryTest, RamAndRegistersComeBack) {
  VEKUSND_Power();  // a sound unit that has never run holds values no running one can
  uint8* ram = RAM;
  for (int i = 0; i < 0x800; ++i) ram[i] = static_cast<uint8>(i * 7);
  // Needs more than 32 bits, so a save that kept only the low half would be noticed.
  timestampbase = 0x123456789ull;
  X.dataBus = 0x5A;  // every open-bus read answers with it
  Bytes stream = Save();
  std::fill(ram, ram + 0x800, 0);
  timestampbase = 0;
  X.dataBus = 0;
  EXPECT_TRUE(VEKUSS_LoadRAW(&stream));
  EXPECT_EQ(ram[0x7FF], static_cast<uint8>(0x7FF * 7));
  EXPECT_EQ(timestampbase, 0x123456789ull);
  EXPECT_EQ(X.dataBus, 0x5A);
  // Saving again after the load covers the state not checked by name above: anything restored
  // differently shows up as a differing byte, reported with its position.
  const Bytes again = Save();
  ASSERT_EQ(again.size(), stream.size());
  for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], stream[i]) << "at " << i;
}

// Raw saves and loads copy by a layout worked out once; the plain tag walk is their twin.
uint8 hooked = 0;

// The path switch is global, so TearDown sets it back even when a test stops early. It then has to
// call the base version itself, since the override replaces it.
class PlainTwinTest : public RegistryTest {
 protected:
  void TearDown() override {
    VEKUSS_UsePlainPath(false);
    RegistryTest::TearDown();
  }

  static Bytes SaveBy(bool plain) {
    VEKUSS_UsePlainPath(plain);
    // Set before every save, because the hook leaves 0x99 behind and the next save would otherwise
    // write that into the CPU's chunk and differ for no good reason.
    X.A = 0x11;  // the hook changes it after the CPU's chunk is written
    Bytes out = Save();
    VEKUSS_UsePlainPath(false);
    return out;
  }
  // Takes the buffer by value, so the caller's bytes stay as they were and can serve for another
  // comparison.
  static Bytes SaveOverBy(bool plain, Bytes out) {
    VEKUSS_UsePlainPath(plain);
    X.A = 0x11;
    EXPECT_TRUE(VEKUSS_SaveRAWOver(&out));
    VEKUSS_UsePlainPath(false);
    return out;
  }
};

TEST_F(PlainTwinTest, SavesWriteThePlainBytes) {
  uint16 wide = 0xBEEF;
  uint8 same[3] = {1, 2, 3};
  uint8 other = 9;
  uint8* unset = nullptr;
  std::array<uint8, 5> buffer = {5, 4, 3, 2, 1};
  uint8* set = buffer.data();
  // Gathers the awkward rows: a tag repeated in a linked table, a pointer that is null, a size of
  // zero and a variable that a hook changes during the save. The test does not say what each must
  // produce, only that both paths write the same bytes.
  SFORMAT inner[] = {StateRow("SAME", other), StateIndirect("NULP", &unset, 6), {}};
  SFORMAT table[] = {StateRow("SAME", same),        StateLink(inner),
                     StateBytes("ZERO", &other, 0), StateIndirect("BUF", &set, 5),
                     StateRow("HOOK", hooked),      {}};
  // Installing hooks also empties the registry, so this must come before the registrations.
  ResetExState([] { hooked = 0x5A, X.A = 0x99; }, [] { hooked = 0; });
  AddExState(&wide, 2, 1, "WIDE");
  AddExState(table, STATE_SIZE_LINK, 0, nullptr);
  const Bytes plain = SaveBy(true);
  EXPECT_EQ(SaveBy(false), plain);
  // Written over a buffer of the same length holding anything, or of another length.
  EXPECT_EQ(SaveOverBy(false, Bytes(plain.size(), 0xEE)), plain);
  EXPECT_EQ(SaveOverBy(false, Bytes(3, 0xEE)), plain);
  EXPECT_EQ(SaveOverBy(true, Bytes(plain.size(), 0xEE)), plain);

  // A change of the registry changes the layout.
  uint8 late = 0x42;
  // One more one-byte row adds 9 bytes. A layout remembered from the saves above would miss it,
  // both when writing afresh and when writing over the shorter old stream.
  AddExState(&late, 1, 0, "LATE");
  const Bytes longer = SaveBy(true);
  EXPECT_EQ(longer.size(), plain.size() + 9);
  EXPECT_EQ(SaveBy(false), longer);
  EXPECT_EQ(SaveOverBy(false, plain), longer);
  ResetExState(nullptr, nullptr);
  EXPECT_EQ(SaveBy(false), SaveBy(true));
}

TEST_F(PlainTwinTest, LoadsRestoreWhatThePlainReaderRestores) {
  uint16 wide = 0;
  uint8 same[3] = {};
  uint8 other = 0;
  SFORMAT inner[] = {StateRow("SAME", other), {}};
  SFORMAT table[] = {StateRow("SAME", same), StateLink(inner), {}};
  AddExState(&wide, 2, 1, "WIDE");
  AddExState(table, STATE_SIZE_LINK, 0, nullptr);
  wide = 0x1234, same[2] = 7, other = 8;
  Bytes stream = Save();
  // The same layout, and one of another order, which only the plain reader can take.
  Bytes reordered;
  // Copies every chunk but the registry, then appends a registry with WIDE last instead of first.
  // The two SAME entries differ in size, 3 bytes and 1, which leads them to same and other.
  for (const Chunk& c : Chunks(stream)) {
    if (c.type == 16) continue;
    AppendChunk(reordered, c.type, Payload(stream, c));
  }
  Bytes registry;
  for (const Bytes& entry :
       {Entry("SAME", {0, 0, 9}), Entry("SAME", {10}), Entry("WIDE", {0x21, 0x43})}) {
    registry.insert(registry.end(), entry.begin(), entry.end());
  }
  AppendChunk(reordered, 16, registry);
  for (Bytes* in : {&stream, &reordered}) {
    Bytes restored[2];
    for (bool plain : {true, false}) {
      wide = 0, same[2] = 0, other = 0;
      // Neither 0 nor 1, so each path must clear it itself; both streams contain the sound chunk.
      resetDMCacc = 5;
      VEKUSS_UsePlainPath(plain);
      EXPECT_TRUE(VEKUSS_LoadRAW(in));
      VEKUSS_UsePlainPath(false);
      EXPECT_EQ(resetDMCacc, 0);
      restored[plain] = Save();
    }
    EXPECT_EQ(restored[0], restored[1]);
  }
  // These values come from the reordered stream, which is loaded last: the bytes 21 43 read low
  // byte first give 0x4321.
  EXPECT_EQ(wide, 0x4321);
  EXPECT_EQ(same[2], 9);
  EXPECT_EQ(other, 10);
}

}  // namespace
}  // namespace state_test
