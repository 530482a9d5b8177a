// Cloud VM power management of media agents, through the host calls: the
// state and controllers of the read request, the power operation's outcomes
// as the cloud power control answers them (configured answers), the rights
// table of the operation, and its fault sweep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentViewsFixture.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/effects/Family.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"

namespace {

using mm::effects::Family;
using mm::request::locText;

constexpr char kRead[] = "EvMediaMgr::onMsgGetCloudVMManagementInfoReq";
constexpr char kOperation[] = "EvMediaMgr::onMsgCloudVMPowerManagementOperationReq";
constexpr char kControl[] = "performCloudVMOperations";
// The low 32 bits of this id are 11, so a handler that narrowed it to 32 bits would act on the
// existing media agent 11. The tests that send it expect a refusal.
constexpr long long kTooWide = (1LL << 32) + 11;

// Shared by the fixture's operate() and by the fault sweep, which runs without the fixture and
// needs the request as text. Both values stay 64 bits wide so that ids and operations past 32 bits
// reach the handler unchanged.
std::string operationRequest(long long host, long long operation) {
  EVGui::CloudVMPowerManagementOperationReq request;
  request.setInt(1, host);
  request.setInt(2, operation);
  return mm::test::xml(request);
}

class MediaAgentViewsPower : public mm::test::MediaAgentViewsTest {
 protected:
  // The power management feature on, media agent 11 a virtual machine.
  void powerManaged() {
    db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("bCloudPowerManagement")},
                           {"Value", std::string("1")}});
    // The registry row is not enough by itself: with only that row the state request still answers
    // 0 in field 3. Tests that want the power fields filled need both rows.
    db.insert("App_VMorPMAssociation", {{"virtualClientId", kMediaAgent}, {"physicalClientId", 30}});
  }
  // Asks as the viewer by default, a user without any right, so the state tests also show that
  // reading needs no right on the media agent.
  std::string readState(long long host, int user = kViewer) {
    EVGui::GetCloudVMManagementInfoReq request;
    request.setInt(1, host);
    return call(kRead, request, user).text;
  }
  // Returns both the host call's result and its reply text. The result stays 1 even when the
  // operation fails, so a test has to read the reply to learn the outcome.
  mm::test::HostCallRun operate(long long host, long long operation, int user = kAdmin) {
    const std::string text = operationRequest(host, operation);
    return mm::test::callHost(mgr, kOperation, user, [](MessageInfo&) {}, nullptr, 0, &text);
  }
  // Flattens list field 6 into "id name" strings, for example "20 vc20", so that one comparison
  // checks number, order and content. A reply without the list gives an empty vector.
  static std::vector<std::string> controllers(const EVGui::GetCloudVMManagementInfoResp& reply) {
    std::vector<std::string> out;
    if (const MessageList* list = reply.findList(6))
      for (const VLMessageBase& c : *list) out.push_back(std::to_string(c.getInt(0)) + " " + c.getText(1));
    return out;
  }
};

TEST_F(MediaAgentViewsPower, StateOfAMediaAgentThatIsNotPowerManaged) {
  // The feature off, then on for a host that is no virtual machine: only
  // field 3, and the controllers all the same.
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    // The second step adds the registry row alone. Media agent 11 still has no
    // App_VMorPMAssociation row, so the expectations are the same in both steps.
    if (step == 1)
      db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("bCloudPowerManagement")},
                             {"Value", std::string("1")}});
    const auto reply = read<EVGui::GetCloudVMManagementInfoResp>(readState(kMediaAgent));
    const VLMessageBase* state = reply.findObject(1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getInt(3), 0);
    // An unset field also reads as 0, so the value check alone would pass on a reply that left the
    // field out. The same pairing is used for reply field 5 below.
    EXPECT_TRUE(state->isSet(3));
    for (int field : {1, 2, 4, 5, 6, 7, 8}) EXPECT_FALSE(state->isSet(field)) << field;
    EXPECT_EQ(reply.getInt(5), 0);
    EXPECT_TRUE(reply.isSet(5));
    // Client 20 is listed because addRows gives it a proxy row. Client 30, the proxy itself, must
    // not appear.
    EXPECT_EQ(controllers(reply), std::vector<std::string>{"20 vc20"});
  }
}

TEST_F(MediaAgentViewsPower, StateFromThePowerManagementRow) {
  powerManaged();
  db.insert("APP_ClientGroup", {{"id", 40}, {"name", std::string("cloud agents")}});
  struct Case {
    const char* name;
    bool row;
    int controller, group, flags;
    std::string controllerName;
    long long groupId;
    std::string groupName;
    long long managed;
  };
  // Group 0 and a missing row both come back as group -1 with an empty name. Controller 99 has no
  // client row: its id is still returned as stored, only the name is empty. Flags 0x401 is the one
  // case that expects 1 in reply field 5; flags 0 and no row expect 0.
  const Case cases[] = {
      {"no row: zeros", false, 0, 0, 0, "", -1, "", 0},
      {"a row", true, kController, 40, 0x401, "vc20", 40, "cloud agents", 1},
      {"a controller that no longer exists", true, 99, 0, 0, "", -1, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a row, so the "no row" case is real and no case reads the row of
    // the one before.
    db.exec("DELETE FROM MMPowerMgmtHost");
    if (c.row)
      db.insert("MMPowerMgmtHost", {{"HostId", kMediaAgent}, {"isEnabled", 1}, {"ControllerNode", c.controller},
                                    {"PowerStatus", 3}, {"Flags", c.flags}, {"FailedPowerOperation", 2},
                                    {"FailureReason", std::string("boom")}, {"ClientGroupId", c.group}});
    const auto reply = read<EVGui::GetCloudVMManagementInfoResp>(readState(kMediaAgent));
    const VLMessageBase* state = reply.findObject(1);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getInt(3), 1);
    // Fields 2 and 3 are 1 in each case, with or without a row: they follow from powerManaged(),
    // while field 1 follows the row's isEnabled.
    EXPECT_EQ(state->getInt(2), 1);
    EXPECT_EQ(state->getInt(1), c.row ? 1 : 0);
    EXPECT_EQ(state->findObject(4)->getInt(0), c.controller);
    EXPECT_EQ(state->findObject(4)->getText(1), c.controllerName);
    EXPECT_EQ(state->getInt(5), c.row ? 3 : 0);
    EXPECT_EQ(state->getInt(6), c.row ? 2 : 0);
    EXPECT_EQ(state->getText(7), c.row ? "boom" : "");
    EXPECT_EQ(state->findObject(8)->getInt(0), c.groupId);
    EXPECT_EQ(state->findObject(8)->getText(2), c.groupName);
    EXPECT_EQ(reply.getInt(5), c.managed);
  }
}

TEST_F(MediaAgentViewsPower, ReadFailures) {
  powerManaged();
  // Unlike a missing controller, which only loses its name, a group id that is set but has no
  // APP_ClientGroup row fails the whole read, and the reply becomes a generic error instead of a
  // state.
  db.insert("MMPowerMgmtHost", {{"HostId", kMediaAgent}, {"ClientGroupId", 77}});  // no such group
  mm::log::Capture capture;
  EXPECT_EQ(failure<EVGui::GenericResp>(readState(kMediaAgent)), std::make_pair(261LL, locText(0x3e000040, 0)));
  EXPECT_TRUE(capture.contains("DB query failed on App_ClientGroup table, where = {id = 77}, retcode = 100"));

  // Host 2^32 + 11 is refused, never read as host 11.
  EXPECT_EQ(failure<EVGui::GenericResp>(readState(kTooWide)),
            std::make_pair(-1LL, locText(mm::request::kMsgIdDoesNotFit, 0, static_cast<unsigned long>(kTooWide))));

  // An unreadable request: false, the text kept.
  const std::string unreadable = "<EVGui_GetCloudVMManagementInfoReq";
  // Sent through callHost directly, because readState() can only build well-formed requests.
  const auto run = mm::test::callHost(mgr, kRead, kAdmin, [](MessageInfo&) {}, nullptr, 0, &unreadable);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.text, unreadable);
}

TEST_F(MediaAgentViewsPower, OperationOutcomesAsTheControlAnswers) {
  struct Case {
    const char* name;
    long long operation;
    bool answered;
    int code;
    const char* output;
    long long error;  // 0: not set
    std::string text;
    const char* param;
    const char* arguments;
  };
  // The operation picks the arguments handed to the control: 0 gives 2, 4, -1 and 1 gives 1, 2,
  // -1. Success takes both a result of 0 and a known status: "12" with result 0 fails, and so does
  // "346" with result 3. From the refusal "0 66501 quota exceeded" only the words after the two
  // numbers reach the user's text.
  const Case cases[] = {
      {"done (status 350)", 0, true, 0, "350", 0, locText(0x23000c50, 0), "550005ed", "[\"2\",\"4\",\"-1\"]"},
      {"done (status 346)", 1, true, 0, "346", 0, locText(0x23000c51, 0), "550005ef", "[\"1\",\"2\",\"-1\"]"},
      {"result 0, another status", 0, true, 0, "12", -1, locText(0x23000c4d, 0), "550005ec", "[\"2\",\"4\",\"-1\"]"},
      {"status 346, result not 0", 1, true, 3, "346", -1, locText(0x23000c4e, 0), "550005ee", "[\"1\",\"2\",\"-1\"]"},
      {"refused by the control", 1, true, 1, "0 66501 quota exceeded", -1, locText(0x23000c7d, 0, "quota exceeded"),
       "550005ec", "[\"1\",\"2\",\"-1\"]"},
      {"nothing answers", 1, false, 0, "", -1, locText(0x23000c4e, 0), "550005ee", "[\"1\",\"2\",\"-1\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three tables are emptied because the checks below compare complete lists of audit
    // records and calls, and because an answer left from an earlier case would also serve the
    // "nothing answers" case.
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformAnswers", {}, mm::db::DbFile::Platform);
    if (c.answered) mm::test::answer(Family::CloudPower, kControl, "11", c.code, c.output);
    const auto run = operate(kMediaAgent, c.operation, kOperator);
    EXPECT_EQ(run.result, 1);
    const auto answer = read<EVGui::GenericResp>(run.text);
    // Success is told by the absence of field 1, not by a 0 in it.
    EXPECT_EQ(answer.isSet(1), c.error != 0);
    EXPECT_EQ(answer.getInt(1), c.error);
    EXPECT_EQ(answer.getText(2), c.text);
    EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{std::string("5400022c 11/11 550000c3[ma11] ") + c.param + "[]"});
    // The call is recorded once in each case, also when nothing answers it.
    EXPECT_EQ(mm::test::callTextsWithArguments(db),
              std::vector<std::string>{std::string("CloudPower performCloudVMOperations 11: ") + c.arguments});
    EXPECT_EQ(db.count("MMPowerMgmtHost"), 0);  // the control's answer changes no row
    // The audit record is the sender's, not the object's current user's (0).
    EXPECT_EQ(db.count("AuditTrail", "userId = 2", {}, mm::db::DbFile::Platform), 1);
  }
}

TEST_F(MediaAgentViewsPower, OperationRightsAndRefusalsLeaveNothing) {
  // The control is set to succeed, so a refused case that leaves no call was stopped by the
  // request itself and not by the control.
  mm::test::answer(Family::CloudPower, kControl, "", 0, "350");
  // Host 99 is a media agent kept here (MMHost) whose client row is missing;
  // host 98 is none at all, which no right covers.
  db.insert("MMHost", {{"ClientId", 99}});
  struct Case {
    const char* name;
    int user;
    long long host;
    long long operation;
    std::string text;  // empty: done
  };
  // The low 32 bits of 2^32 are 0, which is a valid operation, so that case catches narrowing of
  // the operation as the wide host does for the id. Host 99 passes the rights check and fails on
  // its missing client row; host 98 already fails the rights check, even for the administrator.
  // The administrator's operation 1 is done although the control answers 350, the status the
  // outcomes test pairs with operation 0.
  const Case cases[] = {
      {"viewer", kViewer, kMediaAgent, 0, locText(0x23000c4f, 0, "viewer")},
      {"operator of another media agent", kOperator, kDisabledMediaAgent, 0, locText(0x23000c4f, 0, "operator")},
      {"host past 32 bits, never host 11", kAdmin, kTooWide, 0,
       locText(mm::request::kMsgIdDoesNotFit, 0, static_cast<unsigned long>(kTooWide))},
      {"operation 2", kAdmin, kMediaAgent, 2, locText(0x2300073f, 0, 2LL)},
      {"operation 2^32", kAdmin, kMediaAgent, 1LL << 32, locText(0x2300073f, 0, 1LL << 32)},
      {"a host without a client row", kAdmin, 99, 0, locText(0x3e000040, 0)},
      {"a host this domain does not keep", kAdmin, 98, 0, locText(0x23000c4f, 0, "admin")},
      {"operator of the media agent", kOperator, kMediaAgent, 0, ""},
      {"administrator", kAdmin, kMediaAgent, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM AuditTrail", {}, mm::db::DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, mm::db::DbFile::Platform);
    // Counted after the clean-up, otherwise the deleted rows would show up as a difference.
    // PlatformAnswers is left alone so that the configured answer serves all cases.
    const auto before = db.committedRows();
    const auto run = operate(c.host, c.operation, c.user);
    const auto answer = read<EVGui::GenericResp>(run.text);
    // An empty text marks a case that must be carried out: one call and one audit record. The
    // checks after this block are for refusals only.
    if (c.text.empty()) {
      EXPECT_FALSE(answer.isSet(1));
      EXPECT_EQ(mm::test::callTexts(db).size(), 1u);
      EXPECT_EQ(mm::test::auditTexts(db).size(), 1u);
      continue;
    }
    EXPECT_EQ(answer.getInt(1), -1);
    EXPECT_EQ(answer.getText(2), c.text);
    // A refusal comes before any side effect: no call, no audit record, no alert, and the same
    // committed rows as before.
    EXPECT_TRUE(mm::test::callTexts(db).empty());
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::alertTexts(db).empty());
    EXPECT_EQ(db.committedRows(), before);
  }
}

// A plain TEST, since the sweep gets its database from the SweepFixture below. It sends operation
// 0 on media agent 11 as user 2, the operator, so the path through the entity right is swept and
// not the administrator's.
TEST(MediaAgentViewsPowerFaultSweep, PowerOperation) {
  mm::test::SweepRequest request;
  request.hostCall = kOperation;
  request.text = operationRequest(11, 0);
  request.userId = 2;
  mm::test::SweepChecks checks;
  // A failure answered by the request (-1) or by the frame (a generic
  // error when the done attempt's record could not be kept).
  checks.failed = [](const mm::test::SweepReply& reply) {
    // Any nonzero field 1 counts as a failure, so both -1 and the frame's own codes match. A reply
    // that cannot be read as a generic response does not count as one.
    EVGui::GenericResp answer;
    return answer.unserialize(reply.text) == 0 && answer.getInt(1) != 0;
  };
  // A failed attempt (a call that could not be recorded did not happen) is
  // audited at once: its record tells of the failure and stays.
  checks.failureRecord = [](const std::string& table, const std::string& row) {
    // Only audit rows that carry 11 in two neighbouring columns are let through; any other row
    // left by a failed attempt is not excused here.
    return table == "platform.AuditTrail" && row.find("|11|11|") != std::string::npos;
  };
  checks.throwFromCalls = true;
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         mm::test::MediaAgentViewsTest::addRows(db);
                                         mm::test::answer(Family::CloudPower, kControl, "11", 0, "350");
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  // A lower bound on the writes met, so the sweep cannot pass by ending before it reaches them.
  EXPECT_GE(count.platformWrites, 2);  // the recorded call and the audit record
}

}  // namespace
