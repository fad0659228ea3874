/*
 * Pins the wire format of the helper's messages by comparing serialised bytes with hexadecimal
 * text written out by hand, then feeds in bytes that another writer might send. Bytes and Wire
 * turn that text into input and expectations, and Hex turns results back into text, so a failure
 * shows readable bytes. In the expected text a tag byte is the field number times 8 plus the wire
 * type: 29 is field 5 holding an eight-byte value.
 */
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>

#include "net/loopback.h"
#include "net/zerozuro.pb.h"

namespace {

using net_test::Hex;

// The bytes of hexadecimal pairs separated by spaces.
std::string Bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string bytes;
  // Extracting into a char would take single characters, making "0a" two values; a number takes
  // the whole pair.
  unsigned value;
  while (in >> std::hex >> value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

// Little-endian doubles as they appear on the wire.
constexpr char k1_5[] = "00 00 00 00 00 00 f8 3f";
// The sign bit and an exponent of 1024 (1 plus the bias of 1023) give c0 00 as the top two bytes,
// which come last here.
constexpr char kMinus2[] = "00 00 00 00 00 00 00 c0";
// 0.25 is 2 to the power -2, so its exponent is 1021, or 3fd.
constexpr char k0_25[] = "00 00 00 00 00 00 d0 3f";

// Pieces of hexadecimal text joined by spaces.
std::string Wire(std::initializer_list<const char*> pieces) {
  std::string hex;
  for (const char* piece : pieces) hex.append(hex.empty() ? "" : " ").append(piece);
  return hex;
}

TEST(MessagesTest, SerialiseToTheAgreedBytes) {
  const struct {
    const char* name;
    std::function<std::string()> serialise;
    std::string expected;
  } kCases[] = {
      {"request with nothing set", [] { return HelperRequest().SerializeAsString(); }, ""},
      {"answer with nothing set", [] { return ZestrelResponse().SerializeAsString(); }, ""},
      {"future with empty inputs set",
       [] {
         // Setting the field is enough to have it written, even when empty: 22 is field 4 with a
         // length, and 00 is that length.
         FutureProto future;
         future.set_inputs("");
         return future.SerializeAsString();
       },
       "22 00"},
      {"future with inputs unset", [] { return FutureProto().SerializeAsString(); }, ""},
      {"scores of the futures are written one by one, not packed",
       [] {
         // Tag 29 comes before each value. A packed list would have a single 2a, a byte count of
         // 16 and both values; the parsing test below covers that form.
         ZestrelResponse response;
         response.add_futurescores(1.5);
         response.add_futurescores(-2.0);
         return response.SerializeAsString();
       },
       Wire({"29", k1_5, "29", kMinus2})},
      {"fields go in number order whatever order they were set in",
       [] {
         // The setters run from field 4 down to field 1, yet the tags come out as 09, 11, 19, 21.
         ZestrelResponse response;
         response.set_futures_score(0.25);
         response.set_worst_future_score(-2.0);
         response.set_best_future_score(-2.0);
         response.set_immediate_score(1.5);
         return response.SerializeAsString();
       },
       Wire({"09", k1_5, "11", kMinus2, "19", kMinus2, "21", k0_25})},
      {"evaluation request",
       [] {
         // The outer length 0e is 14: 3 bytes of state, 4 of next, 5 for the first future and 2
         // for the second. The second future has nothing set but still keeps its place in the list
         // as 1a 00.
         HelperRequest request;
         ZestrelRequest* zestrel = request.mutable_zestrel();
         zestrel->set_current_state("S");
         zestrel->set_next("ab");
         zestrel->add_futures()->set_inputs("c");
         zestrel->add_futures();
         return request.SerializeAsString();
       },
       "0a 0e 0a 01 53 12 02 61 62 1a 03 22 01 63 1a 00"},
      {"improvement request",
       [] {
         // The body is 1b, or 27 bytes: three strings of 3, a double of 9, then 2, 3, 2 and 2.
         // CHOP appears as 28 03, so renumbering the approaches would change these bytes.
         TryImproveRequest prepared;
         prepared.set_start_state("A");
         prepared.set_improveme("B");
         prepared.set_end_state("C");
         prepared.set_end_integral(0.25);
         prepared.set_approach(TryImproveRequest::CHOP);
         prepared.set_seed("s");
         prepared.set_iters(3);
         prepared.set_maxbest(2);
         HelperRequest request;
         request.mutable_tryimprove()->MergeFrom(prepared);
         return request.SerializeAsString();
       },
       Wire({"12 1b 0a 01 41 12 01 42 1a 01 43 21", k0_25, "28 03 32 01 73 38 03 40 02"})},
      {"improvement answer",
       [] {
         TryImproveResponse response;
         response.add_inputs(std::string("x"));
         // An empty entry in a repeated field is still written, as 0a 00, so the number of entries
         // survives.
         response.add_inputs(std::string());
         response.add_score(0.25);
         response.set_iters_tried(5);
         response.set_iters_better(7);
         return response.SerializeAsString();
       },
       Wire({"0a 01 78 0a 00 11", k0_25, "18 05 20 07"})},
  };
  for (const auto& c : kCases) EXPECT_EQ(Hex(c.serialise()), c.expected) << c.name;
}

TEST(MessagesTest, ParseWhatOtherWritersMaySend) {
  const struct {
    const char* name;
    std::string bytes;
    bool parses;
    std::function<void(const google::protobuf::Message&)> check;
  } kCases[] = {
      {"packed scores read as the plain list", Wire({"2a 10", k1_5, kMinus2}), true,
       [](const google::protobuf::Message& m) {
         const auto& response = dynamic_cast<const ZestrelResponse&>(m);
         // An ASSERT here leaves only the lambda, before the indexing below could go past the end.
         ASSERT_EQ(response.futurescores_size(), 2);
         EXPECT_EQ(response.futurescores(0), 1.5);
         EXPECT_EQ(response.futurescores(1), -2.0);
       }},
      {"a number that arrives twice keeps the last", Wire({"09", k1_5, "09", k0_25}), true,
       [](const google::protobuf::Message& m) {
         EXPECT_EQ(dynamic_cast<const ZestrelResponse&>(m).immediate_score(), 0.25);
       }},
      {"unknown field is kept and written again", "48 01 18 05", true,
       [](const google::protobuf::Message& m) {
         // 48 01 is field 9, which the message does not know. 18 05 is field 3 as a varint,
         // although that field is a double with tag 19, so it is kept as unknown too and the
         // number stays 0.
         EXPECT_EQ(dynamic_cast<const ZestrelResponse&>(m).worst_future_score(), 0.0);
         EXPECT_EQ(Hex(m.SerializeAsString()), "48 01 18 05");
       }},
      {"a truncated field fails", "12 05 61", false, nullptr},
      {"a malformed tag fails", "ff ff ff ff ff", false, nullptr},
      {"a stray end-group marker fails", "0c", false, nullptr},
  };
  for (const auto& c : kCases) {
    // Of the failing inputs, 12 05 61 promises five bytes and holds one, five ff bytes never
    // finish a tag, and 0c closes a group that was not opened.
    const std::string bytes = Bytes(c.bytes);
    ZestrelResponse response;
    EXPECT_EQ(response.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())), c.parses)
        << c.name;
    // The failing cases pass nullptr, which leaves the std::function empty; calling it would
    // throw.
    if (c.check) c.check(response);
  }
}

TEST(MessagesTest, ApproachOutOfRangeStaysUnsetAndIsKept) {
  const std::string bytes = Bytes("28 07");
  TryImproveRequest request;
  ASSERT_TRUE(request.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
  // 28 07 gives field 5 the value 7, which names no approach. The getter then returns the default,
  // RANDOM, so only has_approach tells this from a request that asked for RANDOM.
  EXPECT_FALSE(request.has_approach());
  EXPECT_EQ(request.approach(), TryImproveRequest::RANDOM);
  EXPECT_EQ(Hex(request.SerializeAsString()), "28 07");
}

TEST(MessagesTest, ApproachNamesComeFromTheSchema) {
  const char* const kNames[] = {"RANDOM", "OPPOSITES", "ABLATION", "CHOP"};
  const google::protobuf::EnumDescriptor* approach = TryImproveRequest_Approach_descriptor();
  EXPECT_EQ(approach->full_name(), "TryImproveRequest.Approach");
  // The names stand in the order of their numbers, 0 to 3. A new approach needs a new name, a
  // higher bound here and a new first invalid number below.
  for (int value = 0; value < 4; value++) {
    EXPECT_TRUE(TryImproveRequest_Approach_IsValid(value));
    EXPECT_EQ(approach->FindValueByNumber(value)->name(), kNames[value]);
  }
  EXPECT_FALSE(TryImproveRequest_Approach_IsValid(4));
  EXPECT_FALSE(TryImproveRequest_Approach_IsValid(-1));
}

}  // namespace
