/*
 * Exercises a set of weighted byte sequences from building it, by cutting recorded inputs or
 * loading text, through changing weights and drawing at random, to saving it again. Contents are
 * mostly checked as saved text, which lists the motifs in sorted order with their weights. The
 * tests of random draws copy the generator first and replay it, so that both the chosen motif and
 * the number of bytes consumed can be predicted.
 */
#include "objectives/motifs.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "objectives/bytes_less.h"
#include "support/check_line.h"
#include "support/scratch_dir.h"

namespace {

using Inputs = Motifs::Inputs;
using test_support::ScratchDir;

// SaveToFile reports success on stdout, so that text is captured and dropped here. The file is
// read back before the scratch directory goes out of scope.
std::string Saved(const Motifs& motifs) {
  ScratchDir dir;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(motifs.SaveToFile(dir.Path("m.motifs")));
  testing::internal::GetCapturedStdout();
  return ScratchDir::Slurp(dir.Path("m.motifs"));
}

std::unique_ptr<Motifs> Load(const std::string& contents) {
  ScratchDir dir;
  return Motifs::LoadFromFile(dir.Make("m.motifs", contents));
}

// Gives n consecutive bytes beginning at from: Count(3, 10) is 10, 11, 12. The cast wraps values
// past 255.
Inputs Count(int n, int from = 0) {
  Inputs inputs;
  for (int i = 0; i < n; i++) inputs.push_back(static_cast<uint8_t>(from + i));
  return inputs;
}

// A motif's weight is the number of times its chunk was cut. 25 inputs give chunks of 10, 10 and
// 5, the short tail being kept, while 20 equal bytes give the same chunk twice and so one motif of
// weight 2.
TEST(MotifsTest, TheMovieIsCutIntoChunksOfTen) {
  const struct {
    const char* name;
    std::vector<Inputs> movies;
    std::string file;
  } kCases[] = {
      {"two and a half",
       {Count(25)},
       "1.000000 0 1 2 3 4 5 6 7 8 9\n"
       "1.000000 10 11 12 13 14 15 16 17 18 19\n"
       "1.000000 20 21 22 23 24\n"},
      {"one repeated", {Inputs(20, 128)}, "2.000000 128 128 128 128 128 128 128 128 128 128\n"},
      {"short", {Count(9)}, "1.000000 0 1 2 3 4 5 6 7 8\n"},
      {"nothing", {{}}, ""},
      {"twice, with a prefix before its extension",
       {Count(10), Count(3)},
       "1.000000 0 1 2\n1.000000 0 1 2 3 4 5 6 7 8 9\n"},
  };
  for (const auto& c : kCases) {
    Motifs motifs;
    // All movies of a case go into one set, but cutting starts afresh with each: 10 inputs and
    // then 3 give a separate motif of 3.
    for (const Inputs& movie : c.movies) motifs.AddInputs(movie);
    EXPECT_EQ(Saved(motifs), c.file) << c.name;
  }
}

TEST(MotifsTest, SaysWhatItWrote) {
  Motifs motifs;
  motifs.AddInputs(Count(12));
  ScratchDir dir;
  const std::string file = dir.Path("m.motifs");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(motifs.SaveToFile(file));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Wrote 2 motifs to " + file + ".\n");

  // On failure the reason goes to stderr and nothing is printed to stdout, so both streams are
  // captured.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(motifs.SaveToFile(dir.Path("none/m.motifs")));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not write " + dir.Path("none/m.motifs") + ": No such file or directory\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A weight without inputs, such as "7", is dropped like a blank line. Inputs are reduced to a
// byte, so 256 becomes 0 and -1 becomes 255. The second "1 2 3" line changes nothing: the first
// weight, 2.5, stays.
TEST(MotifsTest, ReadsWhatItWritesAndSkipsWhatSaysNothing) {
  const auto motifs = Load(
      "2.5 1 2 3\r\n"
      "\n"
      "  \t \n"
      "7\n"
      "0.125\t4 256 -1   \n"
      "9 1 2 3\n"
      "1 5");  // no line end: not read
  EXPECT_EQ(motifs->AllMotifs(), (std::vector<Inputs>{{1, 2, 3}, {4, 0, 255}}));
  EXPECT_EQ(Saved(*motifs), "2.500000 1 2 3\n0.125000 4 0 255\n");
  // Weights are saved with six decimals, which hold 2.5 and 0.125 exactly, so a second round trip
  // gives the same text.
  EXPECT_EQ(Saved(*Load(Saved(*motifs))), Saved(*motifs));
  // A missing file gives an empty set rather than a null pointer.
  EXPECT_EQ(Motifs::LoadFromFile("/no/such/file")->AllMotifs().size(), 0u);
}

TEST(MotifsDeathTest, ABadLineStopsWithTheFileAndLine) {
  const struct {
    const char* line;
    const char* message;
  } kCases[] = {
      {"one 1", "\"one\" is not a number"},
      {"1 2 x", "\"x\" is not a whole number"},
      {"-1 2", "weight -1 is not a finite number"},
      {"nan 2", "weight nan is not a finite number"},
  };
  ScratchDir dir;
  for (const auto& c : kCases) {
    const std::string file = dir.Make("bad.motifs", std::string(c.line) + "\n");
    // The expected text is a regular expression matched against the stderr of the dying child
    // process, so the loop itself goes on to the next case.
    EXPECT_DEATH(Motifs::LoadFromFile(file), file + ":1: .*" + c.message) << c.line;
  }
}

// Lookup goes by the whole sequence: Count(5) is a prefix of a stored motif, yet not a motif.
// Picking it must neither fail nor add it, which the total and the saved text confirm.
TEST(MotifsTest, WeightsPicksAndCheckpointsReachOnlyMotifs) {
  Motifs motifs;
  motifs.AddInputs(Count(20));
  EXPECT_EQ(motifs.GetWeightPtr(Count(5)), nullptr);
  EXPECT_FALSE(motifs.IsMotif(Count(5)));
  motifs.Pick(Count(5));
  ASSERT_NE(motifs.GetWeightPtr(Count(10, 10)), nullptr);
  EXPECT_TRUE(motifs.IsMotif(Count(10, 10)));
  *motifs.GetWeightPtr(Count(10, 10)) = 4.0;
  // Writing through the pointer changes the set itself: 1 for the untouched motif plus 4.
  EXPECT_EQ(motifs.GetTotalWeight(), 5.0);
  EXPECT_EQ(Saved(motifs),
            "1.000000 0 1 2 3 4 5 6 7 8 9\n4.000000 10 11 12 13 14 15 16 17 18 19\n");
}

// The uniform draw gives each motif a random 32-bit number and takes the motif with the smallest.
// Three motifs therefore use twelve bytes of the generator.
TEST(MotifsTest, UniformDrawsTakeFourBytesPerMotif) {
  Motifs motifs;
  motifs.AddInputs(Count(30));
  const std::vector<Inputs> all = motifs.AllMotifs();
  ArcFour rc("test");
  for (int round = 0; round < 20; round++) {
    ArcFour copy = rc;
    int smallest = 0;
    std::vector<uint32_t> draws;
    draws.reserve(3);
    for (int i = 0; i < 3; i++) draws.push_back(RandomUint32(&copy));
    for (int i = 1; i < 3; i++) {
      // The strict comparison lets the earlier motif win a tie.
      if (draws[i] < draws[smallest]) smallest = i;
    }
    EXPECT_EQ(*motifs.RandomMotifWith(&rc), all[smallest]);
    // Equal next bytes show that both generators have advanced equally far.
    EXPECT_EQ(rc.Byte(), copy.Byte());
  }
}

// With weights 0, 3 and 1 the expected shares are 0, 3/4 and 1/4. Over 4000 draws the standard
// deviation of a share is about 0.007, well inside the tolerance of 0.03.
TEST(MotifsTest, WeightedDrawsFollowTheWeights) {
  Motifs motifs;
  motifs.AddInputs(Count(30));
  *motifs.GetWeightPtr(Count(10)) = 0.0;
  *motifs.GetWeightPtr(Count(10, 10)) = 3.0;
  const std::vector<Inputs> all = motifs.AllMotifs();
  ArcFour rc("weights");
  std::map<Inputs, int, BytesLess> seen;
  for (int i = 0; i < 4000; i++) {
    ArcFour copy = rc;
    seen[*motifs.RandomWeightedMotifWith(&rc)]++;
    // A weighted draw takes four bytes however many motifs there are.
    copy.Discard(4);
    ASSERT_EQ(rc.Byte(), copy.Byte());
  }
  EXPECT_EQ(seen.count(all[0]), 0u);
  EXPECT_NEAR(seen[all[1]] / 4000.0, 0.75, 0.03);
  EXPECT_NEAR(seen[all[2]] / 4000.0, 0.25, 0.03);

  // With nothing to weigh, the first motif in order.
  Motifs weightless;
  weightless.AddInputs(Count(20));
  for (const Inputs& m : weightless.AllMotifs()) *weightless.GetWeightPtr(m) = 0.0;
  EXPECT_EQ(*weightless.RandomWeightedMotif(), Count(10));
}

// Only the keys of the excluded map matter. When they cover the whole set, or the set is empty,
// the result is null instead of a stop.
TEST(MotifsTest, DrawsOutsideAnExcludedSet) {
  Motifs motifs;
  motifs.AddInputs(Count(40));
  const std::vector<Inputs> all = motifs.AllMotifs();
  std::map<Inputs, std::string, BytesLess> excluded = {{all[1], "b"}, {all[3], "d"}};
  std::set<Inputs, BytesLess> seen;
  for (int i = 0; i < 200; i++) seen.insert(*motifs.RandomWeightedMotifNotIn(excluded));
  EXPECT_EQ(seen, (std::set<Inputs, BytesLess>{all[0], all[2]}));
  for (const Inputs& m : all) excluded[m] = "";
  EXPECT_EQ(motifs.RandomWeightedMotifNotIn(excluded), nullptr);
  EXPECT_EQ(Motifs().RandomWeightedMotifNotIn(excluded), nullptr);
}

// Sets loaded from the same text must give the same sequence of draws. The three kinds of draw are
// interleaved, so one that consumed a different amount of randomness would also upset those after
// it.
TEST(MotifsTest, SetsBuiltAlikeDrawAlike) {
  const std::string file = "1 1\n2 2\n3 3\n0.5 4\n";
  const auto a = Load(file);
  const auto b = Load(file);
  const std::map<Inputs, int, BytesLess> excluded = {{{2}, 0}};
  for (int i = 0; i < 50; i++) {
    EXPECT_EQ(*a->RandomMotif(), *b->RandomMotif());
    EXPECT_EQ(*a->RandomWeightedMotif(), *b->RandomWeightedMotif());
    EXPECT_EQ(*a->RandomWeightedMotifNotIn(excluded), *b->RandomWeightedMotifNotIn(excluded));
  }
}

// Unlike the draw with exclusions, these two treat an empty set as a caller's error and end the
// process.
TEST(MotifsDeathTest, AnEmptySetHasNothingToDraw) {
  Motifs motifs;
  EXPECT_DEATH(motifs.RandomMotif(), test_support::CheckLine("motifs.cc", "!motifs.empty()"));
  EXPECT_DEATH(motifs.RandomWeightedMotif(),
               test_support::CheckLine("motifs.cc", "!motifs.empty()"));
}

}  // namespace
