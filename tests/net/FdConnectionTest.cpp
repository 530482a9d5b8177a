// Frames written to a file descriptor decode back whole; a closed reader or
// peer is reported as a failed delivery, never as a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/EvReturnData.h"
#include "platform/net/FdConnection.h"
#include "platform/log/LogSink.h"

namespace {

// Both sends go through the same descriptor, so their frames lie back to back in the pipe and must
// decode in the order they were sent.
TEST(FdConnection, FramesReachTheDescriptor) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  CZuSocket socket(std::make_shared<mm::net::FdConnection>(fds[1]));
  ASSERT_TRUE(sendResponse(3, &socket, 1, "done", nullptr));
  EvReturnData reply(1046, 4, &socket, false, nullptr);
  const int32_t v = 8;
  ASSERT_TRUE(reply.send(4108, &v, 4));
  // The write end has to be closed before the loop below: read returns 0 only once no write end is
  // open, and with one left open it would wait forever after the last byte.
  close(fds[1]);
  std::string bytes;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  std::vector<mm::net::DecodedReply> replies;
  std::string error;
  ASSERT_TRUE(mm::net::decodeFrames(bytes, &replies, &error)) << error;
  ASSERT_EQ(2u, replies.size());
  EXPECT_EQ("done", replies[0].find(mm::net::kPlainTextElement)->text());
  EXPECT_EQ(1046u, replies[1].replyType);
  EXPECT_EQ(8, replies[1].find(4108)->i32());
}

TEST(FdConnection, ClosedReaderFailsTheSend) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  close(fds[0]);
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. Ignored,
  // it lets the write fail with EPIPE, which is the failure this test looks at. The earlier
  // handler is put back below.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  mm::log::Capture capture;
  CZuSocket socket(std::make_shared<mm::net::FdConnection>(fds[1]));
  EXPECT_FALSE(sendResponse(3, &socket, 1, "lost", nullptr));
  EXPECT_EQ(1, capture.count(mm::log::Level::Error, "FdConnection::writeFrame"));
  std::signal(SIGPIPE, previous);
  close(fds[1]);
}


// Unlike the pipe test, this one leaves the handling of SIGPIPE as it is, so the send itself must
// keep the signal from being raised.
TEST(FdConnection, ClosedPeerSocketFailsWithoutSignal) {
  int sv[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
  close(sv[1]);
  mm::log::Capture capture;
  CZuSocket socket(std::make_shared<mm::net::FdConnection>(sv[0]));
  EXPECT_FALSE(sendResponse(3, &socket, 1, "lost", nullptr));  // SIGPIPE would end the test binary
  close(sv[0]);
}

}  // namespace
