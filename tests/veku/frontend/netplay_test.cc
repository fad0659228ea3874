/*
 * Runs the client side of netplay against the test driver's network, which is plain memory. A test
 * queues server bytes in incoming, runs one frame's update, then checks the pads that came back,
 * the bytes in sent, the message and the close count. The helpers below build the server's
 * packets, so a queue reads in arrival order. The driver's state is global, so tables that run
 * several sessions reset the driver and start netplay again for each case.
 */
#include "veku/frontend/netplay.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "veku/cheats/cheat.h"
#include "veku/frontend/game.h"

namespace {

using Bytes = std::vector<uint8>;

// Lowest byte first, as lengths travel in both directions: 3000 is 0x0BB8 and becomes B8 0B 00 00.
Bytes Little32(uint32 v) {
  return {static_cast<uint8>(v), static_cast<uint8>(v >> 8), static_cast<uint8>(v >> 16),
          static_cast<uint8>(v >> 24)};
}

// A server packet: four data bytes and a command byte.
Bytes Packet(uint32 data, uint8 command) {
  Bytes p = Little32(data);
  p.push_back(command);
  return p;
}

// The packet that ends an exchange: its four data bytes are the agreed pads and its command byte
// is 0. Until it arrives the update keeps reading.
Bytes Pads(uint8 a, uint8 b, uint8 c, uint8 d) { return {a, b, c, d, 0}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// compressBound gives the worst-case size, so compress has room for any text. The size variable
// goes in as the capacity and comes back as the length used, to which the buffer is then cut.
Bytes Deflate(const std::string& text) {
  Bytes out(compressBound(text.size()));
  uLongf size = out.size();
  compress(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  out.resize(size);
  return out;
}

// A cheat block as the server sends it: the text's length, then its zlib stream.
Bytes CheatBlock(const std::string& text) { return Cat({Little32(text.size()), Deflate(text)}); }

// The lambda captures nothing and gets the vector through the data pointer instead. Returning 1
// lets the listing go on to the next cheat.
std::vector<std::string> CheatNames() {
  std::vector<std::string> names;
  VEKUI_ListCheats(
      [](char* name, uint32, uint8, int, int, int, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 1;
      },
      &names);
  return names;
}

constexpr const char* kLost = "Network error/connection lost!";

class NetplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    std::filesystem::create_directories(dir_.Path("cheats"));
  }
  void TearDown() override {
    // Most tests end with netplay still on, so the flag is cleared by hand. The cheat list is
    // emptied as well, or a server's cheats would show up in the next test's list.
    VEKUnetplay = 0;
    VEKU_FlushGameCheats(nullptr, 1);
    GameTest::TearDown();
  }
  // Runs one frame's update on the given pads.
  std::array<uint8, 4> Update(std::array<uint8, 4> joy) {
    // The update overwrites the pads in place. The array is a copy, so a failed update can be
    // recognised by getting the same values back.
    NetplayUpdate(joy.data());
    return joy;
  }
};

TEST_F(NetplayTest, StartRefusesImpossibleSettings) {
  // The local player count must be 1 to 4 and the divisor at least 1. The value returned is also
  // what the netplay flag must hold afterwards, so the flag is cleared before each case to keep an
  // earlier success from showing through.
  const struct {
    int local, divisor, result;
  } kCases[] = {{0, 1, 0}, {5, 1, 0}, {1, 0, 0}, {2, -3, 0}, {4, 3, 1}, {1, 1, 1}};
  for (const auto& c : kCases) {
    VEKUnetplay = 0;
    EXPECT_EQ(VEKUI_NetplayStart(c.local, c.divisor), c.result) << c.local << "/" << c.divisor;
    EXPECT_EQ(VEKUnetplay, c.result);
  }
}

TEST_F(NetplayTest, ExchangeSendsTheLocalPadsAndTakesTheServers) {
  // One byte goes out per local player. Only the first is masked, since only there would $FF be
  // read as a mark: with two players holding $FF the bytes sent are 0F FF.
  const struct {
    int local;
    std::array<uint8, 4> joy;
    Bytes sent;
  } kCases[] = {
      {1, {0x01, 0x02, 0x03, 0x04}, {0x01}},
      {1, {0xFF, 0x02, 0x03, 0x04}, {0x0F}},  // $FF would announce a command
      {2, {0xFF, 0xFF, 0x00, 0x00}, {0x0F, 0xFF}},
      {4, {0x10, 0x20, 0x30, 0x40}, {0x10, 0x20, 0x30, 0x40}},
  };
  for (const auto& c : kCases) {
    test_driver::Reset();
    ASSERT_EQ(VEKUI_NetplayStart(c.local, 1), 1);
    // The 0x81 packet has no payload. The update must get past it and still take the pads, using
    // up all ten bytes.
    test_driver::network.incoming = Cat({Packet(0, 0x81), Pads(9, 8, 7, 6)});
    EXPECT_EQ(Update(c.joy), (std::array<uint8, 4>{9, 8, 7, 6}));
    EXPECT_EQ(test_driver::network.sent, c.sent);
    EXPECT_TRUE(test_driver::network.incoming.empty());
  }
}

TEST_F(NetplayTest, TextAndCheatFilesArriveBeforeThePads) {
  ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
  VEKUI_AddCheat("old", 0x0300, 1, -1, 0);
  const Bytes block = CheatBlock("0300:01:Lives\n0301:63:Time\n");
  // For text and cheat files the packet's data is the length of what follows. A length of zero is
  // still delivered, as an empty text. The cheats in the block replace "old" instead of joining
  // it.
  test_driver::network.incoming = Cat({Packet(5, 0x90),
                                       {'h', 'e', 'l', 'l', 'o'},
                                       Packet(block.size(), 0x82),
                                       block,
                                       Packet(0, 0x90),
                                       Pads(1, 0, 0, 0)});
  EXPECT_EQ(Update({}), (std::array<uint8, 4>{1, 0, 0, 0}));
  EXPECT_EQ(test_driver::network.texts, (std::vector<std::string>{"hello", ""}));
  EXPECT_EQ(CheatNames(), (std::vector<std::string>{"Lives", "Time"}));
  EXPECT_EQ(test_driver::network.closes, 0);
}

TEST_F(NetplayTest, BadServerBytesAreANetworkErrorThatKeepsTheCheats) {
  const Bytes good = CheatBlock("0300:01:New\n");
  Bytes garbled = good;
  // Bytes 0-3 are the text's length and 4-5 the zlib header, so byte 6 is the first of the
  // compressed data.
  garbled[6] ^= 0x5A;
  Bytes overlong = good;  // claims more text than the stream holds
  // The text is 12 bytes long, so the block now claims 22 while its stream still inflates to 12.
  overlong[0] += 10;
  const struct {
    const char* what;
    // Where a pads packet follows the bad block, the update would succeed if the block were
    // accepted, so the error has to come from the block and not from running out of bytes.
    Bytes incoming;
  } kCases[] = {
      {"nothing at all", {}},
      {"a cut packet", {1, 2, 3}},
      {"no final packet", Packet(0, 0x81)},
      {"text too long", Cat({Packet(100001, 0x90), Bytes(200, 'x')})},
      {"text cut short", Cat({Packet(10, 0x90), {'a', 'b'}})},
      {"cheat block too long", Packet(500001, 0x82)},
      {"cheat text too long", Cat({Packet(8, 0x82), Little32(500001), {0, 0, 0, 0}})},
      {"cheat block without its length", Cat({Packet(2, 0x82), {0, 0}, Pads(0, 0, 0, 0)})},
      {"cheat block cut short",
       Cat({Packet(good.size(), 0x82), Bytes(good.begin(), good.end() - 3)})},
      {"garbled cheat stream", Cat({Packet(garbled.size(), 0x82), garbled, Pads(0, 0, 0, 0)})},
      {"cheat length that lies", Cat({Packet(overlong.size(), 0x82), overlong, Pads(0, 0, 0, 0)})},
  };
  for (const auto& c : kCases) {
    test_driver::Reset();
    VEKU_FlushGameCheats(nullptr, 1);
    ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
    // Added after the start, so it stands for the cheats in use when the bad bytes arrive. It must
    // survive alone, with nothing of the block taken over.
    VEKUI_AddCheat("kept", 0x0300, 1, -1, 0);
    ResetMessage();
    test_driver::network.incoming = c.incoming;
    EXPECT_EQ(Update({5, 6, 7, 8}), (std::array<uint8, 4>{5, 6, 7, 8})) << c.what;
    EXPECT_EQ(Message(), kLost) << c.what;
    EXPECT_EQ(test_driver::network.closes, 1) << c.what;
    EXPECT_EQ(CheatNames(), (std::vector<std::string>{"kept"})) << c.what;
  }
}

TEST_F(NetplayTest, FailedSendEndsTheUpdate) {
  ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
  // Makes the driver's send fail. The update must then give up before it reads, leaving the five
  // queued bytes in place.
  test_driver::network.send_result = 0;
  test_driver::network.incoming = Pads(1, 2, 3, 4);
  EXPECT_EQ(Update({5, 6, 7, 8}), (std::array<uint8, 4>{5, 6, 7, 8}));
  EXPECT_EQ(Message(), kLost);
  EXPECT_EQ(test_driver::network.incoming.size(), 5u);  // nothing was read
}

TEST_F(NetplayTest, DivisorSpacesTheExchangesOut) {
  // With a divisor of 2, frames one and three exchange pads and frame two does not. The local 8 of
  // frame two is therefore neither sent nor used, and sent holds only 7 and 9.
  ASSERT_EQ(VEKUI_NetplayStart(1, 2), 1);
  test_driver::network.incoming = Cat({Pads(1, 1, 1, 1), Pads(2, 2, 2, 2)});
  EXPECT_EQ(Update({7, 0, 0, 0}), (std::array<uint8, 4>{1, 1, 1, 1}));
  // Between exchanges nothing is sent and every player keeps the agreed pads.
  EXPECT_EQ(Update({8, 0, 0, 0}), (std::array<uint8, 4>{1, 1, 1, 1}));
  EXPECT_EQ(Update({9, 0, 0, 0}), (std::array<uint8, 4>{2, 2, 2, 2}));
  EXPECT_EQ(test_driver::network.sent, (Bytes{7, 9}));
}

TEST_F(NetplayTest, CommandHeadersAndText) {
  // A command starts with as many bytes as a pad send, $FF first, then the length in four bytes
  // and the command byte. The header is thus 6 bytes for one player and 8 for three.
  const struct {
    int local;
    Bytes header;
  } kCases[] = {
      {1, {0xFF, 5, 0, 0, 0, 0x90}},
      {3, {0xFF, 0, 0, 5, 0, 0, 0, 0x90}},  // the bytes after the mark are zero
  };
  for (const auto& c : kCases) {
    test_driver::Reset();
    ASSERT_EQ(VEKUI_NetplayStart(c.local, 1), 1);
    VEKUI_NetplayText(reinterpret_cast<uint8*>(const_cast<char*>("howdy")));
    EXPECT_EQ(test_driver::network.sent, Cat({c.header, {'h', 'o', 'w', 'd', 'y'}}));
  }
  test_driver::Reset();
  test_driver::network.send_result = 0;
  EXPECT_EQ(VEKUNET_SendCommand(2, 0), 0);
  EXPECT_EQ(Message(), kLost);
}

TEST_F(NetplayTest, FilesGoAsTheirLengthAndAZlibStream) {
  ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
  const std::string text(3000, 'z');
  std::string path = dir_.Make("upload.cht", text);
  ASSERT_EQ(VEKUNET_SendFile(0x82, path.data()), 1);
  const Bytes& sent = test_driver::network.sent;
  ASSERT_GT(sent.size(), 10u);
  EXPECT_EQ(sent[0], 0xFF);
  EXPECT_EQ(sent[5], 0x82);
  // The payload counts the four length bytes and the zlib stream. The top byte is widened before
  // its shift because 0x80 or more shifted by 24 does not fit an int.
  const uint32 payload = sent[1] | (sent[2] << 8) | (sent[3] << 16) | (uint32{sent[4]} << 24);
  ASSERT_EQ(sent.size(), 6 + payload);
  EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 10), Little32(3000));
  std::string back(3000, '\0');
  uLongf size = back.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(back.data()), &size, sent.data() + 10, sent.size() - 10),
      Z_OK);
  EXPECT_EQ(back, text);

  // Emptied so that the last check proves neither failing call sent even a header.
  test_driver::network.sent.clear();
  std::string missing = dir_.Path("missing.cht");
  EXPECT_EQ(VEKUNET_SendFile(0x82, missing.data()), 0);
  std::string directory = dir_.Path("");
  EXPECT_EQ(VEKUNET_SendFile(0x82, directory.data()), 0);  // no size to announce
  EXPECT_TRUE(test_driver::network.sent.empty());
}

TEST_F(NetplayTest, StopRestoresTheGamesOwnCheats) {
  // Stopping with no session only prints this line. The game has no cheats of its own, so after
  // the real stop an empty list is the restored one.
  testing::internal::CaptureStdout();
  VEKUI_NetplayStop();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Check your code!\n");
  ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
  VEKUI_AddCheat("from the server", 0x0300, 1, -1, 0);
  testing::internal::CaptureStdout();
  VEKUI_NetplayStop();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(VEKUnetplay, 0);
  EXPECT_TRUE(CheatNames().empty());
}

}  // namespace
