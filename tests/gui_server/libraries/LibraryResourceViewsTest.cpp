// The resource, export and slot views of a tape library and the export
// view control request, through the host's entries, on the library control
// fixture (users and library 1) with the drives, reservations, exports and
// slots each case adds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "media/MediaListsFixture.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"
#include "support/WriterAtCall.h"

namespace {

using mm::test::callTexts;
using mm::test::elementsOf;
using mm::test::idText;
using mm::test::int64Bytes;
using mm::test::lookup;
using mm::test::ReplyElement;
using mm::test::typesOf;
using mm::test::words;
namespace lc = mm::test::librarycontrol;
using Types = std::vector<uint32_t>;

// The 32-bit value at OFFSET and the NUL-terminated text at OFFSET of a
// fixed record.
int32_t at(const std::string& record, size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, record.data() + offset, 4);
  return v;
}
std::string textAt(const std::string& record, size_t offset) { return std::string(record.c_str() + offset); }

class ResourceViews : public mm::test::DbTest {
 protected:
  void SetUp() override {
    lc::addFixture(db);
    db.insert("APP_Client", {{"id", 5}, {"name", std::string("c5")}, {"net_hostname", std::string("host5")}});
    db.insert("APP_Client", {{"id", 7}, {"name", std::string("c7")}, {"net_hostname", std::string("host7")}});
  }
  // Drive ID (number NUMBER) of library 1, holding MEDIUM (0: none).
  void drive(int id, int number, int medium = 0, int softState = 1) {
    db.insert("MMDrive", {{"DriveId", id}, {"MasterPoolId", 1}, {"AliasName", "D" + std::to_string(id)},
                          {"DriveNumber", number}, {"MediaId", medium}, {"DriveSoftState", softState}});
  }
  // A reservation of DRIVE by job JOB of CLIENT.
  void job(int reservation, int drive, int job, int client, int mask = 0, int release = 0) {
    db.insert("MMResource", {{"ReservationId", reservation}, {"DriveId", drive}, {"MasterPoolId", 1}});
    db.insert("MMResourceToJob", {{"ReservationId", reservation}, {"RCID", reservation}, {"JobId_l", job},
                                  {"AppClientId", client}, {"ReserveBitMask", mask}, {"ReleaseTime", release}});
  }
  std::vector<ReplyElement> resourceView() {
    return elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetResourceViewForLibrary", {0, 1}), 1113);
  }
  static std::vector<std::string> all(const std::vector<ReplyElement>& elements, uint32_t type) {
    std::vector<std::string> out;
    for (const auto& e : elements)
      if (e.first == type) out.push_back(e.second);
    return out;
  }
  EvMediaMgr mgr;
};

const Types kDriveElements = {8132, 2240, 2251, 8217, 8274, 8364, 2048, 2180, 8490, 8199, 8568, 8569, 8570, 2231};

TEST_F(ResourceViews, ResourceViewOfALibraryWithoutDrivesIsEmpty) {
  EXPECT_TRUE(resourceView().empty());
}

TEST_F(ResourceViews, ResourceViewGroupsTheRowsOfADriveAndClosesEachDrive) {
  drive(31, 1, 21);
  drive(32, 2);
  job(1, 31, 100, 5);
  job(2, 31, 101, 7);
  job(3, 31, 102, 7);
  const auto elements = resourceView();
  Types expected = kDriveElements;
  for (uint32_t t : {2180u, 2048u, 2180u, 2048u, 2052u}) expected.push_back(t);
  expected.insert(expected.end(), kDriveElements.begin(), kDriveElements.end());
  expected.push_back(2052);
  EXPECT_EQ(typesOf(elements), expected);
  EXPECT_EQ(all(elements, 2048), (std::vector<std::string>{idText(5, "host5"), idText(7, "host7"),
                                                            idText(7, "host7"), idText(0, "N/A")}));
  EXPECT_EQ(all(elements, 2180), (std::vector<std::string>{int64Bytes(100), int64Bytes(101), int64Bytes(102),
                                                            int64Bytes(0)}));
  EXPECT_EQ(all(elements, 2251), (std::vector<std::string>{"B1", ""}));
  EXPECT_EQ(all(elements, 2240), (std::vector<std::string>{idText(31, "D31"), idText(32, "D32")}));
  EXPECT_EQ(all(elements, 8364), (std::vector<std::string>{"Ready", "Ready"}));
}

TEST_F(ResourceViews, ResourceViewRowOfDriveZeroFirstAddsOnlyItsJob) {
  drive(0, 1);
  job(1, 0, 100, 5);
  EXPECT_EQ(typesOf(resourceView()), (Types{2180, 2048}));
}

TEST(ResourceViewsTable, ResourceViewReleaseMarkAndPolicyName) {
  EvMediaMgr mgr;
  const struct {
    int mask, release, policy;
    int32_t mark;
    std::string policyName;
  } cases[] = {{2, 5, 1, 1, "N/A"}, {2, 0, 2, 0, "Gold"}, {3, 5, 2, 0, "Gold"}, {0, 0, 0, 0, "N/A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask * 100 + c.release);
    mm::test::TestDb fresh;
    lc::addFixture(fresh);
    fresh.insert("MMDrive", {{"DriveId", 31}, {"MasterPoolId", 1}, {"AliasName", std::string("D31")}});
    fresh.insert("MMResource", {{"ReservationId", 1}, {"DriveId", 31}});
    fresh.insert("MMResourceToJob", {{"ReservationId", 1}, {"RCID", 1}, {"JobId_l", 100}, {"ReserveBitMask", c.mask},
                                     {"ReleaseTime", c.release}});
    fresh.insert("JMAdminJobInfoTable", {{"jobId", 100}, {"domionId", 2}, {"archGrpID", c.policy},
                                         {"archGrpName", std::string("Gold")}});
    const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetResourceViewForLibrary", {0, 1}), 1113);
    const auto one = [&](uint32_t type) {
      std::vector<std::string> out;
      for (const auto& e : elements)
        if (e.first == type) out.push_back(e.second);
      return out;
    };
    EXPECT_EQ(one(8568), std::vector<std::string>{words({c.mark})});
    EXPECT_EQ(one(2231), std::vector<std::string>{idText(c.policy, c.policyName)});
    EXPECT_EQ(one(8364), std::vector<std::string>{"Offline"});
  }
}

TEST_F(ResourceViews, EmptyExportAndSlotViewsSendOneRowEnd) {
  for (const char* handler : {"EvMediaMgr::onMsgGetExportViewForLibrary", "EvMediaMgr::onMsgGetSlotViewForLibrary"}) {
    SCOPED_TRACE(handler);
    const auto run = lookup(mgr, handler, {0, 1, 0});
    EXPECT_EQ(elementsOf(run, std::strstr(handler, "Export") ? 1143 : 1144),
              (std::vector<ReplyElement>{{2052, words({1})}}));
  }
}

TEST_F(ResourceViews, ExportRecordLayout) {
  db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
  db.insert("MMSlot", {{"SlotId", 40}, {"BayId", 1}, {"SlotName", std::string("Slot 4")}, {"ElementAddress", 1004}});
  db.insert("MMExportLocation", {{"ExportLocationId", 5}, {"ExportLocation", std::string(300, 'v')}});
  db.insert("MMExportRequest", {{"MMRequestId", 9}, {"LibraryId", 1}, {"MediaId", 21}, {"SrcSlotId", 40},
                                {"ExportPhase", 1}, {"ExportError", 0}, {"LibCtrlId", 3}, {"ExportLocationId", 5}});
  db.insert("MMExportRequest", {{"MMRequestId", 10}, {"LibraryId", 1}, {"MediaId", 22}, {"ExportError", 93}});
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetExportViewForLibrary", {0, 1}), 1143);
  ASSERT_EQ(typesOf(elements), (Types{8196, 2052, 8196, 2052}));
  const std::string& r = elements[0].second;
  ASSERT_EQ(r.size(), 2328u);
  EXPECT_EQ(at(r, 0), 9);
  EXPECT_EQ(at(r, 4), 1004);
  EXPECT_EQ(at(r, 8), 11);  // the host of library controller 3
  EXPECT_EQ(at(r, 12), 21);
  EXPECT_EQ(at(r, 16), 3);
  EXPECT_EQ(at(r, 20), 1);
  EXPECT_EQ(textAt(r, 24), "B1");
  EXPECT_EQ(textAt(r, 280), "Media lifecycle export init");
  EXPECT_EQ(textAt(r, 536), std::string(255, 'v'));
  EXPECT_EQ(textAt(r, 1048), "Slot 4");
  EXPECT_EQ(textAt(r, 1304), "No error");
  EXPECT_EQ(textAt(elements[2].second, 1304), "Database start transaction failed.");
}

TEST_F(ResourceViews, SlotRecordLayout) {
  db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
  db.insert("MMSlot", {{"SlotId", 40}, {"BayId", 1}, {"SlotName", std::string("Slot 4")}, {"ElementAddress", 1004},
                       {"IsOccupied", 1}, {"SlotType", 1}, {"MediaId", 21}});
  db.insert("MMSlot", {{"SlotId", 41}, {"BayId", 1}, {"SlotName", std::string("Mail")}, {"SlotType", 2}});
  // Selector 1: the storage slots only.
  const auto elements = elementsOf(lookup(mgr, "EvMediaMgr::onMsgGetSlotViewForLibrary", {0, 1, 1}), 1144);
  ASSERT_EQ(typesOf(elements), (Types{8197, 2052}));
  const std::string& r = elements[0].second;
  ASSERT_EQ(r.size(), 792u);
  EXPECT_EQ(at(r, 0), 40);
  EXPECT_EQ(at(r, 4), 21);
  EXPECT_EQ(at(r, 8), 1004);
  EXPECT_EQ(at(r, 12), 1);
  EXPECT_EQ(at(r, 16), 1);
  EXPECT_EQ(textAt(r, 24), "Slot 4");
  EXPECT_EQ(textAt(r, 280), "B1");
}

TEST_F(ResourceViews, ALibraryIdThatDoesNotFitIsRefused) {
  const auto run = lookup(mgr, "EvMediaMgr::onMsgGetSlotViewForLibrary", {0, 0x80000001u, 0});
  ASSERT_EQ(run.replies.size(), 1u);
  EXPECT_EQ(run.replies[0].replyType, mm::net::kPlainReplyType);
}

// The export view control request: export records of media 21, 22 and 23
// (the second pinned when a case asks) of library controller 3, each with
// its MMExportRequest row.
void addExports(mm::test::TestDb& db) {
  lc::addFixture(db);
  db.insert("MMMedia", {{"MediaId", 23}, {"BarCode", std::string("B3")}, {"LibraryId", 1}});
  for (int m : {21, 22, 23}) db.insert("MMExportRequest", {{"LibraryId", 1}, {"MediaId", m}, {"LibCtrlId", 3}});
}
// MEDIUM exported to export location 7001 "Far vault".
void exportedTo7001(mm::test::TestDb& db, int medium) {
  if (db.count("MMExportLocation", "ExportLocationId = 7001") == 0)
    db.insert("MMExportLocation", {{"ExportLocationId", 7001}, {"ExportLocation", std::string("Far vault")}});
  db.exec("UPDATE MMMedia SET ExportLocationId = 7001 WHERE MediaId = :m", {medium});
}
mm::test::Element record(int medium) {
  std::string bytes(2328, '\0');
  const int32_t fields[] = {1, 1000 + medium, 11, medium, 3};
  std::memcpy(bytes.data(), fields, sizeof fields);
  return {8196, bytes};
}
std::vector<std::string> sendControl(EvMediaMgr& mgr, int user, const std::vector<mm::test::Element>& elements) {
  return mm::test::repliesOf(
      mm::test::callHost(mgr, "EvMediaMgr::onMsgExportViewControl", user, mm::test::request(elements)));
}

// Each medium the engine recalled has a record of its own (the recall
// command, the medium its entity, its barcode), and the cancellation one
// naming the media whose exports it cancelled; a domain other than this
// server's is refused before anything is asked or called.
constexpr const char* kRecalled21 = "540000a4 46/21 55000005[B1]";
constexpr const char* kDomain3 = "Domain [3] is not the domain of this central server: none of its entities is changed here.";

TEST(ExportViewControl, Cases) {
  EvMediaMgr mgr;
  const auto rec = [](int m) { return record(m); };
  const struct {
    const char* name;
    int user;
    std::vector<mm::test::Element> elements;
    bool pinSecond;
    std::vector<std::string> replies;
    std::vector<std::string> calls;
    int64_t exportsLeft;
    std::vector<std::string> records;
    std::function<void(mm::test::TestDb&)> prepare = nullptr;  // rows and rights beyond the exports
  } cases[] = {
      {"cancelled", lc::kDomainAdmin, {rec(21), rec(22), lc::op(124)}, false, {"124 1"},
       {"RemoteService RunActionCommand media:21", "RemoteService RunActionCommand media:22",
        "LibraryHardware cancelExportForElementAddress 3"},
       1, {kRecalled21, "540000a4 46/22 55000005[B2]", "540000b3 0/0 55000005[B1, B2]"}},
      {"cancelled, this server's domain named", lc::kDomainAdmin, {mm::test::i32(4106, 2), rec(21), lc::op(124)},
       false, {"124 1"}, {"RemoteService RunActionCommand media:21", "LibraryHardware cancelExportForElementAddress 3"},
       2, {kRecalled21, "540000b3 0/0 55000005[B1]"}},
      {"another domain", lc::kDomainAdmin, {mm::test::i32(4106, 3), rec(21), lc::op(124)}, false,
       {std::string("124 0 ") + kDomain3}, {}, 3, {}},
      {"a domain of -1", lc::kDomainAdmin, {rec(21), mm::test::i32(4106, -1), lc::op(124)}, false, {"124 0 Domain [-1]*"},
       {}, 3, {}},
      // A failure after a recall says which media stay recalled.
      {"pinned medium second of three", lc::kDomainAdmin, {rec(21), rec(22), rec(23), lc::op(124)}, true,
       {"124 0 Media [B1] were recalled before this failure and stay recalled, each with its record: Media [22] is "
        "marked pinned for recall action"},
       {"RemoteService RunActionCommand media:21"}, 3, {kRecalled21}},
      {"pinned medium first: nothing recalled, an empty failure", lc::kDomainAdmin, {rec(22), rec(21), lc::op(124)},
       true, {"124 0"}, {}, 3, {}},
      // A recall takes its medium back from the location it was exported
      // to: the manage right on it, asked before its call.
      {"a medium exported to a location the user may not manage", lc::kDomainAdmin, {rec(21), lc::op(124)}, false,
       {"124 0 User [4] does not have the required right on entity [7001]."}, {}, 3, {},
       [](mm::test::TestDb& db) { exportedTo7001(db, 21); }},
      {"the second medium exported to a location the user may not manage: the first stays recalled",
       lc::kDomainAdmin, {rec(21), rec(22), lc::op(124)}, false,
       {"124 0 Media [B1] were recalled before this failure and stay recalled, each with its record: User [4] does "
        "not have the required right on entity [7001]."},
       {"RemoteService RunActionCommand media:21"}, 3, {kRecalled21},
       [](mm::test::TestDb& db) { exportedTo7001(db, 22); }},
      {"a medium exported to a location the user manages", lc::kDomainAdmin, {rec(21), lc::op(124)}, false,
       {"124 1"}, {"RemoteService RunActionCommand media:21", "LibraryHardware cancelExportForElementAddress 3"}, 2,
       {kRecalled21, "540000b3 0/0 55000005[B1]"},
       [](mm::test::TestDb& db) {
         exportedTo7001(db, 21);
         lc::grant(db, lc::kDomainAdmin, mm::security::kRightManage, mm::security::kEntityExportLocation, 7001);
       }},
      {"a library right is not the domain's", lc::kOperator, {rec(21), lc::op(124)}, false, {"124 0*"}, {}, 3, {}},
      {"records without operation", lc::kViewer, {rec(21), mm::test::i32(2052, 1)}, false, {"0 1"}, {}, 3, {}},
      {"operation before any record", lc::kDomainAdmin, {lc::op(124), rec(21)}, false,
       {"124 0 No export record came before operation 124."}, {}, 3, {}},
      {"unsupported code", lc::kDomainAdmin, {rec(21), lc::op(5)}, false,
       {"5 0 Unsupported operation type [5] specified."}, {}, 3, {}},
      {"short record", lc::kDomainAdmin, {{8196, std::string(19, '\0')}, lc::op(124)}, false, {"0 0*"}, {}, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addExports(fresh);
    if (c.pinSecond) fresh.exec("UPDATE MMMedia SET Attributes = 536870912 WHERE MediaId = 22");
    if (c.prepare) c.prepare(fresh);
    mm::test::answer(mm::effects::Family::RemoteService, "RunActionCommand", "", 0);
    mm::test::answer(mm::effects::Family::LibraryHardware, "cancelExportForElementAddress", "3", 0);
    const auto replies = sendControl(mgr, c.user, c.elements);
    ASSERT_EQ(replies.size(), c.replies.size());
    const std::string& want = c.replies[0];
    if (want.back() == '*')
      EXPECT_EQ(replies[0].substr(0, want.size() - 1), want.substr(0, want.size() - 1));
    else
      EXPECT_EQ(replies[0], want);
    EXPECT_EQ(callTexts(fresh), c.calls);
    EXPECT_EQ(fresh.count("MMExportRequest"), c.exportsLeft);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.records);
  }
}

TEST(ExportViewControl, ACancellationNobodyAnswersFailsAndKeepsTheExports) {
  mm::test::TestDb db;
  addExports(db);
  EvMediaMgr mgr;
  mm::test::answer(mm::effects::Family::RemoteService, "RunActionCommand", "", 0);
  const auto replies = sendControl(mgr, lc::kDomainAdmin, {record(21), lc::op(124)});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].substr(0, 6), "124 0 ");
  EXPECT_NE(replies[0].find("not reachable"), std::string::npos);
  EXPECT_EQ(db.count("MMExportRequest"), 3);
}

// The right on every library is asked again after each outside call: the
// domain administrator's rights revoked by another writer during a recall
// (the first call or the second) stop the request before the next recall
// or the cancellation; the recalls made stay made with their records, no
// export is cancelled.
TEST(ExportViewControl, ARightRevokedDuringARecallStopsWhatFollows) {
  for (int revokedAt : {1, 2}) {
    SCOPED_TRACE(revokedAt);
    mm::test::TestDb db;
    addExports(db);
    mm::test::answer(mm::effects::Family::RemoteService, "RunActionCommand", "", 0);
    mm::test::answer(mm::effects::Family::LibraryHardware, "cancelExportForElementAddress", "3", 0);
    mm::test::WriterAtCall revoke(revokedAt, {"DELETE FROM SecEntityRights WHERE PrincipalId = " +
                                                  std::to_string(lc::kDomainAdmin)});
    EvMediaMgr mgr;
    const auto replies = sendControl(mgr, lc::kDomainAdmin, {record(21), record(22), lc::op(124)});
    EXPECT_TRUE(revoke.committed());
    // The reply names the media recalled before the stop.
    EXPECT_EQ(replies, std::vector<std::string>{std::string("124 0 Media [") + (revokedAt == 1 ? "B1" : "B1, B2") +
                                                "] were recalled before this failure and stay recalled, each with its "
                                                "record: The request was stopped: User [4] does not have the right to "
                                                "administer library [0]. What it did before this point stays; "
                                                "nothing after it was done."});
    std::vector<std::string> recalls = {"RemoteService RunActionCommand media:21",
                                        "RemoteService RunActionCommand media:22"};
    recalls.resize(static_cast<size_t>(revokedAt));
    EXPECT_EQ(mm::test::madeCallTexts(db), recalls);
    EXPECT_EQ(db.count("MMExportRequest"), 3);
    // Each recall made stays with its record.
    std::vector<std::string> records = {kRecalled21, "540000a4 46/22 55000005[B2]"};
    records.resize(static_cast<size_t>(revokedAt));
    EXPECT_EQ(mm::test::auditTexts(db), records);
  }
}

}  // namespace

namespace {

TEST(ExportViewControlFaultSweep, Cancellation) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = "EvMediaMgr::onMsgExportViewControl";
  sweepRequest.userId = lc::kDomainAdmin;
  sweepRequest.binary = mm::test::request({record(21), record(22), lc::op(124)});
  // A failed run leaves what its last commit point kept: each medium
  // recalled, and the cancellation, with its record.
  mm::test::SweepChecks checks;
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  const auto rows = [](mm::test::TestDb& db) {
    addExports(db);
    mm::test::answer(mm::effects::Family::RemoteService, "RunActionCommand", "", 0);
    mm::test::answer(mm::effects::Family::LibraryHardware, "cancelExportForElementAddress", "3", 0);
  };
  EXPECT_GT(mm::test::faultSweep({{}, rows}, sweepRequest, checks).statements, 0);
}

}  // namespace
