// The action and history commands: one table of requests with the one
// operation reply each answers, the calls made to the media movement
// service and the audit records written; rights on every unit, the details
// operation, failures part-way; then both commands under the fault sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MediaMovementViewsFixture.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/FaultSweep.h"
#include "support/PlatformRecords.h"
#include "support/WriteLockAtCall.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::movement;
using mm::test::Element;
using mm::test::HostCallRun;
using mm::test::i32;
using mm::test::words;
using Family = mm::effects::Family;

constexpr int kAdmin = 1;  // named by the host setting in the cases that use it
constexpr const char* kAction = "EvMediaMgr::onMsgTmActionControl";
// A container alice does not manage.
constexpr const char* kSecondContainer =
    "INSERT INTO MMContainer (ContainerId, ContainerName, Capacity) VALUES (61, 'Box 2', 20)";
constexpr const char* kHistory = "EvMediaMgr::onMsgTmHistoryControl";

// The media movement service takes every command, except those of TARGET
// (when given), which it refuses with "tape stuck".
void serviceAnswers(mm::test::TestDb& db, const std::string& failingTarget = "") {
  mm::test::answer(Family::RemoteService, "UpdateMediaMovement", "", 0);
  mm::test::answer(Family::RemoteService, "RunHistoryCommand", "", 0);
  mm::test::answer(Family::RemoteService, "RunActionCommand", "", 0);
  if (!failingTarget.empty()) mm::test::answer(Family::RemoteService, "RunActionCommand", failingTarget, 1, "tape stuck");
  (void)db;
}

std::string call(const std::string& operation, const std::string& target, const std::string& arguments) {
  return "RemoteService " + operation + " " + target + ": " + arguments;
}
const std::string kUpdate = call("UpdateMediaMovement", "MediaMovement", R"(["mode=2"])");
std::string historyCommand(int bit, int action, int history) {
  return call("RunHistoryCommand", "MediaMovement",
              "[\"command=" + std::to_string(bit) + "\",\"domain=2\",\"action=" + std::to_string(action) +
                  "\",\"history=" + std::to_string(history) + "\"]");
}
std::string actionCommand(int bit, int action, int medium, int container) {
  return call("RunActionCommand", medium != 0 ? "media:" + std::to_string(medium) : "MediaMovement",
              "[\"command=" + std::to_string(bit) + "\",\"action=" + std::to_string(action) + "\",\"media=" +
                  std::to_string(medium) + "\",\"container=" + std::to_string(container) + "\"]");
}

// The media movement service takes the first history command and fails
// every later one (5: "engine refused").
constexpr const char* kSecondHistoryCallFails =
    "CREATE TRIGGER failAfterFirst AFTER INSERT ON PlatformRequests WHEN NEW.operation = 'RunHistoryCommand' "
    "BEGIN UPDATE PlatformAnswers SET code = 5, output = 'engine refused' WHERE operation = 'RunHistoryCommand'; END";

// An 8-byte action element: 2^32 + 1.
Element wideAction() { return {8460, words({1, 1})}; }

class MediaMovementCommands : public mm::test::DbTest {
 protected:
  void SetUp() override { addMovementFixture(db); }
  EvMediaMgr mgr;
};

// Each case on a database of its own.
TEST(MediaMovementCommandTable, Cases) {
  struct Case {
    const char* name;
    const char* handler;
    int user;
    std::vector<Element> elements;
    std::string failingTarget;
    std::vector<std::string> replies;
    std::vector<std::string> calls;
    std::vector<std::string> audits;
    const char* setup = nullptr;  // SQL run on the fixture first
    bool updateUnanswered = false;  // nothing answers the update (it only informs)
    const char* platformSetup = nullptr;  // SQL run on the platform file after the answers
  };
  const std::string refused11 = "User [5] does not have the required right on entity [11].";
  const Case cases[] = {
      {"action request drops a repeated action id: the history of action 7 once (A)",
       kAction, kAlice, {i32(8460, 7), i32(8460, 7), i32(4001, 97)}, "",
       {"97 1"},
       {kUpdate, historyCommand(64, 7, 0)},
       {"5400009f 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
      {"history request keeps it: action 7's history twice",
       kHistory, kAlice, {i32(8460, 7), i32(8460, 7), i32(4001, 97)}, "",
       {"97 1"},
       {historyCommand(64, 7, 0), historyCommand(64, 7, 0)},
       {"5400009f 21/10 55000140[7] 55000019[B201] 55000019[B202]",
        "5400009f 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
      {"last action has history: the history of every listed action (A), one without history too",
       kAction, kCarol, {i32(8460, 9), i32(8460, 7), i32(4001, 2)}, "",
       {"2 1"},
       {kUpdate, historyCommand(128, 9, 0), historyCommand(128, 7, 0)},
       {"540000a0 0/0 55000140[9]", "540000a0 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
      {"last action without history: the actions themselves (D), the record naming the container's stored name",
       kAction, kAlice, {i32(8460, 7), i32(8460, 9), mm::test::idText(8107, 60, "Box-elsewhere"), i32(4001, 93)}, "",
       {"93 1"},
       {kUpdate, actionCommand(8, 7, 0, 60), actionCommand(8, 9, 0, 60)},
       {"540000a2 21/10 55000140[7] 550000bb[Box 1]", "540000a2 21/10 55000140[9] 550000bb[Box 1]"}},
      {"the update not answered only informs: the actions are commanded and recorded as served",
       kAction, kAlice, {i32(8460, 7), i32(8460, 9), mm::test::idText(8107, 60, "Box 1"), i32(4001, 93)}, "",
       {"93 1"},
       {kUpdate, actionCommand(8, 7, 0, 60), actionCommand(8, 9, 0, 60)},
       {"540000a2 21/10 55000140[7] 550000bb[Box 1]", "540000a2 21/10 55000140[9] 550000bb[Box 1]"},
       nullptr, true},
      {"media of the last action (C): each medium commanded with its own record",
       kAction, kAlice,
       {i32(8460, 9), i32(2250, 201), i32(2250, 202), mm::test::idText(8107, 60, "Box 1"), i32(4001, 93)}, "",
       {"93 1"},
       {kUpdate, actionCommand(8, 9, 201, 60), actionCommand(8, 9, 202, 60)},
       {"540000a2 46/201 55000140[9] 550000bb[Box 1] 55000005[B201]",
        "540000a2 46/202 55000140[9] 550000bb[Box 1] 55000005[B202]"}},
      {"a medium failing third: the two commanded kept with their records, the last naming the last medium "
       "commanded, none naming the third; the reply names both",
       kAction, kAlice, {i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(2250, 203), i32(4001, 2)}, "media:203",
       {"2 0 Action [9]: the command ran on media [B201, B202]; medium [203] and the media listed after it were not "
        "commanded: Task manager run action command failure."},
       {kUpdate, actionCommand(128, 9, 201, 0), actionCommand(128, 9, 202, 0), actionCommand(128, 9, 203, 0)},
       {"540000a0 46/201 55000140[9] 55000005[B201]", "540000a0 46/202 55000140[9] 55000005[B202]"}},
      {"a history id collected: the history rows (B), each with its own record, no update",
       kAction, kAlice, {i32(8460, 7), i32(8477, 70), i32(8477, 71), i32(4001, 97)}, "",
       {"97 1"},
       {historyCommand(64, 0, 70), historyCommand(64, 0, 71)},
       {"5400009f 21/10 55000140[7] 55000019[B201]", "5400009f 21/10 55000140[7] 55000019[B202]"}},
      {"history rows of two policies: each record names its own row's action and policy",
       kHistory, kCarol, {i32(8477, 70), i32(8477, 80), i32(4001, 2)}, "",
       {"2 1"},
       {historyCommand(128, 0, 70), historyCommand(128, 0, 80)},
       {"540000a0 21/10 55000140[7] 55000019[B201]", "540000a0 21/11 55000140[8] 55000019[B203]"}},
      // The engine failing a later row: the rows it took before stay with
      // their records, and the reply says so.  The platform file's trigger
      // turns the answer to a failure once the first call was recorded.
      {"the engine failing the second history row: the first kept with its record, the reply says so",
       kHistory, kAlice, {i32(8477, 70), i32(8477, 71), i32(4001, 2)}, "",
       {"2 0 The commands run before this failure stay with their records; the rest of the request was not "
        "commanded: Task manager run history command failure."},
       {historyCommand(128, 0, 70), historyCommand(128, 0, 71)},
       {"540000a0 21/10 55000140[7] 55000019[B201]"}, nullptr, false, kSecondHistoryCallFails},
      {"the same through the action request",
       kAction, kAlice, {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, "",
       {"97 0 The commands run before this failure stay with their records; the rest of the request was not "
        "commanded: Task manager run history command failure."},
       {historyCommand(64, 0, 70), historyCommand(64, 0, 71)},
       {"5400009f 21/10 55000140[7] 55000019[B201]"}, nullptr, false, kSecondHistoryCallFails},
      {"the engine failing the first history row: nothing commanded, nothing recorded",
       kHistory, kAlice, {i32(8477, 70), i32(8477, 71), i32(4001, 2)}, "",
       {"2 0 Task manager run history command failure."},
       {historyCommand(128, 0, 70)}, {}, nullptr, false,
       "UPDATE PlatformAnswers SET code = 5 WHERE operation = 'RunHistoryCommand'"},
      {"operation 92 on history rows",
       kAction, kAlice, {i32(8477, 70), i32(4001, 92)}, "",
       {"92 0 Unknown library operation [92]."}, {}, {}},
      {"operation 92 on actions runs with bit 16",
       kAction, kAlice, {i32(8460, 9), i32(4001, 92)}, "",
       {"92 1"}, {kUpdate, actionCommand(16, 9, 0, 0)}, {"540000a1 21/10 55000140[9]"}},
      {"history list of two policies, one refused: nothing commanded",
       kHistory, kAlice, {i32(8477, 70), i32(8477, 80), i32(4001, 2)}, "",
       {"2 0 " + refused11}, {}, {}},
      {"the same through the action request",
       kAction, kAlice, {i32(8477, 70), i32(8477, 80), i32(4001, 2)}, "",
       {"2 0 " + refused11}, {}, {}},
      {"a user without the policy right",
       kAction, kBob, {i32(8460, 7), i32(4001, 97)}, "",
       {"97 0 User [6] does not have the required right on entity [10]."}, {}, {}},
      {"history rows then actions' history in one history operation",
       kHistory, kAlice, {i32(8477, 71), i32(8460, 7), i32(4001, 2)}, "",
       {"2 1"},
       {historyCommand(128, 0, 71), historyCommand(128, 7, 0)},
       {"540000a0 21/10 55000140[7] 55000019[B202]",
        "540000a0 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
      {"a second operation acts again on every id",
       kAction, kAlice, {i32(8460, 9), i32(4001, 2), i32(4001, 93)}, "",
       {"93 1"},
       {kUpdate, actionCommand(128, 9, 0, 0), kUpdate, actionCommand(8, 9, 0, 0)},
       {"540000a0 21/10 55000140[9]", "540000a2 21/10 55000140[9]"}},
      {"an 8-byte action id is read whole: 2^32 + 1 is refused, never action 1",
       kAction, kAlice, {wideAction(), i32(4001, 2)}, "",
       {"0 0 The request names id [4294967297], which does not fit an id."}, {}, {}},
      {"the same for a user of every policy",
       kAction, kCarol, {wideAction(), i32(4001, 2)}, "",
       {"0 0 The request names id [4294967297], which does not fit an id."}, {}, {}},
      {"an 8-byte history id is read whole",
       kHistory, kCarol, {{8477, words({70, 1})}, i32(4001, 2)}, "",
       {"0 0 The request names id [4294967366], which does not fit an id."}, {}, {}},
      {"a medium of a library whose media the user may not move: nothing commanded",
       kAction, kAlice, {i32(8460, 9), i32(2250, 201), i32(2250, 204), i32(4001, 2)}, "",
       {"2 0 User [5] does not have the right to move the media of library [2]."}, {}, {},
       "INSERT INTO MMMedia (MediaId, LibraryId, BarCode, MediaLocation) VALUES (204, 2, 'B204', 1)"},
      {"a medium that is no medium: nothing commanded",
       kAction, kAlice, {i32(8460, 9), i32(2250, 299), i32(4001, 2)}, "",
       {"2 0 User [5] does not have the required right on entity [299]."}, {}, {}},
      // The container handed to the service: its right, asked as container
      // control asks it, and its stored name in the record.
      {"a container the user does not manage: nothing commanded",
       kAction, kAlice, {i32(8460, 9), mm::test::idText(8107, 61, "Box 1"), i32(4001, 93)}, "",
       {"93 0 User [5] does not have the required right on entity [61]."}, {}, {}, kSecondContainer},
      {"the media of an action into a container the user does not manage: nothing commanded",
       kAction, kAlice, {i32(8460, 9), i32(2250, 201), mm::test::idText(8107, 61, "Box 1"), i32(4001, 2)}, "",
       {"2 0 User [5] does not have the required right on entity [61]."}, {}, {}, kSecondContainer},
      {"the administrator: the record names the container's stored name, not the element's text",
       kAction, kAdmin, {i32(8460, 9), i32(2250, 201), mm::test::idText(8107, 61, "Box 1"), i32(4001, 2)}, "",
       {"2 1"},
       {kUpdate, actionCommand(128, 9, 201, 61)},
       {"540000a0 46/201 55000140[9] 550000bb[Box 2] 55000005[B201]"}, kSecondContainer},
      {"a container id with no row, for a user of every container: said so",
       kAction, kCarol, {i32(8460, 9), mm::test::idText(8107, 99, "Box 9"), i32(4001, 93)}, "",
       {"93 0 Container [99] does not exist."}, {}, {},
       "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
       "VALUES (1, 7, 10, 2053, 0, 2)"},
      {"a container id with no row, for a user of one container: refused as the right refuses it",
       kAction, kAlice, {i32(8460, 9), mm::test::idText(8107, 99, "Box 9"), i32(4001, 93)}, "",
       {"93 0 User [5] does not have the required right on entity [99]."}, {}, {}},
      {"container -1 is refused, never handed on",
       kAction, kCarol, {i32(8460, 9), mm::test::idText(8107, -1, "neg"), i32(4001, 93)}, "",
       {"0 0 The request names id [-1], which does not fit an id."}, {}, {}},
      {"medium -1 is refused, never handed on",
       kAction, kCarol, {i32(8460, 9), i32(2250, -1), i32(4001, 2)}, "",
       {"0 0 The request names id [-1], which does not fit an id."}, {}, {}},
      // The medium and container elements are {id; text}: read by their
      // first word whatever the text holds (a barcode ending in ESC, a tab,
      // a second word).
      {"a medium whose barcode ends in ESC: medium 201",
       kAction, kAlice, {i32(8460, 9), mm::test::idText(2250, 201, "B201\x1b"), i32(4001, 2)}, "",
       {"2 1"}, {kUpdate, actionCommand(128, 9, 201, 0)}, {"540000a0 46/201 55000140[9] 55000005[B201]"}},
      {"a medium element {201; 1}: medium 201",
       kAction, kAlice, {i32(8460, 9), {2250, words({201, 1})}, i32(4001, 2)}, "",
       {"2 1"}, {kUpdate, actionCommand(128, 9, 201, 0)}, {"540000a0 46/201 55000140[9] 55000005[B201]"}},
      {"a container whose name holds a tab: container 60",
       kAction, kAlice, {i32(8460, 9), mm::test::idText(8107, 60, "Box\t1"), i32(4001, 93)}, "",
       {"93 1"}, {kUpdate, actionCommand(8, 9, 0, 60)}, {"540000a2 21/10 55000140[9] 550000bb[Box 1]"}},
      // The action list sends each action with history id -1: it names
      // none, and the action itself (or its media) is commanded, even one
      // with a history.  Any other negative history id is refused.
      {"history id -1 names none: action 7 itself (D), not its history",
       kAction, kAlice, {i32(8460, 7), i32(8477, -1), i32(4001, 93)}, "",
       {"93 1"}, {kUpdate, actionCommand(8, 7, 0, 0)}, {"540000a2 21/10 55000140[7]"}},
      {"history id -1 with the details operation, as the action list sends it",
       kAction, kAlice, {i32(8460, 9), i32(8477, -1), i32(4001, 128)}, "",
       {"-1 -1", "128 1"}, {}, {}},
      {"history id -1 in the history request adds nothing: action 7's history",
       kHistory, kAlice, {i32(8477, -1), i32(8460, 7), i32(4001, 2)}, "",
       {"2 1"}, {historyCommand(128, 7, 0)}, {"540000a0 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
      {"history id -2 is refused",
       kAction, kAlice, {i32(8460, 7), i32(8477, -2), i32(4001, 93)}, "",
       {"0 0 The request names id [-2], which does not fit an id."}, {}, {}},
      {"history id -1 in eight bytes names none too",
       kAction, kAlice, {i32(8460, 7), mm::test::i64(8477, -1), i32(4001, 93)}, "",
       {"93 1"}, {kUpdate, actionCommand(8, 7, 0, 0)}, {"540000a2 21/10 55000140[7]"}},
      // A domain element other than this central server's: refused before
      // anything is asked or commanded; the service is told the local
      // Domion whatever the element says.
      {"the history of a row in domain 7",
       kHistory, kAlice, {i32(8477, 70), i32(4106, 7), i32(4001, 2)}, "",
       {"2 0 Domain [7] is not the domain of this central server: none of its entities is changed here."}, {}, {}},
      {"the history of an action in domain 7",
       kAction, kAlice, {i32(8460, 7), i32(4106, 7), i32(4001, 97)}, "",
       {"97 0 Domain [7] is not the domain of this central server: none of its entities is changed here."}, {}, {}},
      {"domain 0 is this central server's: served, the service told domain 2",
       kHistory, kAlice, {i32(8477, 70), i32(4106, 0), i32(4001, 2)}, "",
       {"2 1"}, {historyCommand(128, 0, 70)}, {"540000a0 21/10 55000140[7] 55000019[B201]"}},
      // Ids with no row: said not to exist to a user of every policy, refused
      // on policy 0 to anyone else; never commanded.
      {"an action with no row, for a user of every policy",
       kAction, kCarol, {i32(8460, 99), i32(4001, 93)}, "",
       {"93 0 Media movement action [99] does not exist."}, {}, {}},
      {"the media of an action with no row, for the administrator",
       kAction, kAdmin, {i32(8460, 99), i32(2250, 201), i32(4001, 2)}, "",
       {"2 0 Media movement action [99] does not exist."}, {}, {}},
      {"an action with no row, for a user of one policy",
       kAction, kAlice, {i32(8460, 99), i32(4001, 93)}, "",
       {"93 0 User [5] does not have the required right on entity [0]."}, {}, {}},
      {"a history row with no row, for a user of every policy",
       kHistory, kCarol, {i32(8477, 99), i32(4001, 2)}, "",
       {"2 0 Media movement history entry [99] does not exist."}, {}, {}},
      {"the history of an action with no row, for a user of every policy",
       kHistory, kCarol, {i32(8460, 99), i32(4001, 2)}, "",
       {"2 0 Media movement action [99] does not exist."}, {}, {}},
      {"an action with no row after one commanded: the first stays with its record, the reply says so",
       kAction, kCarol, {i32(8460, 9), i32(8460, 99), i32(4001, 93)}, "",
       {"93 0 The commands run before this failure stay with their records; the rest of the request was not "
        "commanded: Media movement action [99] does not exist."},
       {kUpdate, actionCommand(8, 9, 0, 0)}, {"540000a2 21/10 55000140[9]"}},
      {"nothing collected",
       kAction, kAlice, {i32(4001, 2)}, "",
       {"0 0 An element that the operation needs is missing from the request."}, {}, {}},
      {"a history element of 0 adds nothing",
       kHistory, kAlice, {i32(8477, 0), i32(4001, 2)}, "",
       {"0 0 An element that the operation needs is missing from the request."}, {}, {}},
      {"history request refuses operation 93",
       kHistory, kAlice, {i32(8477, 70), i32(4001, 93)}, "",
       {"93 0 Unknown library operation [93]."}, {}, {}},
      {"no operation element: success of operation 0",
       kAction, kAlice, {i32(8460, 7)}, "", {"0 1"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mm::test::TestDb fresh;
    addMovementFixture(fresh);
    if (c.user == kAdmin) {
      ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "1"), 0);
    }
    if (c.setup) fresh.exec(c.setup);
    serviceAnswers(fresh, c.failingTarget);
    if (c.updateUnanswered)
      fresh.exec("DELETE FROM PlatformAnswers WHERE operation = 'UpdateMediaMovement'", {}, mm::db::DbFile::Platform);
    if (c.platformSetup) fresh.exec(c.platformSetup, {}, mm::db::DbFile::Platform);
    EvMediaMgr local;
    const HostCallRun run = mm::test::callHost(local, c.handler, c.user, mm::test::request(c.elements));
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(mm::test::repliesOf(run), c.replies);
    EXPECT_EQ(run.result, 1) << "what sending the one reply returned, a failure's too";
    // Status 0 after the operation code: a failure, mmhost's exit status 1.
    const std::string& last = c.replies.back();
    EXPECT_EQ(run.exitsFailed(), last.compare(last.find(' ') + 1, 2, "0 ") == 0);
    EXPECT_EQ(mm::test::callTextsWithArguments(fresh), c.calls);
    EXPECT_EQ(mm::test::auditTexts(fresh), c.audits);
    EXPECT_TRUE(mm::test::alertTexts(fresh).empty());
  }
}

// The update that brings the service's actions up to date before the first
// unit only informs: refused, it is logged and the units are commanded and
// recorded as when it was taken.
TEST_F(MediaMovementCommands, AnUpdateTheServiceRefusesOnlyInforms) {
  serviceAnswers(db);
  mm::test::answer(Family::RemoteService, "UpdateMediaMovement", "", 1, "busy");
  mm::log::Capture log;
  const HostCallRun run =
      mm::test::callHost(mgr, kAction, kAlice, mm::test::request({i32(8460, 7), i32(8460, 9), i32(4001, 93)}));
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{"93 1"});
  EXPECT_FALSE(run.exitsFailed());
  EXPECT_EQ(mm::test::callTextsWithArguments(db),
            (std::vector<std::string>{kUpdate, actionCommand(8, 7, 0, 0), actionCommand(8, 9, 0, 0)}));
  EXPECT_EQ(mm::test::auditTexts(db),
            (std::vector<std::string>{"540000a2 21/10 55000140[7]", "540000a2 21/10 55000140[9]"}));
  EXPECT_TRUE(log.contains("UpdateMediaMovement on [MediaMovement]"));
  EXPECT_TRUE(log.contains("its failure is only logged"));
}

// The right on each medium is asked again where it lies whenever the
// request takes the write turn back: medium 202 moved to shelf library 2,
// whose media alice may not move, by another writer while the request
// makes medium 201's call.  Medium 201's command and its record (naming
// medium 201) stay; 202 is not commanded, and the reply says both, with
// shelf library 2's refusal.
TEST_F(MediaMovementCommands, AMediumMovedOutOfTheUsersLibrariesDuringTheCommandIsNotCommanded) {
  serviceAnswers(db);
  mm::test::WriterAtCall move(2, {"UPDATE MMMedia SET LibraryId = 2 WHERE MediaId = 202"});
  const HostCallRun run = mm::test::callHost(
      mgr, kAction, kAlice, mm::test::request({i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)}));
  EXPECT_TRUE(move.committed());
  EXPECT_EQ(mm::test::repliesOf(run),
            std::vector<std::string>{"2 0 Action [9]: the command ran on media [B201]; medium [202] and the media "
                                     "listed after it were not commanded: User [5] does not have the right to "
                                     "move the media of library [2]."});
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(mm::test::madeCallTextsWithArguments(db), (std::vector<std::string>{kUpdate, actionCommand(128, 9, 201, 0)}));
  // The record names the medium commanded, never the one stopped at.
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{"540000a0 46/201 55000140[9] 55000005[B201]"});
  EXPECT_EQ(db.committedCount("MMMedia", "MediaId = 202 AND LibraryId = 2"), 1);
}

// The policy right on each unit is asked again where the unit lies when
// the request takes the turn back after a call: another writer moves a
// unit's row to another policy, or removes it, during the first unit's
// call.  A unit moved to a policy alice may not manage stops the request
// with that policy's refusal; one removed ends it as a failure that says
// so; one moved to a policy she manages is commanded there.  The units
// commanded before stay with their records; nothing is commanded after.
struct UnitMovedCase {
  const char* name;
  std::vector<Element> elements;
  int point;  // the call the other writer commits at
  std::vector<std::string> atCall;
  std::string reply;
  std::vector<std::string> calls;
  std::vector<std::string> audits;
};

MM_PRINTS_CASE_NAME(UnitMovedCase)

const std::string kStayed =
    "The commands run before this failure stay with their records; the rest of the request was not commanded: ";
const std::string kRow70 = "5400009f 21/10 55000140[7] 55000019[B201]";
// Policy 12, which alice manages.
const std::vector<std::string> kPolicy12 = {
    "INSERT INTO HMPolicy (PolicyId, PolicyName) VALUES (12, 'Managed')",
    "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
    "VALUES (1, 5, 10, 2052, 12, 2)"};

std::vector<std::string> with(std::vector<std::string> first, const std::string& last) {
  first.push_back(last);
  return first;
}

const UnitMovedCase kUnitMovedCases[] = {
    {"a history row moved to a policy alice may not manage", {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, 1,
     {"UPDATE HMHistory SET PolicyId = 11 WHERE HistoryId = 71"},
     "97 0 " + kStayed + "User [5] does not have the required right on entity [11].", {historyCommand(64, 0, 70)},
     {kRow70}},
    {"a history row removed", {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, 1,
     {"DELETE FROM HMHistory WHERE HistoryId = 71"},
     "97 0 " + kStayed + "Media movement history entry [71] does not exist.", {historyCommand(64, 0, 70)},
     {kRow70}},
    {"a history row moved to a policy alice manages", {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, 1,
     with(kPolicy12, "UPDATE HMHistory SET PolicyId = 12 WHERE HistoryId = 71"), "97 1",
     {historyCommand(64, 0, 70), historyCommand(64, 0, 71)},
     {kRow70, "5400009f 21/12 55000140[7] 55000019[B202]"}},
    {"an action moved to a policy alice may not manage", {i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)},
     2, {"UPDATE HMAction SET PolicyId = 11 WHERE ActionId = 9"},
     "2 0 Action [9]: the command ran on media [B201]; medium [202] and the media listed after it were not "
     "commanded: User [5] does not have the required right on entity [11].",
     {kUpdate, actionCommand(128, 9, 201, 0)}, {"540000a0 46/201 55000140[9] 55000005[B201]"}},
    {"an action removed", {i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)}, 2,
     {"DELETE FROM HMAction WHERE ActionId = 9"},
     "2 0 Action [9]: the command ran on media [B201]; medium [202] and the media listed after it were not "
     "commanded: Media movement action [9] does not exist.",
     {kUpdate, actionCommand(128, 9, 201, 0)}, {"540000a0 46/201 55000140[9] 55000005[B201]"}},
    {"an action moved to a policy alice manages", {i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)}, 2,
     with(kPolicy12, "UPDATE HMAction SET PolicyId = 12 WHERE ActionId = 9"), "2 1",
     {kUpdate, actionCommand(128, 9, 201, 0), actionCommand(128, 9, 202, 0)},
     {"540000a0 46/201 55000140[9] 55000005[B201]", "540000a0 46/202 55000140[9] 55000005[B202]"}},
};

class UnitMovedAtCall : public testing::TestWithParam<UnitMovedCase> {};

TEST_P(UnitMovedAtCall, TheUnitIsAskedAndRecordedAsItStandsNow) {
  const UnitMovedCase& c = GetParam();
  mm::test::TestDb db;
  addMovementFixture(db);
  serviceAnswers(db);
  EvMediaMgr mgr;
  mm::test::WriterAtCall other(c.point, c.atCall);
  const HostCallRun run = mm::test::callHost(mgr, c.elements.front().first == 8477 ? kHistory : kAction, kAlice,
                                             mm::test::request(c.elements));
  EXPECT_TRUE(other.committed());
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_EQ(run.exitsFailed(), c.reply.find(" 0 ") != std::string::npos);
  EXPECT_EQ(mm::test::madeCallTextsWithArguments(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
}

INSTANTIATE_TEST_SUITE_P(Units, UnitMovedAtCall, testing::ValuesIn(kUnitMovedCases), mm::test::CaseName());

// A unit's record names it as stored after its call, which lets other
// writers in: a barcode or a container renamed at a call is recorded by
// its new name.
const UnitMovedCase kRenamedAtCallCases[] = {
    {"a history row's barcode changed at its own call", {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, 1,
     {"UPDATE HMHistory SET BarCode = 'B201-new' WHERE HistoryId = 70"}, "97 1",
     {historyCommand(64, 0, 70), historyCommand(64, 0, 71)},
     {"5400009f 21/10 55000140[7] 55000019[B201-new]", "5400009f 21/10 55000140[7] 55000019[B202]"}},
    {"an action's history relabelled at its command", {i32(8460, 7), i32(4001, 97)}, 2,
     {"UPDATE HMHistory SET BarCode = 'B202-new' WHERE HistoryId = 71"}, "97 1", {kUpdate, historyCommand(64, 7, 0)},
     {"5400009f 21/10 55000140[7] 55000019[B201] 55000019[B202-new]"}},
    {"the container renamed at the engine's update", {i32(8460, 9), i32(2250, 201), mm::test::idText(8107, 60, "Box 1"),
     i32(4001, 93)}, 1, {"UPDATE MMContainer SET ContainerName = 'Box renamed' WHERE ContainerId = 60"}, "93 1",
     {kUpdate, actionCommand(8, 9, 201, 60)}, {"540000a2 46/201 55000140[9] 550000bb[Box renamed] 55000005[B201]"}},
};

INSTANTIATE_TEST_SUITE_P(Renamed, UnitMovedAtCall, testing::ValuesIn(kRenamedAtCallCases), mm::test::CaseName());

// A command the engine took stands, and so does its record, when the
// database is busy past the time-out right after the call: held through
// the turn that was to keep it (which stops the request), the record is
// kept in a turn of the frame's own as the request ends; held to the end,
// it is written at once, naming the unit as last read.
struct BusyAfterCallCase {
  const char* name;
  std::vector<Element> elements;
  const char* call;  // the lock is taken at the first call of this operation
  mm::test::WriteLockAtCall::Hold hold;
  std::vector<std::string> calls;
  std::vector<std::string> audits;
};

MM_PRINTS_CASE_NAME(BusyAfterCallCase)

using Hold = mm::test::WriteLockAtCall::Hold;

const BusyAfterCallCase kBusyAfterCallCases[] = {
    {"a history row, the turn after its call busy", {i32(8477, 70), i32(8477, 71), i32(4001, 97)},
     "RunHistoryCommand", Hold::NextTurn, {historyCommand(64, 0, 70)}, {kRow70}},
    {"a history row, busy to the end", {i32(8477, 70), i32(8477, 71), i32(4001, 97)}, "RunHistoryCommand",
     Hold::ToTheEnd, {historyCommand(64, 0, 70)}, {kRow70}},
    {"an action's history, busy to the end", {i32(8460, 7), i32(4001, 97)}, "RunHistoryCommand", Hold::ToTheEnd,
     {kUpdate, historyCommand(64, 7, 0)}, {"5400009f 21/10 55000140[7] 55000019[B201] 55000019[B202]"}},
    {"a medium, the turn after its call busy", {i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)},
     "RunActionCommand", Hold::NextTurn, {kUpdate, actionCommand(128, 9, 201, 0)},
     {"540000a0 46/201 55000140[9] 55000005[B201]"}},
    {"an action, the turn after its call busy", {i32(8460, 9), i32(4001, 2)}, "RunActionCommand", Hold::NextTurn,
     {kUpdate, actionCommand(128, 9, 0, 0)}, {"540000a0 21/10 55000140[9]"}},
};

class BusyAfterCall : public testing::TestWithParam<BusyAfterCallCase> {};

TEST_P(BusyAfterCall, TheCommandKeepsItsRecord) {
  const BusyAfterCallCase& c = GetParam();
  mm::test::TestDb db;
  addMovementFixture(db);
  serviceAnswers(db);
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  EvMediaMgr mgr;
  HostCallRun run;
  {
    const mm::test::WriteLockAtCall lock(db.path(), c.call, c.hold);
    run = mm::test::callHost(mgr, c.elements.front().first == 8477 ? kHistory : kAction, kAlice,
                             mm::test::request(c.elements));
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_TRUE(run.exitsFailed());
  const std::vector<std::string> replies = mm::test::repliesOf(run);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_NE(replies[0].find(mm::log::locText(0x230007a5, 0, {})), std::string::npos) << replies[0];
  EXPECT_EQ(mm::test::madeCallTextsWithArguments(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
}

INSTANTIATE_TEST_SUITE_P(Commands, BusyAfterCall, testing::ValuesIn(kBusyAfterCallCases), mm::test::CaseName());

// The policy right is asked again after each outside call before the next
// command: alice's right on policy 10 revoked by another writer at the
// request's first call (the engine's update, or the command of the first
// history row).  Nothing is commanded after it; a history row commanded
// before it stays with its record, and the reply says so.
struct RevokedAtCallCase {
  const char* name;
  std::vector<Element> elements;
  std::string reply;
  std::vector<std::string> calls;
  std::vector<std::string> audits;
};

MM_PRINTS_CASE_NAME(RevokedAtCallCase)

const std::string kPolicy10Refused = "User [5] does not have the required right on entity [10].";
const std::string kStopped = "The request was stopped: " + kPolicy10Refused +
                             " What it did before this point stays; nothing after it was done.";

const RevokedAtCallCase kRevokedAtCallCases[] = {
    {"the history of an action, after the update", {i32(8460, 7), i32(4001, 97)}, "97 0 " + kStopped, {kUpdate}, {}},
    {"an action itself, after the update", {i32(8460, 9), i32(4001, 93)}, "93 0 " + kStopped, {kUpdate}, {}},
    {"a medium of an action, after the update", {i32(8460, 9), i32(2250, 201), i32(4001, 93)}, "93 0 " + kStopped,
     {kUpdate}, {}},
    {"the second history row, after the first row's command", {i32(8477, 70), i32(8477, 71), i32(4001, 97)},
     "97 0 The commands run before this failure stay with their records; the rest of the request was not "
     "commanded: " + kPolicy10Refused,
     {historyCommand(64, 0, 70)}, {"5400009f 21/10 55000140[7] 55000019[B201]"}},
};

class PolicyRevokedAtCall : public testing::TestWithParam<RevokedAtCallCase> {};

TEST_P(PolicyRevokedAtCall, NothingIsCommandedAfterTheCall) {
  const RevokedAtCallCase& c = GetParam();
  mm::test::TestDb db;
  addMovementFixture(db);
  serviceAnswers(db);
  EvMediaMgr mgr;
  mm::test::WriterAtCall revoke(1, {"DELETE FROM SecEntityRights WHERE PrincipalId = " + std::to_string(kAlice) +
                                        " AND EntityCode = " +
                                        std::to_string(mm::security::kEntityMovementPolicy)});
  const HostCallRun run = mm::test::callHost(mgr, kAction, kAlice, mm::test::request(c.elements));
  EXPECT_TRUE(revoke.committed());
  EXPECT_EQ(mm::test::repliesOf(run), std::vector<std::string>{c.reply});
  EXPECT_TRUE(run.exitsFailed());
  EXPECT_EQ(mm::test::madeCallTextsWithArguments(db), c.calls);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
}

INSTANTIATE_TEST_SUITE_P(Units, PolicyRevokedAtCall, testing::ValuesIn(kRevokedAtCallCases), mm::test::CaseName());

// Operation 128: one 1119 reply with the details of each listed action,
// then of each listed history row, then the success reply; nothing is
// commanded.
TEST_F(MediaMovementCommands, DetailsOperation) {
  serviceAnswers(db);
  const HostCallRun run = mm::test::callHost(
      mgr, kAction, kAlice, mm::test::request({i32(8460, 7), i32(8460, 9), i32(8477, 70), i32(4001, 128)}));
  ASSERT_EQ(run.replies.size(), 2u);
  EXPECT_EQ(run.replies[0].replyType, 1119u);
  std::vector<int> firstOfRows;
  for (const auto& row : rowsOf(elementsOf(run, 1119)))
    firstOfRows.push_back(row.front().first == 8460 ? *reinterpret_cast<const int*>(row.front().second.data()) : -1);
  // Action 7's two media, action 9's empty row end, history 70's medium.
  EXPECT_EQ(firstOfRows, (std::vector<int>{7, 7, -1, 7}));
  EXPECT_EQ(mm::test::repliesOf(run), (std::vector<std::string>{"-1 -1", "128 1"}));
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

// Both commands leave no row and no record of a unit the service did not
// confirm: a failed run leaves the records of its last commit point (the
// units confirmed before it, each kept with its record right after its
// call).
class MediaMovementCommandsSweep : public ::testing::Test {};

mm::test::SweepChecks keepsConfirmedUnits() {
  mm::test::SweepChecks checks;
  // A failed read of a probe whose answer is the same: the request goes on.
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  return checks;
}

TEST_F(MediaMovementCommandsSweep, ActionCommandOfMediaAndActions) {
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addMovementFixture(db);
                                         serviceAnswers(db);
                                       }};
  for (const std::vector<Element>& elements :
       {std::vector<Element>{i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(4001, 2)},
        std::vector<Element>{i32(8460, 7), i32(8460, 9), i32(4001, 93), i32(4001, 2)}}) {
    mm::test::SweepRequest request;
    request.hostCall = kAction;
    request.userId = kAlice;
    request.binary = mm::test::request(elements);
    const mm::test::SweepCount counted = mm::test::faultSweep(fixture, request, keepsConfirmedUnits());
    EXPECT_GT(counted.platformWrites, 2);
  }
}

// A media command that the service stops at the third medium: each of the
// first two is kept with its record at its commit point right after its
// call, whatever fails after it.
TEST_F(MediaMovementCommandsSweep, ActionCommandOfMediaStoppedPartWay) {
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addMovementFixture(db);
                                         serviceAnswers(db, "media:203");
                                       }};
  mm::test::SweepRequest request;
  request.hostCall = kAction;
  request.userId = kAlice;
  request.binary = mm::test::request({i32(8460, 9), i32(2250, 201), i32(2250, 202), i32(2250, 203), i32(4001, 2)});
  mm::test::SweepChecks checks = keepsConfirmedUnits();
  checks.servedFails = true;
  const mm::test::SweepCount counted = mm::test::faultSweep(fixture, request, checks);
  // The outside calls commit nothing (the engine writes no row here): the
  // commits are the commit points that keep each medium's record.
  EXPECT_EQ(counted.commits, 2);
  EXPECT_EQ(counted.outsideCalls, 4);
}

// A history command that the service fails at the second row: the first
// row is kept with its record at its commit point right after its call,
// whatever fails after it.
TEST_F(MediaMovementCommandsSweep, HistoryCommandStoppedByTheService) {
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addMovementFixture(db);
                                         serviceAnswers(db);
                                         db.exec(kSecondHistoryCallFails, {}, mm::db::DbFile::Platform);
                                       }};
  mm::test::SweepRequest request;
  request.hostCall = kHistory;
  request.userId = kAlice;
  request.binary = mm::test::request({i32(8477, 70), i32(8477, 71), i32(4001, 2)});
  mm::test::SweepChecks checks = keepsConfirmedUnits();
  checks.servedFails = true;
  const mm::test::SweepCount counted = mm::test::faultSweep(fixture, request, checks);
  EXPECT_EQ(counted.commits, 1);
  EXPECT_EQ(counted.outsideCalls, 2);
}

TEST_F(MediaMovementCommandsSweep, HistoryCommandOfRowsAndActions) {
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addMovementFixture(db);
                                         serviceAnswers(db);
                                       }};
  mm::test::SweepRequest request;
  request.hostCall = kHistory;
  request.userId = kAlice;
  request.binary = mm::test::request({i32(8477, 70), i32(8477, 71), i32(8460, 7), i32(4001, 97)});
  const mm::test::SweepCount counted = mm::test::faultSweep(fixture, request, keepsConfirmedUnits());
  EXPECT_GT(counted.platformWrites, 2);
}

}  // namespace
