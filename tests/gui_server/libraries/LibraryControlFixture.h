// The small database of the library control tests, the helpers that send a
// request and read its replies (its records: support/PlatformRecords.h), and
// the case of the request tables with its run (runCase):
//   users 1 (administers library 1), 2 (administers library 2), 3 (no
//   right), 4 (administers every library: a right on library 0);
//   library 1 "Tape library one" (type 1, broken, threshold 80 %) with media
//   21 "B1" and 22 "B2", drive pool 1 "pool A" and library controllers 3
//   and 4; library 2 "Disk library one" (type 3) with drive pool 2, library
//   controller 8, mount paths 5 "/mnt/disk5" (chunk 0) and 6 "/mnt/disk6"
//   (chunk 256), and device 7 under mount path 5 with device controller 9
//   (media agent 11 "ma1", disabled, folder "/srv/d7");
//   media type 4 "LTO7".
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "HostCallFixture.h"
#include "platform/db/DBtran.h"
#include "platform/log/LogSink.h"
#include "platform/security/SecurityRights.h"
#include "support/PlatformRecords.h"
#include "support/RequestUser.h"
#include "support/TestDb.h"
#include "support/WriterAtCall.h"

namespace mm::test::librarycontrol {

enum User : int { kOperator = 1, kDiskOperator = 2, kViewer = 3, kDomainAdmin = 4 };

inline constexpr char kHandler[] = "EvMediaMgr::onMsgLibraryControl";

using mm::test::Element;
using mm::test::repliesOf;
using mm::test::request;

using mm::test::i32;
using mm::test::idText;
inline Element op(int code) { return i32(4001, code); }

// USER holds RIGHT on the entity ENTITYCODE/ENTITYID of the local domain.
inline void grant(TestDb& db, int user, int right, int entityCode, int entityId) {
  grantRight(db, user, right, entityCode, entityId);
}

inline void addFixture(TestDb& db) {
  using namespace mm::security;
  const std::pair<int, const char*> users[] = {{kOperator, "operator"}, {kDiskOperator, "disk operator"},
                                               {kViewer, "viewer"}, {kDomainAdmin, "domain admin"}};
  for (const auto& [id, name] : users) db.insert("SecUsers", {{"UserId", id}, {"UserName", std::string(name)}});
  const std::pair<int, int> grants[] = {{kOperator, 1}, {kDiskOperator, 2}, {kDomainAdmin, 0}};
  for (const auto& [user, library] : grants) grant(db, user, kRightAdminister, kEntityLibrary, library);
  db.insert("MMLibrary", {{"LibraryId", 1}, {"LibraryName", std::string("TapeLib1")},
                          {"AliasName", std::string("Tape library one")}, {"LibraryTypeId", 1},
                          {"LibraryBroken", 1}, {"ThresholdPercentage", 80}});
  db.insert("MMLibrary", {{"LibraryId", 2}, {"LibraryName", std::string("DiskLib1")},
                          {"AliasName", std::string("Disk library one")}, {"LibraryTypeId", 3}});
  db.insert("MMMasterPool", {{"MasterPoolId", 1}, {"LibraryId", 1}});
  db.insert("MMMasterPool", {{"MasterPoolId", 2}, {"LibraryId", 2}});
  db.insert("MMDrivePool", {{"DrivePoolId", 1}, {"DrivePoolName", std::string("pool A")}, {"MasterPoolId", 1},
                            {"MaxDrivesToSwitch", 2}});
  db.insert("MMDrivePool", {{"DrivePoolId", 2}, {"DrivePoolName", std::string("pool B")}, {"MasterPoolId", 2}});
  db.insert("MMMountPath", {{"MountPathId", 5}, {"MountPathName", std::string("/mnt/disk5")}, {"LibraryId", 2},
                            {"UserName", std::string()}, {"UserPassword", std::string()}});
  db.insert("MMMountPath", {{"MountPathId", 6}, {"MountPathName", std::string("/mnt/disk6")}, {"LibraryId", 2},
                            {"UserName", std::string()}, {"UserPassword", std::string()},
                            {"MagneticChunkFileIncrSizeMB", 256}});
  db.insert("MMDevice", {{"DeviceId", 7}, {"DeviceName", std::string("/dev/disk7")}});
  db.insert("MMMountPathToStorageDevice", {{"MountPathId", 5}, {"DeviceId", 7}});
  db.insert("MMDeviceController", {{"DeviceControllerId", 9}, {"DeviceId", 7}, {"ClientId", 11},
                                   {"DeviceControllerEnabled", 0}, {"Folder", std::string("/srv/d7")},
                                   {"UserName", std::string()}, {"UserPassword", std::string()}});
  db.insert("APP_Client", {{"id", 11}, {"name", std::string("ma1")}});
  for (const auto& [controller, library] : {std::pair{3, 1}, std::pair{4, 1}, std::pair{8, 2}})
    db.insert("MMLibraryController", {{"LibraryControllerId", controller}, {"LibraryId", library},
                                      {"ClientId", 11}, {"LibraryControllerName", "lcp" + std::to_string(controller)}});
  db.insert("MMMedia", {{"MediaId", 21}, {"BarCode", std::string("B1")}, {"LibraryId", 1}});
  db.insert("MMMedia", {{"MediaId", 22}, {"BarCode", std::string("B2")}, {"LibraryId", 1}});
  db.insert("MMMediaType", {{"MediaTypeId", 4}, {"MediaTypeName", std::string("LTO7")}});
}

// One request of a table: sent by USER, its replies (a reply ending in '*'
// is matched by the text before it), the audit records and alerts it left,
// and the rows and calls CHECK looks at (none: no row of the main file
// changed); REPLYCHECK looks at the replies' elements.
struct RequestCase {
  const char* name;
  int user;
  std::vector<Element> elements;
  std::vector<std::string> replies;
  std::vector<std::string> audits = {};
  std::vector<std::string> alerts = {};
  std::function<void(TestDb&)> prepare = nullptr;  // rows and answers beyond the fixture
  std::function<void(TestDb&)> check = nullptr;
  std::function<void(const mm::test::HostCallRun&)> replyCheck = nullptr;
  std::function<void(const mm::log::Capture&)> logCheck = nullptr;  // the lines the request logged
  // Run and committed by another writer at the request's first outside
  // call (support/WriterAtCall.h); none when empty.
  std::vector<std::string> atFirstCall = {};
};

inline void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// Runs C on a fresh fixture (job context 77) through HANDLER and checks
// what it left.
inline void runCase(const RequestCase& c, const char* handler = kHandler) {
  TestDb db;
  addFixture(db);
  if (c.prepare) c.prepare(db);
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  mm::log::Capture capture;
  std::optional<WriterAtCall> writer;
  if (!c.atFirstCall.empty()) writer.emplace(1, c.atFirstCall);
  const mm::test::HostCallRun run = mm::test::callHost(mgr, handler, c.user, request(c.elements), nullptr, 77);
  ASSERT_TRUE(run.returned);
  if (writer) EXPECT_TRUE(writer->committed());
  const std::vector<std::string> replies = repliesOf(run);
  ASSERT_EQ(replies.size(), c.replies.size()) << testing::PrintToString(replies);
  for (size_t i = 0; i < replies.size(); ++i) {
    const std::string& want = c.replies[i];
    if (!want.empty() && want.back() == '*') {
      EXPECT_EQ(replies[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1));
    } else {
      EXPECT_EQ(replies[i], want);
    }
  }
  if (c.replyCheck) c.replyCheck(run);
  if (c.logCheck) c.logCheck(capture);
  // mmhost's exit status follows the answer: 1 for a reply of failure, and
  // for no reply at all from a handler whose result is a success flag.
  const bool answeredFailure = mm::test::anyFailureReply(run) || (run.replies.empty() && run.resultIsFlag);
  EXPECT_EQ(run.exitsFailed(), answeredFailure) << "exit status";
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  EXPECT_EQ(mm::test::alertTexts(db), c.alerts);
  if (c.check) {
    c.check(db);
  } else {
    EXPECT_EQ(db.committedRows(), before);
  }
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

}  // namespace mm::test::librarycontrol
