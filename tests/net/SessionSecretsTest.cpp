// Secrets the console seals on its session, opened by EvExternal and
// prepared for storage, and XML requests sent through XMLHandler: recorded
// as outside calls, answered only from configured answers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/effects/Effects.h"
#include "platform/external/EvExternal.h"
#include "platform/net/CBaseSecureSocket.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/XMLHandler.h"
#include "platform/security/KVPassword.h"
#include "support/TestDb.h"

namespace {

CBaseSecureSocket::Key keyOf(unsigned char fill) {
  CBaseSecureSocket::Key key;
  key.fill(fill);
  return key;
}

class SessionSecrets : public mm::test::DbTest {
 protected:
  SessionSecrets() : session(keyOf(7)), info(std::make_unique<MessageInfo>()) { info->secureSocket = &session; }

  // Runs decryptAndPrepForStorage in MODE on DATA; the output and the text.
  int prepare(const std::string& data, int mode, std::string& out, std::string& text) {
    char buffer[4104];
    std::memset(buffer, 'x', sizeof buffer);
    unsigned long size = sizeof buffer;
    const int ok = EvExternal(0).decryptAndPrepForStorage(info.get(), data.data(), data.size(), mode, text,
                                                          nullptr, &size, buffer);
    out.assign(buffer, strnlen(buffer, sizeof buffer));
    if (ok == 1 && mode == EvExternal::kModePassword) {
      EXPECT_EQ(size, out.size());
    }
    return ok;
  }

  CBaseSecureSocket session;
  std::unique_ptr<MessageInfo> info;
};

TEST_F(SessionSecrets, APasswordIsOpenedAndSealedForStorage) {
  std::string stored, text;
  ASSERT_EQ(prepare(session.seal("s3cret pass"), EvExternal::kModePassword, stored, text), 1);
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  char clear[256];
  unsigned long size = sizeof clear;
  ASSERT_TRUE(KVPassword().decrypt(stored, clear, &size));
  EXPECT_STREQ(clear, "s3cret pass");

  std::string again;
  ASSERT_EQ(prepare(session.seal("s3cret pass"), EvExternal::kModePassword, again, text), 1);
  EXPECT_NE(again, stored);  // a fresh nonce each time
}

// The consoles' transfer form of a password: a big-endian byte count, then
// each character in four bytes with the bytes of each 16-bit pair swapped.
TEST_F(SessionSecrets, APasswordInItsTransferFormIsDecodedBeforeItIsSealed) {
  auto form = [](unsigned int count, const std::string& characters) {
    return std::string{static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                       static_cast<char>(count >> 8), static_cast<char>(count)} +
           characters;
  };
  const std::string pw = std::string("\0p\0\0", 4) + std::string("\0w\0\0", 4);
  const struct {
    const char* what;
    std::string transfer;
    const char* password;  // null: does not open
  } cases[] = {
      {"two characters", form(8, pw), "pw"},
      {"no character", form(0, ""), ""},
      {"a character above 0xff, in UTF-8", form(4, std::string("\x01\x01\x00\x00", 4)), "\xc4\x81"},
      {"a byte above 0x7f as it was sent", form(4, std::string("\0\xe9\0\0", 4)), "\xe9"},
      {"a count that is not its length", form(12, pw), nullptr},
      {"a count that is no multiple of 4", form(7, pw.substr(0, 7)), nullptr},
      {"a character 0", form(4, std::string(4, '\0')), nullptr},
      {"a surrogate", form(4, std::string("\xd8\x00\x00\x00", 4)), nullptr},
  };
  for (const auto& c : cases) {
    std::string stored, text;
    const int ok = prepare(session.seal(c.transfer), EvExternal::kModePassword, stored, text);
    if (c.password == nullptr) {
      EXPECT_EQ(ok, 0) << c.what;
      EXPECT_EQ(stored, "") << c.what;
      continue;
    }
    ASSERT_EQ(ok, 1) << c.what;
    if (*c.password == '\0') {
      EXPECT_EQ(stored, "") << c.what;
      continue;
    }
    char clear[256];
    unsigned long size = sizeof clear;
    ASSERT_TRUE(KVPassword().decrypt(stored, clear, &size)) << c.what;
    EXPECT_STREQ(clear, c.password) << c.what;
  }
}

TEST_F(SessionSecrets, AnEmptyElementIsAnEmptyPassword) {
  std::string stored, text;
  EXPECT_EQ(prepare("", EvExternal::kModePassword, stored, text), 1);
  EXPECT_EQ(stored, "");
}

TEST_F(SessionSecrets, AUserNameComesBackOpened) {
  std::string out, text;
  EXPECT_EQ(prepare(session.seal("backup\\operator"), EvExternal::kModeUserName, out, text), 1);
  EXPECT_EQ(text, "backup\\operator");
}

TEST_F(SessionSecrets, SecretsThatDoNotOpenFail) {
  CBaseSecureSocket other(keyOf(8));
  std::string changed = session.seal("pw");
  changed.back() ^= 1;
  const struct {
    const char* what;
    std::string data;
    int mode;
  } cases[] = {
      {"another session's key", other.seal("pw"), EvExternal::kModePassword},
      {"a changed byte", changed, EvExternal::kModePassword},
      {"the clear text itself", "password", EvExternal::kModePassword},
      {"too short to be sealed", "x", EvExternal::kModeUserName},
      {"another mode", session.seal("pw"), 3},
  };
  for (const auto& c : cases) {
    std::string out, text;
    EXPECT_EQ(prepare(c.data, c.mode, out, text), 0) << c.what;
    EXPECT_FALSE(text.empty()) << c.what;
    EXPECT_EQ(text.find("pw"), std::string::npos) << c.what;
    EXPECT_EQ(out, "") << c.what;
  }
  std::string out, text;
  info->secureSocket = nullptr;  // no session
  EXPECT_EQ(prepare(session.seal("pw"), EvExternal::kModePassword, out, text), 0);
}

// The XML requests sent to a service only inform: one the service did not
// take returns 0 with no answer and ERROR saying what became of it.
TEST_F(SessionSecrets, XmlRequestsAreRecordedAndAnsweredOnlyWhenConfigured) {
  // A request the service did not take gives the call's own code (-1: it
  // reached none; else the code the service answered) with what became of
  // it, for the caller's log line.
  std::string request = "<App_SetClientPropertiesRequest/>", error;
  EXPECT_EQ(XMLHandler::handleXMLReq(1, 5, request, error, "", 0), -1);
  EXPECT_EQ(error, "not reachable");
  EXPECT_EQ(request, "");
  request = "<App_SetClientPropertiesRequest/>";

  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "1", 0, "<answer/>"), 0);
  EXPECT_EQ(XMLHandler::handleXMLReq(1, 5, request, error, "", 0), 0);
  EXPECT_EQ(request, "<answer/>");
  EXPECT_EQ(error, "");

  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "1", 9, "refused"), 0);
  request = "<again/>";
  EXPECT_EQ(XMLHandler::handleXMLReq(1, 5, request, error, "", 0), 9);
  EXPECT_EQ(error, "answered 9: refused");
  EXPECT_EQ(request, "");

  const auto rows = db.rows("SELECT family, operation, target, arguments FROM PlatformRequests ORDER BY id", {},
                            mm::db::DbFile::Platform);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(mm::db::asText(rows[0][0]), "RemoteService");
  EXPECT_EQ(mm::db::asText(rows[0][2]), "1");
  EXPECT_NE(mm::db::asText(rows[0][3]).find("App_SetClientPropertiesRequest"), std::string::npos);
}

}  // namespace
