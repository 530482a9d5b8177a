// The rights of the drive requests, one table: each writing path asked by a
// user without the administer right on the drive's library (the viewer), or
// by the administrator of another library about a drive of library 1, is
// refused, and leaves no row, audit record, event, alert or outside call,
// although every outside call would be answered.  The information request
// answers a user who may not see the library as it answers a drive in no
// library.  Then the right asked again before each drive's call of an
// operation over several drives, revoked at the first drive's call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriveControlFixture.h"
#include "platform/db/DBtran.h"
#include "platform/msg/MessageClasses.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using mm::test::TestDb;
using namespace mm::test::drives;

struct RightsCase {
  const char* name;
  int user;
  std::vector<Element> elements;  // a drive control request, or
  unsigned long long xmlCode = 0;  // an XML request of this type code
  std::string xmlText = "";
  // What the refusal of a drive control request says.
  std::string refusal = "does not have the right";
};

MM_PRINTS_CASE_NAME(RightsCase)

const Element kLibrary1 = i32(4108, 1);
const Element kDrive11 = drive(11);
const Element kPool1 = i32(8261, 1);

std::vector<RightsCase> cases() {
  std::vector<RightsCase> out;
  const std::vector<std::pair<const char*, std::vector<Element>>> operations = {
      {"reset", {kLibrary1, kDrive11, kPool1, op(12)}},
      {"properties", {kLibrary1, kDrive11, i32(2280, 1), text(8252, "X"), i32(9208, 0x180), op(15)}},
      {"counters", {kLibrary1, kDrive11, op(38)}},
      {"counters audited", {kLibrary1, kDrive11, op(39)}},
      {"unload", {kLibrary1, kDrive11, op(42)}},
      {"clean", {kLibrary1, kDrive11, kPool1, op(53)}},
      {"label", {kLibrary1, kDrive11, op(74)}},
      {"mark fixed", {kLibrary1, kDrive11, op(81)}},
      {"stamp", {kLibrary1, kDrive11, text(8398, "B41"), text(4118, "Vault"), op(116)}},
      {"reservations", {kLibrary1, kDrive11, op(121)}},
      {"scsi2", {kLibrary1, kDrive11, op(125)}},
      {"accessible", {kLibrary1, kDrive11, idText(8365, 101, "ctl A"), op(131)}},
      {"controller enabled", {kLibrary1, kDrive11, idText(8365, 101, "ctl A"), i32(8133, 1)}},
  };
  for (const auto& [name, elements] : operations) {
    out.push_back({name, kViewer, elements});
    // The administrator of library 2 naming library 2 about a drive of
    // library 1: the drive is not part of the library the request names.
    std::vector<Element> foreign = elements;
    foreign[0] = i32(4108, 2);
    out.push_back({name, kLibraryTwo, foreign, 0, "",
                   std::string(name) == "controller enabled"
                       ? "does not have the right"
                       : "Entity [11] is not part of library [2]: it belongs to library [1]."});
    // ... or naming no library at all: the drive's library decides.
    out.push_back({name, kLibraryTwo, std::vector<Element>(elements.begin() + 1, elements.end())});
  }
  out.push_back({"xml edit", kViewer, {}, 0x0d4c6c54, editRequest(11, 1, 0x180)});
  out.push_back({"xml edit", kLibraryTwo, {}, 0x0d4c6c54, editRequest(11, 1, 0x180)});
  for (int operation : {0, 1, 2, 3}) {
    out.push_back({"xml operation", kViewer, {}, 0x0cb7fcb2, operationRequest(11, operation)});
    out.push_back({"xml operation", kLibraryTwo, {}, 0x0cb7fcb2, operationRequest(11, operation)});
  }
  out.push_back({"xml information", kViewer, {}, 0x0decb8b0, infoRequest(11)});
  return out;
}

class DriveRights : public testing::TestWithParam<RightsCase> {};

TEST_P(DriveRights, RefusedLeavingNothing) {
  const RightsCase& c = GetParam();
  TestDb db;
  addFixture(db);
  db.insert("MMResource", {{"ReservationId", 7}, {"DriveId", 11}, {"MasterPoolId", 1}});
  for (const char* operation : {"resetDrive", "physicalUnmountFromDrive", "autoCleanDrive", "readOML", "stampMedia",
                                "doScsi2ReleaseReset"})
    hardware(operation, "", 0, "done");
  const auto before = db.committedRows();
  EvMediaMgr mgr;
  if (c.xmlCode == 0) {
    const mm::test::HostCallRun run = mm::test::callHost(mgr, kControlHandler, c.user, request(c.elements));
    ASSERT_TRUE(run.returned);
    const std::vector<std::string> replies = repliesOf(run);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_NE(replies[0].find(" 0 "), std::string::npos) << replies[0];
    EXPECT_NE(replies[0].find(c.refusal), std::string::npos) << replies[0];
  } else {
    std::string text = c.xmlText;
    EXPECT_EQ(mm::test::dispatchXml(mgr, c.xmlCode, c.user, text), 0);
    EVGui::GenericResp evgui;
    KVGui::GenericResp kvgui;
    const VLMessageBase& answer = evgui.unserialize(text) == 0 ? static_cast<const VLMessageBase&>(evgui) : kvgui;
    if (&answer == &kvgui) {
      ASSERT_EQ(kvgui.unserialize(text), 0) << text;
    }
    EXPECT_EQ(answer.getInt(1), -1) << text;
  }
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::alertTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  EXPECT_TRUE(eventTexts(db).empty());
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, DriveRights, testing::ValuesIn(cases()), mm::test::CaseName());

// An operation over several drives asks the right again before each
// drive's call, as the whole question: the library right, or the media
// agent rule with the library's controllers and its switch, for the
// library each drive lies in then.  Another writer changes what the right
// rests on during the first drive's call: a revoked right, a controller
// removed or the rule's switch turned off (for a user whose right is the
// media agent rule's: he manages media agent 5, which controls library 1),
// a drive moved to a library the user may not administer, or removed.  The
// request stops before the second drive is reached; the first drive's call
// stays made, and no record tells of an operation that did not end.  What
// changes nothing the right rests on (a guard row) lets both calls go.
struct RevokedCase {
  const char* name;
  std::vector<Element> elements;
  const char* operation;  // the hardware's operation for each drive
  std::string reply;
  int user = kOperator;
  std::vector<std::string> atCall = {"DELETE FROM SecEntityRights WHERE PrincipalId = 1"};
  int callsMade = 1;  // of the drives' calls
};

MM_PRINTS_CASE_NAME(RevokedCase)

std::string stopped(const std::string& why) {
  return "The request was stopped: " + why + " What it did before this point stays; nothing after it was done.";
}

const std::string kLibrary1Refused = stopped("User [1] does not have the right to administer library [1].");
// The media agent rule's refusal for the viewer, who manages media agent 5.
const std::string kViewerRefused = "User [3] does not have the right to administer library [1].";
// What the media agent rule adds to a library right refused.
std::string ruleRefused(int user) {
  return "User [" + std::to_string(user) +
         "] does not have the right to manage MediaAgent [0]. The user has no right to manage the MediaAgents of "
         "this library.";
}
const std::string kRuleRefused =
    stopped(kViewerRefused + ruleRefused(kViewer) + " The library has no MediaAgent that controls it.");
const std::vector<Element> kResetBoth = {kLibrary1, kDrive11, drive(12), kPool1, op(12)};

const RevokedCase kRevokedCases[] = {
    {"reset drives", kResetBoth, "resetDrive", "12 0 " + kLibrary1Refused},
    {"unmount drives", {kLibrary1, kDrive11, drive(12), op(42)}, "physicalUnmountFromDrive",
     "42 0 " + kLibrary1Refused},
    {"the second drive moved to a library the user does not administer", kResetBoth, "resetDrive",
     "12 0 " + stopped("User [1] does not have the right to administer library [2]." + ruleRefused(kOperator) +
                       " The library has no MediaAgent that controls it."),
     kOperator,
     {"UPDATE MMDrive SET MasterPoolId = 2 WHERE DriveId = 12"}},
    {"the second drive removed", kResetBoth, "resetDrive",
     "12 0 Entity [12] was removed by another request meanwhile: nothing more was done.", kOperator,
     {"DELETE FROM MMDrive WHERE DriveId = 12"}},
    {"through the media agent rule: nothing it rests on changed", kResetBoth, "resetDrive", "12 1", kViewer,
     {"UPDATE MMLibrary SET LibraryName = LibraryName WHERE LibraryId = 2"}, 2},
    {"through the media agent rule: the controller removed", kResetBoth, "resetDrive", "12 0 " + kRuleRefused,
     kViewer, {"DELETE FROM MMLibraryController WHERE LibraryId = 1 AND ClientId = 5"}},
    {"through the media agent rule: the switch turned off", kResetBoth, "resetDrive",
     "12 0 " + stopped(kViewerRefused), kViewer,
     {"UPDATE MMConfigs SET value = 0 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'"}},
};

class DriveRightsRevokedAtCall : public testing::TestWithParam<RevokedCase> {};

TEST_P(DriveRightsRevokedAtCall, TheNextDrivesCallIsNotMade) {
  const RevokedCase& c = GetParam();
  TestDb db;
  addFixture(db);
  // The media agent rule on; media agent 5 controls library 1 and the
  // viewer manages it.
  db.exec("INSERT INTO MMConfigs (name, value, bExposeInGUI, nType, nMin, nMax, nConfigSubSystemId, fallBackValueName)"
          " VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1, 0, 1, 0, 1, 0, '')");
  db.insert("MMLibraryController", {{"LibraryControllerId", 9}, {"LibraryId", 1}, {"ClientId", 5},
                                    {"LibraryControllerName", std::string("lc9")}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", int{kViewer}},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityMediaAgent},
                                {"EntityId", 5},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  hardware(c.operation, "", 0, "done");
  mm::test::WriterAtCall other(1, c.atCall);
  EvMediaMgr mgr;
  const mm::test::HostCallRun run = mm::test::callHost(mgr, kControlHandler, c.user, request(c.elements));
  EXPECT_TRUE(other.committed());
  EXPECT_EQ(repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_EQ(run.exitsFailed(), c.callsMade == 1);
  std::vector<std::string> calls;
  for (int drive : {11, 12})
    if (static_cast<int>(calls.size()) < c.callsMade)
      calls.push_back(std::string("LibraryHardware ") + c.operation + " " + std::to_string(drive));
  EXPECT_EQ(mm::test::madeCallTexts(db), calls);
  if (c.callsMade == 1) {
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
  }
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Operations, DriveRightsRevokedAtCall, testing::ValuesIn(kRevokedCases),
                         mm::test::CaseName());

}  // namespace
