// What the walk of the media agent control request records from its
// elements, read from the request state after the walk: rename records
// shared by pairs of elements, the index cache path's trailing slash,
// elements shorter than their width, and the share credentials opened with
// the session's key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"
#include "platform/security/KVPassword.h"
#include "support/TestSession.h"

namespace {

using mm::mediaagentcontrol::RequestState;
using mm::test::TestDb;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

// Walks ELEMENTS sent by USER and gives the state the walk left.
RequestState walk(const std::vector<Element>& elements, int user = kOperator) {
  EvMediaMgr mgr;
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  mm::test::setRequestUser(*info, user);
  info->secureSocket = &mm::test::testSession();
  mm::test::request(elements)(*info);
  EvMediaMgr::RequestScope scope(mgr, *info);
  mm::mediaagentcontrol::Request request(mgr, info.get());
  request.run();
  return request.state();
}

// PASSWORD in the consoles' transfer form: a big-endian count of bytes,
// then each byte b as 00 b 00 00.
std::string transferForm(const std::string& password) {
  const unsigned int count = static_cast<unsigned int>(password.size() * 4);
  std::string form{static_cast<char>(count >> 24), static_cast<char>(count >> 16), static_cast<char>(count >> 8),
                   static_cast<char>(count)};
  for (char c : password) form += std::string{'\0', c, '\0', '\0'};
  return form;
}

class MediaAgentControlWalk : public testing::Test {
 protected:
  MediaAgentControlWalk() { addFixture(db); }
  TestDb db;
  mm::log::Capture capture;
};

// Elements 7915 and 7918 write one record: the later wins, both are seen.
TEST_F(MediaAgentControlWalk, PairsOfRenameElementsShareTheirRecord) {
  const RequestState s = walk({idText(7915, 1, "first"), idText(7918, 5, "second"), idText(7919, 6, "host")});
  EXPECT_EQ(s.renames[0].id, 5);
  EXPECT_EQ(s.renames[0].name, "second");
  EXPECT_EQ(s.renames[1].name, "host");
  EXPECT_TRUE(s.given(7915) && s.given(7918) && s.given(7919));
  EXPECT_FALSE(s.given(7916));
}

TEST_F(MediaAgentControlWalk, TheIndexCachePathLosesOneTrailingSlash) {
  const struct {
    std::string sent;
    std::string kept;
  } cases[] = {{"/idx/", "/idx"}, {"/idx//", "/idx/"}, {"/idx", "/idx"}, {"/", ""}};
  for (const auto& c : cases) {
    const RequestState s = walk(withMediaAgent1({{8034, c.sent + '\0'}}));
    EXPECT_EQ(s.indexCachePath, c.kept) << c.sent;
    EXPECT_TRUE(s.lastCheck) << c.sent;
  }
}

// Bytes an element does not hold read as zero; a text part past its end
// as empty.
TEST_F(MediaAgentControlWalk, ShortElementsReadZeroAndEmpty) {
  const RequestState s = walk({{2055, std::string("\x05\x00", 2)},
                               {15915, words({7})},
                               {9107, words({1})},
                               {9495, std::string("\x01", 1)}});
  EXPECT_EQ(s.mediaAgentClient.id, 5);
  EXPECT_EQ(s.mediaAgentClient.name, "");
  EXPECT_EQ(s.networkRetry[0], 7);
  EXPECT_EQ(s.networkRetry[1], 0);
  EXPECT_EQ(s.networkRetry[2], 0);
  EXPECT_FALSE(s.networkRetryAllZero);
  EXPECT_FALSE(s.accessPathStatus);
  EXPECT_EQ(s.stagingSwitch, 1);
  EXPECT_EQ(s.stagingPath, "");
  EXPECT_TRUE(walk({{15915, words({0, 0, 0})}}).networkRetryAllZero);
}

// The user name is opened; the password, sent in its transfer form, is
// kept in the form prepared for storage.  A credential that does not open
// is treated as absent.
TEST_F(MediaAgentControlWalk, ShareCredentialsAreOpenedWithTheSessionKey) {
  CBaseSecureSocket& session = mm::test::testSession();
  const RequestState s =
      walk({{8445, session.seal("backup\\svc")}, {8446, session.seal(transferForm("s3cret"))}});
  EXPECT_EQ(s.shareUser, "backup\\svc");
  ASSERT_TRUE(s.given(8445) && s.given(8446));
  EXPECT_EQ(s.sharePassword.find("s3cret"), std::string::npos);
  char clear[256];
  unsigned long size = sizeof clear;
  ASSERT_TRUE(KVPassword().decrypt(s.sharePassword, clear, &size));
  EXPECT_STREQ(clear, "s3cret");

  const RequestState refused = walk({{8446, transferForm("s3cret")}});
  EXPECT_FALSE(refused.given(8446));
  EXPECT_EQ(refused.sharePassword, "");
  EXPECT_TRUE(capture.contains("failed to decrypt password"));
  EXPECT_FALSE(capture.contains("s3cret"));
}

// A request of a browser session that was closed is neither answered nor
// walked.
TEST_F(MediaAgentControlWalk, AClosedBrowserSessionIsNotAnswered) {
  db.insert("BrowserSessions", {{"SessionId", 12}, {"UserId", kOperator}, {"Closed", 1}});
  EvMediaMgr mgr;
  const mm::test::HostCallRun run =
      mm::test::callHost(mgr, kHandler, kOperator, [](MessageInfo& info) {
        mm::test::request(withMediaAgent1({i32(8147, 5), op(15)}))(info);
        info.browserSessionId = 12;
      });
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.replies.empty());
  EXPECT_EQ(mm::db::asInt(db.rows("SELECT Attribute FROM MMHost WHERE ClientId = 1")[0][0]), 0);
  EXPECT_TRUE(capture.contains("Browser session id [12] has been closed."));
}

}  // namespace
