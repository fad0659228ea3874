/*
 * Checks WriteProto and ReadProto over real loopback connections: the bytes written, frames
 * refused, frames arriving in pieces, a peer that has gone and null arguments. In the tests with
 * tables each case gets its own Connection, so bytes left over by one cannot reach the next. A
 * test either sends everything and closes the client before it reads, or sends from a second
 * thread while it reads.
 */
#include "net/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "net/loopback.h"
#include "net/zerozuro.pb.h"
#include "support/check_line.h"

namespace {

using test_support::CheckLine;

using net_test::Connect;
using net_test::Connection;
using net_test::Hex;
using net_test::SendBytes;

class FramingTest : public net_test::SocketTest {};

// An answer whose body is `size` bytes long (size at least 2): one byte string field, whose tag
// and length take a few of those bytes.
TryImproveResponse AnswerOfSize(int size) {
  TryImproveResponse answer;
  std::string* inputs = answer.add_inputs();
  // The search starts at size - 2 because tag and length take at least one byte each. For 300, 298
  // bytes need a two-byte length and give 301, so 297 is taken. Some sizes cannot be met: 127
  // bytes give 129 and 128 give 131, so 130 ends in the failed expectation below.
  for (int content = size - 2; content > 0; content--) {
    inputs->assign(content, 'i');
    if (answer.ByteSizeLong() == static_cast<size_t>(size)) break;
  }
  EXPECT_EQ(answer.ByteSizeLong(), static_cast<size_t>(size));
  return answer;
}

TEST_F(FramingTest, WritesTheLengthBigEndianThenTheBody) {
  const struct {
    const char* name;
    TryImproveResponse answer;
    std::string prefix;
  } kCases[] = {
      {"nothing set is a bare prefix", TryImproveResponse(), "00 00 00 00"},
      {"300 bytes", AnswerOfSize(300), "00 00 01 2c"},
      {"70000 bytes", AnswerOfSize(70000), "00 01 11 70"},
  };
  for (const auto& c : kCases) {
    Connection connection;
    Connect(&connection);
    ASSERT_TRUE(WriteProto(connection.client, c.answer)) << c.name;
    connection.CloseClient();
    const std::string received = net_test::ReceiveUntilClosed(connection.server);
    // With fewer than four bytes the substr(4) below would throw.
    ASSERT_GE(received.size(), 4u) << c.name;
    EXPECT_EQ(Hex(received.substr(0, 4)), c.prefix) << c.name;
    EXPECT_EQ(received.substr(4), c.answer.SerializeAsString()) << c.name;
  }
}

// Frames that the reader must refuse, each followed by the peer closing the connection.
TEST_F(FramingTest, RefusesBrokenFramesWithOneLine) {
  // Strings holding zero bytes are given their length, as a plain literal would end at the first
  // one. The count in the expected lines is not what arrived: six bytes come in the 10-byte case
  // and the line still says 0.
  const struct {
    const char* name;
    std::string sent;
    std::string line;
  } kCases[] = {
      {"nothing", "", "ReadProto: Failed to read length (got 0), err 0.\n"},
      {"half a length", std::string("\0\0", 2),
       "ReadProto: Failed to read length (got 0), err 0.\n"},
      {"length of 10 and 6 bytes", std::string("\0\0\0\x0a", 4) + "123456",
       "ReadProto: Failed to read 10 bytes (got 0), err 0\n"},
      {"one past the limit", std::string("\x40\0\0\x01", 4),
       "Peer sent header with len too big.\n"},
      {"largest length", "\xff\xff\xff\xff", "Peer sent header with len too big.\n"},
      {"the limit itself is a length to read", std::string("\x40\0\0\0", 4) + "abc",
       "ReadProto: Failed to read 1073741824 bytes (got 0), err 0\n"},
      {"a body that does not parse", std::string("\0\0\0\x03", 4) + "\x12\x05\x61",
       "ReadProto: Failed parse proto.\n"},
  };
  for (const auto& c : kCases) {
    Connection connection;
    Connect(&connection);
    SendBytes(connection.client, c.sent);
    // Closing first gives the reader an end to find; otherwise a short frame would keep it waiting
    // until the watchdog.
    connection.CloseClient();
    HelperRequest request;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadProto(connection.server, &request)) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
  }
}

HelperRequest Request(int state_bytes, int futures) {
  HelperRequest request;
  ZestrelRequest* zestrel = request.mutable_zestrel();
  std::string state(state_bytes, '\0');
  // Seven is odd, so the pattern repeats only after 256 bytes and a lost piece shows.
  for (int i = 0; i < state_bytes; i++) state[i] = static_cast<char>(i * 7);
  zestrel->set_current_state(state);
  zestrel->set_next("\x01\x02\x80");
  for (int i = 0; i < futures; i++) zestrel->add_futures()->set_inputs(std::string(50 + i, 'R'));
  return request;
}

// TCP may split a frame anywhere, the length prefix included.
TEST_F(FramingTest, ReadsFramesThatArriveInPieces) {
  const struct {
    const char* name;
    HelperRequest request;
    int piece;
  } kCases[] = {
      {"empty request one byte at a time", HelperRequest(), 1},
      {"small request one byte at a time", Request(40, 2), 1},
      {"prefix split in the middle", Request(40, 2), 2},
      {"large request in odd pieces", Request(60000, 40), 4099},
  };
  for (const auto& c : kCases) {
    Connection connection;
    Connect(&connection);
    // ReadProto waits on this thread, so another must send. The large frame is 62957 bytes and
    // goes out in 16 pieces.
    std::thread writer =
        net_test::SendInPieces(connection.client, net_test::Frame(c.request), c.piece);
    HelperRequest received;
    // Not an ASSERT: returning before the join would destroy a joinable std::thread, which ends
    // the process.
    EXPECT_TRUE(ReadProto(connection.server, &received)) << c.name;
    writer.join();
    EXPECT_EQ(received.SerializeAsString(), c.request.SerializeAsString()) << c.name;
  }
}

TEST_F(FramingTest, WriteToAPeerThatLeftFailsInsteadOfEndingTheProcess) {
  // The fixture puts SIGPIPE back to its default, which would end the process at a write to the
  // closed peer.
  IgnoreBrokenPipes();
  Connection connection;
  Connect(&connection);
  SDLNet_TCP_Close(connection.server);
  // Cleared so that the destructor does not close it again.
  connection.server = nullptr;
  // Large enough that no buffer takes it before the peer's reset arrives.
  const TryImproveResponse answer = AnswerOfSize(16 << 20);
  testing::internal::CaptureStderr();
  bool ok = true;
  for (int i = 0; i < 3 && ok; i++) ok = WriteProto(connection.client, answer);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ok);
}

// A missing socket or message is the caller's fault, and the process stops with the check's own
// text.
class FramingDeathTest : public net_test::SocketTest {};

TEST_F(FramingDeathTest, NullSocketOrMessageStops) {
  HelperRequest request;
  EXPECT_DEATH(WriteProto(nullptr, request), CheckLine("framing.h", "sock != NULL"));
  EXPECT_DEATH(ReadProto(nullptr, &request), CheckLine("framing.h", "sock != NULL"));
  Connection connection;
  Connect(&connection);
  // The live connection passes the socket check, so the message check is the one that stops.
  EXPECT_DEATH(ReadProto(connection.server, static_cast<HelperRequest*>(nullptr)),
               CheckLine("framing.h", "t != NULL"));
}

}  // namespace
