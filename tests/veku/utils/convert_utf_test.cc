#include "veku/utils/convert_utf.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

// Runs one converter over a whole source into a target of the given room and reports the
// result, the units written and how far the source got.
template <typename From, typename To>
struct Run {
  ConversionResult result;
  std::vector<To> out;
  size_t consumed;
};

template <typename From, typename To>
Run<From, To> Convert(ConversionResult (*convert)(const From**, const From*, To**, To*,
                                                  ConversionFlags),
                      const std::vector<From>& in, size_t room,
                      ConversionFlags flags = kStrictConversion) {
  std::vector<To> out(room + 1, 0);
  const From* source = in.data();
  To* target = out.data();
  const ConversionResult result =
      convert(&source, in.data() + in.size(), &target, out.data() + room, flags);
  out.resize(target - out.data());
  return {result, out, static_cast<size_t>(source - in.data())};
}

using U8 = std::vector<UTF8>;
using U16 = std::vector<UTF16>;
using U32 = std::vector<UTF32>;

TEST(ConvertUtfTest, EuroSignBetweenAllForms) {
  const U8 utf8 = {0xE2, 0x82, 0xAC};
  auto to16 = Convert(ConvertUTF8toUTF16, utf8, 4);
  EXPECT_EQ(to16.result, kConversionOk);
  EXPECT_EQ(to16.out, (U16{0x20AC}));
  auto back8 = Convert(ConvertUTF16toUTF8, to16.out, 4);
  EXPECT_EQ(back8.result, kConversionOk);
  EXPECT_EQ(back8.out, utf8);
  auto to32 = Convert(ConvertUTF8toUTF32, utf8, 4);
  EXPECT_EQ(to32.out, (U32{0x20AC}));
  EXPECT_EQ(Convert(ConvertUTF32toUTF8, to32.out, 4).out, utf8);
  EXPECT_EQ(Convert(ConvertUTF32toUTF16, to32.out, 4).out, (U16{0x20AC}));
  EXPECT_EQ(Convert(ConvertUTF16toUTF32, U16{0x20AC}, 4).out, (U32{0x20AC}));
}

TEST(ConvertUtfTest, SupplementaryPlaneUsesPairsAndFourBytes) {
  const U32 smile = {0x1F600, 'a'};
  EXPECT_EQ(Convert(ConvertUTF32toUTF16, smile, 8).out, (U16{0xD83D, 0xDE00, 'a'}));
  EXPECT_EQ(Convert(ConvertUTF16toUTF32, U16{0xD83D, 0xDE00, 'a'}, 8).out, smile);
  EXPECT_EQ(Convert(ConvertUTF32toUTF8, smile, 8).out, (U8{0xF0, 0x9F, 0x98, 0x80, 'a'}));
  EXPECT_EQ(Convert(ConvertUTF8toUTF32, U8{0xF4, 0x8F, 0xBF, 0xBF}, 2).out, (U32{0x10FFFF}));
}

TEST(ConvertUtfTest, StopsAtTheCharacterThatStopsIt) {
  // A lone high surrogate as the last unit: the source ends inside a character.
  auto cut16 = Convert(ConvertUTF16toUTF8, U16{'a', 0xD83D}, 8);
  EXPECT_EQ(cut16.result, kSourceExhausted);
  EXPECT_EQ(cut16.consumed, 1u);
  EXPECT_EQ(Convert(ConvertUTF16toUTF32, U16{0xD83D}, 8).result, kSourceExhausted);

  // Room for one unit only, and the character needs two.
  auto full = Convert(ConvertUTF32toUTF16, U32{'a', 0x1F600}, 2);
  EXPECT_EQ(full.result, kTargetExhausted);
  EXPECT_EQ(full.consumed, 1u);
  EXPECT_EQ(full.out, (U16{'a'}));
  auto full8 = Convert(ConvertUTF8toUTF16, U8{0xF0, 0x9F, 0x98, 0x80}, 1);
  EXPECT_EQ(full8.result, kTargetExhausted);
  EXPECT_EQ(full8.consumed, 0u);
  EXPECT_EQ(Convert(ConvertUTF16toUTF8, U16{0x20AC}, 2).result, kTargetExhausted);

  // A UTF-8 sequence cut off by the end of the source.
  auto cut8 = Convert(ConvertUTF8toUTF32, U8{'a', 0xE2, 0x82}, 8);
  EXPECT_EQ(cut8.result, kSourceExhausted);
  EXPECT_EQ(cut8.consumed, 1u);
}

TEST(ConvertUtfTest, IllegalUtf8) {
  const U8 kIllegal[] = {
      {0xC0, 0x80},                    // overlong zero
      {0xE0, 0x80, 0xAF},              // overlong three-byte form
      {0xED, 0xA0, 0x80},              // a surrogate
      {0xF4, 0x90, 0x80, 0x80},        // above 0x10FFFF
      {0x80},                          // a continuation byte first
      {0xF8, 0x88, 0x80, 0x80, 0x80},  // five bytes
  };
  for (const U8& in : kIllegal) {
    for (ConversionFlags flags : {kStrictConversion, kLenientConversion}) {
      auto to16 = Convert(ConvertUTF8toUTF16, in, 4, flags);
      EXPECT_EQ(to16.result, kSourceIllegal) << int{in[0]};
      EXPECT_EQ(to16.consumed, 0u);
      EXPECT_EQ(Convert(ConvertUTF8toUTF32, in, 4, flags).result, kSourceIllegal) << int{in[0]};
    }
    EXPECT_FALSE(isLegalUTF8Sequence(in.data(), in.data() + in.size())) << int{in[0]};
  }
  const U8 euro = {0xE2, 0x82, 0xAC};
  EXPECT_TRUE(isLegalUTF8Sequence(euro.data(), euro.data() + 3));
  EXPECT_FALSE(isLegalUTF8Sequence(euro.data(), euro.data() + 2));
  EXPECT_FALSE(isLegalUTF8Sequence(euro.data(), euro.data()));
}

TEST(ConvertUtfTest, SurrogatesAndValuesBeyondTheCodeSpace) {
  struct Case {
    const char* name;
    ConversionResult strict_result;
    size_t strict_written;
    ConversionResult lenient_result;
    std::vector<uint32> lenient_out;
    std::function<std::pair<ConversionResult, std::vector<uint32>>(ConversionFlags)> run;
  };
  auto widen = [](const auto& v) { return std::vector<uint32>(v.begin(), v.end()); };
  const Case kCases[] = {
      {"32 to 16, surrogate",
       kSourceIllegal,
       1,
       kConversionOk,
       {'a', 0xFFFD, 'b'},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF32toUTF16, U32{'a', 0xDC00, 'b'}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
      {"32 to 16, beyond 0x10FFFF goes on when strict",
       kSourceIllegal,
       2,
       kConversionOk,
       {'a', 0xFFFD, 'b'},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF32toUTF16, U32{'a', 0x110000, 'b'}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
      {"32 to 8, surrogate kept when lenient",
       kSourceIllegal,
       0,
       kConversionOk,
       {0xED, 0xB0, 0x80},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF32toUTF8, U32{0xDC00}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
      {"32 to 8, beyond 0x10FFFF is U+FFFD",
       kSourceIllegal,
       4,
       kSourceIllegal,
       {0xEF, 0xBF, 0xBD, 'b'},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF32toUTF8, U32{0x110000, 'b'}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
      {"16 to 32, unpaired low surrogate",
       kSourceIllegal,
       1,
       kConversionOk,
       {'a', 0xDC00},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF16toUTF32, U16{'a', 0xDC00}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
      {"16 to 8, high surrogate without its pair",
       kSourceIllegal,
       0,
       kConversionOk,
       {0xED, 0xA0, 0xBD, 'a'},
       [&](ConversionFlags f) {
         auto r = Convert(ConvertUTF16toUTF8, U16{0xD83D, 'a'}, 8, f);
         return std::pair(r.result, widen(r.out));
       }},
  };
  for (const Case& c : kCases) {
    auto [strict_result, strict_out] = c.run(kStrictConversion);
    EXPECT_EQ(strict_result, c.strict_result) << c.name;
    EXPECT_EQ(strict_out.size(), c.strict_written) << c.name;
    auto [lenient_result, lenient_out] = c.run(kLenientConversion);
    EXPECT_EQ(lenient_result, c.lenient_result) << c.name;
    EXPECT_EQ(lenient_out, c.lenient_out) << c.name;
  }
}

}  // namespace
