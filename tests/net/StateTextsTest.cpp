// The display texts of state codes (KVMMDBbase, MMS2BaseError), the texts of
// media manager error codes (MMS2BaseError::getErrorStringForCode,
// ErrorTrans::getErrorString), and a credential sealed on the session for a
// request that carries it on (CBaseSecureSocket::EncryptData).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/log/ErrorTrans.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/net/CBaseSecureSocket.h"
#include "support/TestDb.h"

namespace {

// A data-access object whose last error is set by the test.
class KeptError : public MMS2BaseError {
 public:
  void keepText(const std::string& text) { setDBError(-1, text); }
};

// Runs one table of cases through five getters whose signatures differ. The switch reduces each
// call to a text and a message id, so the two comparisons after it serve each set.
TEST(StateTexts, EachSetGivesItsTextAndNothingForZeroOrUnknownCodes) {
  enum Set { Library, MountPath, MediaAgent, IndexCache, AccessPath, DrivePhase };
  struct Case {
    Set set;
    int code;
    const char* text;
    unsigned messageId;  // 0: none
  };
  const Case cases[] = {
      {Library, 1, "Device status marked broken", 0x40000002},
      {MountPath, 1, "Mount path not accesible", 0x4000002B},
      {MountPath, 2, "Mount path disabled", 0x4000002C},
      {MediaAgent, 1, "Host status connect fail", 0x4000001C},
      {IndexCache, 1, "Index cache disabled", 0x40000063},
      {AccessPath, 1, "Index access path disabled", 0x40000067},
      {AccessPath, 12, "Index access path MediaAgent offline", 0x40000103},
      {DrivePhase, 1, "Drive operation mounting", 0x40000076},
      {Library, 0, "", 0},
      {MountPath, 0, "", 0},
      {MediaAgent, 0, "", 0},
      {MountPath, 999, "", 0},
      {MediaAgent, -3, "", 0},
      {IndexCache, 77, "", 0},
      {DrivePhase, 13, "", 0},
  };
  for (const Case& c : cases) {
    // The set prints as its enum number, so a failure for mount path code 999 is traced as
    // "1/999".
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.code));
    // Neither start value is an expected result. A getter that leaves its outputs alone for code 0
    // or an unknown code fails, since "unset" is not "" and -1 becomes 0xFFFFFFFF in the unsigned
    // comparison below.
    std::string text = "unset";
    int id = -1;
    switch (c.set) {
      case Library: KVMMDBbase::getLibraryStatusReasonString(c.code, text, id, 0); break;
      case MountPath: {
        // The getter takes an enum, so the table's plain int is cast. This is how codes such as
        // 999 are passed in.
        KVMMDBbase::getMountPathOfflineString(MountPathOfflineReason(c.code), text, id, 0);
        std::string same;
        int sameId = 0;
        // The base class offers the same lookup under a name that differs only in its capital G.
        // Both must give the same text for each mount path code.
        MMS2BaseError::GetMountPathOfflineString(MountPathOfflineReason(c.code), same, sameId, 0);
        EXPECT_EQ(same, text);
        break;
      }
      case MediaAgent: KVMMDBbase::getMediaAgentOfflineString(HostOfflineReasons(c.code), text, id, 0); break;
      // This getter reports no message id. The expected one is copied into id so that the shared
      // comparison after the switch holds, and the text is what is tested; the access path and
      // drive phase cases do the same.
      case IndexCache: KVMMDBbase::getIndexCacheOfflineString(c.code, text, 0); id = static_cast<int>(c.messageId); break;
      case AccessPath:
        KVMMDBbase::getIndexAccessPathOfflineString(c.code, text, 0);
        id = static_cast<int>(c.messageId);
        break;
      case DrivePhase:
        KVMMDBbase::getDriveOperationPhaseString(c.code, text, 0);
        id = static_cast<int>(c.messageId);
        break;
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(static_cast<unsigned>(id), c.messageId);
  }
}

// The media and drive texts: each code's text of its set, "" for 0, for
// codes without a text and for codes past the set; names of recording
// formats and drive types by id.
TEST(StateTexts, MediaAndDriveStateTexts) {
  enum Set { Volume, MediaFlag, StatusReason, VolumeFull, DriveOffline };
  struct Case {
    Set set;
    int code;
    const char* text;
  };
  // Where a set has a long run of codes, the rows take the edge: 16 and 17, 32 and 33, 15 and 16
  // are each a code with a text followed by the first one without.
  const Case cases[] = {
      {Volume, 1, "Media status active"},
      {Volume, 2, "Media status full"},
      {Volume, 3, "Media status aged"},
      {Volume, 4, "Media status bad"},
      {Volume, 5, "Media status spare"},
      {Volume, 7, "Media status appendable"},
      {Volume, 0, ""},
      {Volume, 6, ""},
      {Volume, 8, ""},
      {MediaFlag, 1, "Good"},
      {MediaFlag, 2, "Bad"},
      {MediaFlag, 3, "Media status deprecated"},
      {MediaFlag, 0, ""},
      {StatusReason, 1, "Media status bad marked by user"},
      {StatusReason, 16, "Media status media physically bad"},
      {StatusReason, 0, ""},
      {StatusReason, 17, ""},
      {VolumeFull, 1, "Volume full user not used 70"},
      {VolumeFull, 32, "Volume full after tape 2 tape copy job"},
      {VolumeFull, 33, ""},
      {DriveOffline, 2, "Drive status marked broken"},
      {DriveOffline, 15, "Drive status used by another CommServe"},
      {DriveOffline, 0, ""},
      {DriveOffline, 16, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.code));
    std::string text = "unset";
    // Two of the getters require an id argument; this test compares texts only.
    int id = -1;
    switch (c.set) {
      case Volume: text = KVMMDBbase::getVolumeStatusString(VolumeFlags(c.code), 0); break;
      case MediaFlag: text = KVMMDBbase::getMediaFlagString(c.code, 0); break;
      case StatusReason: KVMMDBbase::getMediaStatusReasonString(c.code, text, id, 0); break;
      // The expected texts contain neither 77 nor 1700000000, so a getter that printed either
      // value into its text would fail.
      case VolumeFull: KVMMDBbase::getVolumeFullReasonString(c.code, text, 77, 1700000000, 0); break;
      case DriveOffline: KVMMDBbase::getDriveOfflineString(c.code, text, id, 0); break;
    }
    EXPECT_EQ(text, c.text);
  }
}

// The name getters are given an id and no database handle, so the rows they read have to be in the
// database this fixture provides.
class NamedCodes : public mm::test::DbTest {};

TEST_F(NamedCodes, RecordingFormatsAndDriveTypesByIdEmptyWhenMissing) {
  db.insert("MMRecordingFormats", {{"RecordingFormatId", 3}, {"RecordingFormatName", std::string("LTO-8 (12 TB)")}});
  db.insert("MMDriveType", {{"DriveTypeId", 6}, {"DriveTypeName", std::string("ULTRIUM-TD8")}});
  EXPECT_EQ(KVMMDBbase::getRecordingFormatString(3), "LTO-8 (12 TB)");
  EXPECT_EQ(KVMMDBbase::getRecordingFormatString(4), "");
  EXPECT_EQ(KVMMDBbase::getDriveTypeString(6), "ULTRIUM-TD8");
  EXPECT_EQ(KVMMDBbase::getDriveTypeString(0), "");
}

// The catalogue's text of the code first, then the object's own last error,
// then nothing; always within the buffer, cut on a character boundary.
TEST(StateTexts, ErrorCodeTexts) {
  KeptError none;
  // Set once and read by several cases: looking up code 4 must not clear or replace the last error
  // that the later rows expect.
  KeptError kept;
  // Each hex escape ends at the "t" or "r" after it. A letter from a to f in that place would be
  // read as part of the escape, and the literal would need splitting.
  kept.keepText("disk \xC3\xA9tag\xC3\xA8re full");  // "disk étagère full"
  struct Case {
    const KeptError* object;
    int code;
    int size;
    const char* text;
  };
  // Sizes count bytes and include the terminator. "Invalid" is 7 bytes and fills 8; "disk " is 5,
  // the accented letter 2 and "tag" 3, which makes 10 and fills 11.
  const Case cases[] = {
      {&none, 4, 64, "Invalid argument."},
      {&kept, 4, 64, "Invalid argument."},
      {&kept, 0x7FFFFF, 64, "disk \xC3\xA9tag\xC3\xA8re full"},
      {&none, 0x7FFFFF, 64, ""},
      {&none, -2, 64, ""},
      {&none, 4, 8, "Invalid"},
      {&kept, 0x7FFFFF, 11, "disk \xC3\xA9tag"},  // the next character does not fit whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.size));
    // No case may give a size above 64, because the size passed to the call is the table's and not
    // this array's.
    char text[64];
    // With no zero byte left in the buffer, a case expecting "" passes only if the call writes the
    // terminator itself.
    std::memset(text, 'x', sizeof text);
    // EXPECT_EQ on char pointers compares addresses, so this checks that the caller's own buffer
    // comes back; EXPECT_STREQ then compares the characters.
    EXPECT_EQ(c.object->getErrorStringForCode(c.code, text, c.size, 0), text);
    EXPECT_STREQ(text, c.text);
  }
  char text[64] = "unset";
  EXPECT_STREQ(ErrorTrans::getErrorString(4, text, sizeof text, 0), "Invalid argument.");
  // There is no object here whose last error could stand in, so an unknown code gives "". The
  // buffer still holds the previous text, which the call must clear.
  EXPECT_STREQ(ErrorTrans::getErrorString(0x7FFFFF, text, sizeof text, 0), "");
}

TEST(SealedCredentials, LengthFillAndShortBuffer) {
  CBaseSecureSocket::Key key;
  key.fill(3);
  const CBaseSecureSocket session(key);
  const std::string secret = "svc-pa55";

  unsigned long needed = 0;
  // A null output buffer asks for the size only. The rest of the test derives its buffer and
  // capacities from this answer, so a failure here ends it.
  ASSERT_EQ(session.EncryptData(secret.size(), secret.data(), needed, nullptr, nullptr), 0);
  EXPECT_GT(needed, secret.size());

  // Shorter than needed: refused, nothing written, the capacity untouched.
  std::string out(needed + 8, '#');
  // One byte short is the largest capacity that must still be refused. The string itself is 8
  // bytes longer than needed, so a wrong write lands in owned memory and shows as a changed "#".
  unsigned long capacity = needed - 1;
  EXPECT_NE(session.EncryptData(secret.size(), secret.data(), capacity, out.data(), nullptr), 0);
  EXPECT_EQ(capacity, needed - 1);
  EXPECT_EQ(out, std::string(needed + 8, '#'));

  // Large enough: the sealed bytes and their count; they open to the secret.
  capacity = out.size();
  // The capacity goes in as needed + 8 and comes back as the count of bytes written, which must
  // equal the size asked for earlier.
  ASSERT_EQ(session.EncryptData(secret.size(), secret.data(), capacity, out.data(), nullptr), 0);
  EXPECT_EQ(capacity, needed);
  EXPECT_EQ(out.substr(needed), std::string(8, '#'));
  std::string opened;
  // The returned count is passed as the length, which keeps the 8 fill bytes out of what is
  // opened.
  ASSERT_TRUE(session.open(out.data(), capacity, opened));
  EXPECT_EQ(opened, secret);
  EXPECT_EQ(out.find(secret), std::string::npos);

  unsigned long empty = 0;
  // A length of 4 with null data must fail even in the form that only asks for the size.
  EXPECT_NE(session.EncryptData(4, nullptr, empty, nullptr, nullptr), 0);
}

}  // namespace
