// Recorded outside calls: the row each call leaves, configured answers, the
// default "not reachable", refusals, masked passwords, and real commands run
// without a shell only when the host setting allows it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/CallRoles.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

namespace mm::effects {
namespace {

namespace fs = std::filesystem;
using db::DbFile;
using db::asInt;
using db::asText;

class EffectsTest : public test::DbTest {
 protected:
  // The columns of every recorded row, oldest first.
  std::vector<db::SqlRow> recorded() {
    return db.rows(
        "SELECT family, operation, target, arguments, userName, time, result, resultCode, detail "
        "FROM PlatformRequests ORDER BY id",
        {}, DbFile::Platform);
  }
  void allowRealCommands() { ASSERT_EQ(db::setHostSetting(kRunCommandsSetting, "1"), 0); }
  fs::path scratch() {
    fs::path dir = fs::path(db.path()).parent_path() / "scratch";
    fs::create_directories(dir);
    return dir;
  }
};

TEST_F(EffectsTest, ACallIsRecordedAndGetsNotReachableWithoutAnAnswer) {
  Answer a = request(Origin{Family::RemoteServer, "exportMediaAgents", "ct2.example", "admin"}, {"7", "ma one"});
  EXPECT_EQ(a.outcome, Outcome::NotReachable);
  EXPECT_EQ(a.detail, "not reachable");
  EXPECT_FALSE(a.reached());

  auto rows = recorded();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(asText(rows[0][0]), "RemoteServer");
  EXPECT_EQ(asText(rows[0][1]), "exportMediaAgents");
  EXPECT_EQ(asText(rows[0][2]), "ct2.example");
  EXPECT_EQ(asText(rows[0][3]), "[\"7\",\"ma one\"]");
  EXPECT_EQ(asText(rows[0][4]), "admin");
  EXPECT_GT(asInt(rows[0][5]), 0);
  EXPECT_EQ(asText(rows[0][6]), "not reachable");
  EXPECT_EQ(asText(rows[0][8]), "not reachable");
}

TEST_F(EffectsTest, ConfiguredAnswersExactTargetFirstThenAnyTarget) {
  ASSERT_EQ(configureAnswer(Family::DedupEngine, "resync", "ma1", 0, "synced"), 0);
  ASSERT_EQ(configureAnswer(Family::DedupEngine, "resync", "", 5, "engine down"), 0);

  struct Case {
    const char* operation;
    const char* target;
    Outcome outcome;
    int code;
    const char* output;
  } cases[] = {
      {"resync", "ma1", Outcome::Answered, 0, "synced"},
      {"resync", "MA1", Outcome::Answered, 0, "synced"},
      {"resync", "ma2", Outcome::Answered, 5, "engine down"},
      {"stop", "ma1", Outcome::NotReachable, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.target);
    Answer a = request(Origin{Family::DedupEngine, c.operation, c.target, ""}, {});
    EXPECT_EQ(a.outcome, c.outcome);
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(a.output, c.output);
  }
  EXPECT_EQ(recorded().size(), 4u);

  // Another family does not share the answers.
  EXPECT_EQ(request(Origin{Family::CloudPower, "resync", "ma1", ""}, {}).outcome, Outcome::NotReachable);
}

TEST_F(EffectsTest, NoticesAreRecordedAndMayBeMadeToFail) {
  Answer a = notify(Origin{Family::FirewallPush, "push", "client9", "admin"}, {"<fw/>"});
  EXPECT_EQ(a.outcome, Outcome::Recorded);
  ASSERT_EQ(configureAnswer(Family::FirewallPush, "push", "client9", 3, ""), 0);
  a = notify(Origin{Family::FirewallPush, "push", "client9", "admin"}, {"<fw/>"});
  EXPECT_EQ(a.outcome, Outcome::Answered);
  EXPECT_EQ(a.code, 3);
  auto rows = recorded();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(asText(rows[0][6]), "recorded");
  EXPECT_EQ(asText(rows[1][6]), "answered");
  EXPECT_EQ(asInt(rows[1][7]), 3);
}

TEST_F(EffectsTest, CommandsAreOnlyRecordedWhileRealCommandsAreOff) {
  const std::string marker = (scratch() / "marker").string();
  Answer a = run(Origin{Family::Process, "touch", "", "admin"}, Command("touch").path(marker));
  EXPECT_EQ(a.outcome, Outcome::NotReachable);
  EXPECT_FALSE(fs::exists(marker));

  ASSERT_EQ(configureAnswer(Family::Process, "touch", "", 0, "done"), 0);
  a = run(Origin{Family::Process, "touch", "", "admin"}, Command("touch").path(marker));
  EXPECT_EQ(a.outcome, Outcome::Answered);
  EXPECT_EQ(a.output, "done");
  EXPECT_FALSE(fs::exists(marker));

  auto rows = recorded();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(asText(rows[0][3]), "[\"touch\",\"" + marker + "\"]");
}

TEST_F(EffectsTest, RefusedPathsAndRemoteWordsAreRecordedAndNothingRuns) {
  allowRealCommands();
  const std::string marker = (scratch() / "marker").string();
  Answer a = run(Origin{Family::Process, "touch", "", "admin"}, Command("touch").path(marker + "'"));
  EXPECT_EQ(a.outcome, Outcome::Refused);
  EXPECT_NE(a.detail.find("it holds a quote"), std::string::npos) << a.detail;

  for (const char* barcode : {"A1;touch x", "$(id)", "a b"}) {
    SCOPED_TRACE(barcode);
    Command c = Command::ssh("vtl01", "root", "/opt/mm/ssh/prefetch_key");
    c.remoteWord("/opt/fsc/bin/vlmcmd").remoteWord("prefetch").option("-v").remoteWord(barcode);
    a = run(Origin{Family::Ssh, "prefetch", "vtl01", "admin"}, c);
    EXPECT_EQ(a.outcome, Outcome::Refused);
    EXPECT_NE(a.detail.find("remote command word"), std::string::npos) << a.detail;
  }
  EXPECT_FALSE(fs::exists(marker));
  auto rows = recorded();
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) EXPECT_EQ(asText(row[6]), "refused");
  // The refused barcode never became part of the recorded argument vector.
  EXPECT_EQ(asText(rows[1][3]).find("touch"), std::string::npos);
}

// A refused command is recorded as refused, not as unanswered, whether real
// commands are on or off; "ls --version" never runs.
TEST_F(EffectsTest, OptionLikeWordsAreRefusedWithCommandsOffAndOn) {
  for (const char* on : {"0", "1"}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(db::setHostSetting(kRunCommandsSetting, on), 0);
    Answer a = run(Origin{Family::Process, "list", "", "admin"}, Command("ls").path("--version"));
    EXPECT_EQ(a.outcome, Outcome::Refused);
    EXPECT_EQ(a.output, "");
    Command ssh = Command::ssh("vtl01", "root", "/k");
    ssh.remoteWord("login").secretInput("S3cret!");
    a = run(Origin{Family::Ssh, "login", "vtl01", "admin"}, ssh);
    EXPECT_EQ(a.outcome, Outcome::Refused);
  }
  auto rows = recorded();
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) EXPECT_EQ(asText(row[6]), "refused");
  EXPECT_EQ(asText(rows[0][3]), "[\"ls\"]");
}

TEST_F(EffectsTest, PasswordsAreMaskedInRowsLogsAndOutput) {
  const std::string password = "Pa55-word!";
  log::Capture capture;

  // A service call that carries the password.
  Answer a = request(Origin{Family::RemoteServer, "login", "ct2", "admin"}, {"-u", "admin", "-ps", password},
                     {password});
  EXPECT_EQ(a.outcome, Outcome::NotReachable);

  // A command that takes it on standard input and echoes it back.
  allowRealCommands();
  a = run(Origin{Family::Process, "login", "ct2", "admin"}, Command("cat").secretInput(password));
  EXPECT_EQ(a.outcome, Outcome::Ran);
  EXPECT_EQ(a.output, "********");

  // A command that would carry it as a word is refused.
  a = run(Origin{Family::Process, "login", "ct2", "admin"},
          Command("/opt/mm/Base/zulogin").option("-ps").value(password).secret(password));
  EXPECT_EQ(a.outcome, Outcome::Refused);

  auto rows = recorded();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(asText(rows[0][3]), "[\"-u\",\"admin\",\"-ps\",\"********\"]");
  for (const auto& row : rows) {
    for (const auto& value : row) EXPECT_EQ(asText(value).find(password), std::string::npos);
  }
  EXPECT_FALSE(capture.contains(password));
  EXPECT_TRUE(capture.contains("login"));
}

TEST_F(EffectsTest, RealCommandsRunWithoutAShell) {
  allowRealCommands();
  Answer a = run(Origin{Family::Process, "printf", "", ""},
                 Command("printf").option("[%s]").value("$(id)").barcode("A1;touch x"));
  EXPECT_EQ(a.outcome, Outcome::Ran);
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(a.output, "[$(id)][A1;touch x]");

  const std::string marker = (scratch() / "marker").string();
  a = run(Origin{Family::Process, "touch", "", ""}, Command("true; touch " + marker));
  EXPECT_EQ(a.outcome, Outcome::Failed);
  EXPECT_EQ(a.code, ENOENT);
  EXPECT_FALSE(fs::exists(marker));

  a = run(Origin{Family::Process, "exit", "", ""}, Command("/bin/sh").option("-c").option("exit 259"));
  EXPECT_EQ(a.outcome, Outcome::Ran);
  EXPECT_EQ(a.code, 259 & 0xff);

  auto rows = recorded();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(asText(rows[0][6]), "ran");
  EXPECT_EQ(asText(rows[1][6]), "failed");
  EXPECT_EQ(asInt(rows[1][7]), ENOENT);
  EXPECT_EQ(asInt(rows[2][7]), 3);
}

TEST_F(EffectsTest, ACommandThatCannotBeRecordedDoesNotRun) {
  allowRealCommands();
  db.exec("DROP TABLE PlatformRequests", {}, DbFile::Platform);
  const std::string marker = (scratch() / "marker").string();
  Answer a = run(Origin{Family::Process, "touch", "", ""}, Command("touch").path(marker));
  EXPECT_EQ(a.outcome, Outcome::Failed);
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(request(Origin{Family::CloudPower, "start", "vm1", ""}, {}).outcome, Outcome::Failed);
}

// Inside a write transaction on the main file only a call that names an
// allowance is made; the others are recorded as refused and nothing runs.
TEST_F(EffectsTest, InsideAWriteTransactionOnlyAllowedCallsAreMade) {
  allowRealCommands();
  ASSERT_EQ(configureAnswer(Family::LibraryHardware, "scan", "", 0, "3 slots"), 0);
  const std::string marker = (scratch() / "marker").string();
  struct Case {
    Allowance allowance;
    Outcome call;     // request() inside the transaction
    Outcome command;  // run() inside the transaction
  } cases[] = {
      {Allowance::None, Outcome::Refused, Outcome::Refused},
      {Allowance::InventoryScan, Outcome::Answered, Outcome::Ran},
      {Allowance::HardwareRead, Outcome::Answered, Outcome::Ran},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(allowanceName(c.allowance));
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    fs::remove(marker);
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    Origin origin{Family::LibraryHardware, "scan", "lib1", "admin", c.allowance};
    Answer a = request(origin, {"1"});
    EXPECT_EQ(a.outcome, c.call);
    if (c.call == Outcome::Refused) {
      EXPECT_EQ(a.detail, kRefusedInTransaction);
      EXPECT_TRUE(a.output.empty());
    }
    EXPECT_EQ(run(Origin{Family::Process, "touch", "", "admin", c.allowance}, Command("touch").path(marker)).outcome,
              c.command);
    EXPECT_EQ(fs::exists(marker), c.command == Outcome::Ran);
    ASSERT_EQ(tran.rollbackTran(), 0);
    // Recorded at once: the rollback leaves the rows of the calls.
    auto rows = recorded();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(asText(rows[0][6]), outcomeName(c.call));
    EXPECT_EQ(asText(rows[1][6]), outcomeName(c.command));
    // The same call outside a transaction needs no allowance.
    EXPECT_EQ(request(Origin{Family::LibraryHardware, "scan", "lib1", "admin"}, {"1"}).outcome, Outcome::Answered);
  }
}

TEST_F(EffectsTest, CallsAreRecordedWithTheRequestingUser) {
  setRequestingUser("operator");
  request(Origin{Family::CloudPower, "start", "vm1", ""}, {});
  request(Origin{Family::CloudPower, "start", "vm1", "admin"}, {});  // the origin's own user wins
  setRequestingUser("");
  request(Origin{Family::CloudPower, "start", "vm1", ""}, {});
  auto rows = recorded();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(asText(rows[0][4]), "operator");
  EXPECT_EQ(asText(rows[1][4]), "admin");
  EXPECT_EQ(asText(rows[2][4]), "");
}

// A call that only informs is recorded and logged with what became of it;
// its caller gets a notice recorded, so no request fails by it.  A call of
// the same operation that acts (no purpose named) keeps its failure.
TEST_F(EffectsTest, ACallThatOnlyInformsNeverFailsItsCaller) {
  const Origin refresh{Family::CloudPower, "performCloudVMOperations", "7", "admin", Allowance::None,
                       kPurposePowerStatusRefresh};
  const Origin powerOn{Family::CloudPower, "performCloudVMOperations", "7", "admin"};
  struct Case {
    const char* what;
    std::optional<int> answered;  // the configured answer's code; none: nothing answers
    bool inTransaction;
    Outcome recorded;  // the row's result
    bool undelivered;
  } cases[] = {
      {"nothing answers", std::nullopt, false, Outcome::NotReachable, true},
      {"answered 1", 1, false, Outcome::Answered, true},
      {"refused inside a transaction", 0, true, Outcome::Refused, true},
      {"answered 0", 0, false, Outcome::Answered, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db.exec("DELETE FROM PlatformAnswers", {}, DbFile::Platform);
    db.exec("DELETE FROM PlatformRequests", {}, DbFile::Platform);
    if (c.answered) {
      ASSERT_EQ(configureAnswer(Family::CloudPower, "performCloudVMOperations", "", *c.answered, "x"), 0);
    }
    log::Capture lines;
    std::optional<DBtran> tran;
    if (c.inTransaction) {
      tran.emplace();
      ASSERT_EQ(tran->startTran(), 0);
    }
    const Answer a = request(refresh, {"5", "0", "-1"});
    const Answer acting = request(powerOn, {"1", "2", "-1"});
    if (tran) {
      ASSERT_EQ(tran->rollbackTran(), 0);
    }

    ASSERT_EQ(a.undelivered.has_value(), c.undelivered);
    EXPECT_TRUE(a.done());
    if (c.undelivered) {
      EXPECT_EQ(a.outcome, Outcome::Recorded);
      EXPECT_EQ(a.code, 0);
      EXPECT_TRUE(a.output.empty());
      EXPECT_EQ(a.undelivered->outcome, c.recorded);
      EXPECT_EQ(lines.count(log::Level::Error, "its failure is only logged"), 1);
    } else {
      EXPECT_EQ(a.outcome, Outcome::Answered);
      EXPECT_EQ(lines.count(log::Level::Error, "its failure is only logged"), 0);
    }
    // The same operation acting: its own answer, failure or not.
    EXPECT_FALSE(acting.undelivered.has_value());
    EXPECT_EQ(acting.done(), c.answered == 0 && !c.inTransaction);
    // The rows tell what happened to each call.
    auto rows = recorded();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(asText(rows[0][6]), outcomeName(c.recorded));
    EXPECT_EQ(asText(rows[1][6]), outcomeName(c.recorded));
  }
}

// What became of an undelivered call, for the caller's log.
TEST_F(EffectsTest, AnUndeliveredCallSaysWhatBecameOfIt) {
  const Origin notice{Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", ""};
  ASSERT_EQ(configureAnswer(Family::RemoteService, "sendAutoRefreshUpdateGUM", "", 3, "console gone"), 0);
  Answer a = notify(notice, {"1"});
  ASSERT_TRUE(a.undelivered);
  EXPECT_EQ(a.undelivered->describe(), "answered 3: console gone");
  const Origin update{Family::RemoteService, "UpdateMediaMovement", "MediaMovement", ""};
  a = request(update, {"mode=2"});
  ASSERT_TRUE(a.undelivered);
  EXPECT_EQ(a.undelivered->describe(), "not reachable");
}

// A call that only informs and cannot be recorded did not happen: still it
// fails nobody, while an acting call that cannot be recorded fails.
TEST_F(EffectsTest, AnInformingCallThatCannotBeRecordedFailsNobody) {
  const Origin notice{Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", ""};
  db::fault::failNth(db::fault::FaultOn::PlatformWrite, 1);
  Answer a = notify(notice, {"1"});
  db::fault::clearFaults();
  ASSERT_TRUE(a.undelivered);
  EXPECT_EQ(a.undelivered->outcome, Outcome::Failed);
  EXPECT_EQ(a.outcome, Outcome::Recorded);
  EXPECT_TRUE(recorded().empty());

  db::fault::failNth(db::fault::FaultOn::PlatformWrite, 1);
  a = notify(Origin{Family::FirewallPush, "push", "client9", ""}, {"<fw/>"});
  db::fault::clearFaults();
  EXPECT_EQ(a.outcome, Outcome::Failed);
  EXPECT_FALSE(a.undelivered);
}

// The table: every row says what the call does and why, a purpose narrows
// its row to the calls that name it, and a call no row names acts and keeps
// its failure.  What a call does and whether its failure only logs are two
// things: the calls that change something elsewhere act, whatever becomes
// of their failure.
TEST(CallRoles, TheTableSaysWhatEachCallDoesAndWhetherItsFailureOnlyLogs) {
  ASSERT_FALSE(listedCalls().empty());
  for (const ListedCall& call : listedCalls()) {
    SCOPED_TRACE(std::string(familyName(call.family)) + " " + call.operation);
    EXPECT_GT(std::string(call.why).size(), 40u);
    EXPECT_EQ(roleOf(call.family, call.operation, call.purpose), call.role);
    EXPECT_EQ(failureOnlyLogged(call.family, call.operation, call.purpose), call.failureLogged);
    if (*call.purpose != '\0') {
      EXPECT_EQ(roleOf(call.family, call.operation), CallRole::Acts) << "a purpose row matched a call naming none";
      EXPECT_FALSE(failureOnlyLogged(call.family, call.operation, "another purpose"));
    } else {
      EXPECT_EQ(roleOf(Origin{call.family, call.operation, "any target", ""}), call.role);
    }
  }
  struct Case {
    Family family;
    const char* operation;
    const char* purpose;
    CallRole role;
    bool failureLogged;
  } cases[] = {
      {Family::RemoteService, "convertToTask", "", CallRole::Acts, false},
      {Family::DedupEngine, "StopByEngineId", "", CallRole::Acts, false},
      {Family::MoveDir, "overwriteicl", "", CallRole::Acts, false},
      {Family::MoveDir, "overwriteicl", kPurposeIndexCacheLocation, CallRole::Acts, true},
      {Family::RemoteService, "handleXMLReq", "", CallRole::Acts, true},
      {Family::RegistryPush, "pushRegistryKeysToClient", "", CallRole::Acts, true},
      {Family::DedupEngine, "ControlPruningAndDVStat", "", CallRole::Acts, true},
      {Family::RemoteService, "sendAutoRefreshUpdateGUM", "", CallRole::Informs, true},
      {Family::RemoteService, "UpdateMediaMovement", "", CallRole::Informs, true},
      {Family::CloudPower, "performCloudVMOperations", kPurposePowerStatusRefresh, CallRole::Informs, true},
      {Family::CloudPower, "performCloudVMOperations", "", CallRole::Acts, false},
      {Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", CallRole::Undoes, false},
      {Family::Process, "zulogout", "", CallRole::Undoes, false},
      {Family::Process, "zulogin", "", CallRole::Acts, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(familyName(c.family)) + " " + c.operation + " [" + c.purpose + "]");
    EXPECT_EQ(roleOf(c.family, c.operation, c.purpose), c.role);
    EXPECT_EQ(failureOnlyLogged(c.family, c.operation, c.purpose), c.failureLogged);
  }
}

// A writing request stopped because a right it was granted was withdrawn
// makes no call that acts, its failure only logged or not: the call is
// recorded as refused, not made, with the stop's reason; one whose failure
// only logs is answered to its caller as a notice recorded, as any failure
// of it.  A call that only informs and one that undoes what the request did
// still go.
TEST_F(EffectsTest, AfterAStopOnlyCallsThatInformOrUndoGo) {
  db.exec("CREATE TABLE Allowed (name TEXT PRIMARY KEY)");
  db.exec("INSERT INTO Allowed (name) VALUES ('right')");
  for (const char* op : {"handleXMLReq", "convertToTask", "sendAutoRefreshUpdateGUM", "ResetNonresumableFlagAndWakeup"})
    ASSERT_EQ(configureAnswer(Family::RemoteService, op, "", 0, ""), 0);
  ASSERT_EQ(configureAnswer(Family::Process, "zulogout", "", 0, ""), 0);
  log::Capture lines;
  db::RequestTranScope scope(db::RequestAccess::Writes);
  db::rememberGrant("right", [](std::string& why) {
    db::ReadSession session;
    if (session.exists("SELECT 1 FROM Allowed").code == db::kOk) return db::Regrant::Holds;
    why = "the right was taken away.";
    return db::Regrant::Withdrawn;
  });
  std::string error;
  ASSERT_EQ(db::commitPoint(error), db::kOk) << error;
  std::thread([] { EXPECT_EQ(db::execSql(DbFile::Main, "DELETE FROM Allowed").code, db::kOk); }).join();

  const Answer setting = request(Origin{Family::RemoteService, "handleXMLReq", "1", ""}, {"<x/>"});
  ASSERT_TRUE(setting.undelivered);
  EXPECT_EQ(setting.undelivered->outcome, Outcome::Refused);
  EXPECT_EQ(setting.undelivered->text, std::string(kRefusedWithdrawn) + "the right was taken away.");
  const Answer task = request(Origin{Family::RemoteService, "convertToTask", "9", ""}, {});
  EXPECT_EQ(task.outcome, Outcome::Refused);
  EXPECT_FALSE(task.undelivered);
  EXPECT_TRUE(notify(Origin{Family::RemoteService, "sendAutoRefreshUpdateGUM", "consoles", ""}, {}).done());
  EXPECT_TRUE(request(Origin{Family::RemoteService, "ResetNonresumableFlagAndWakeup", "7", ""}, {}).done());
  EXPECT_TRUE(request(Origin{Family::Process, "zulogout", "", ""}, {}).done());
  EXPECT_TRUE(db::stopTookBack()) << "the calls that undo took back what the request did";
  scope.finish(false, error);

  std::vector<std::string> results;
  for (const db::SqlRow& row : recorded()) results.push_back(asText(row[1]) + ": " + asText(row[6]));
  EXPECT_EQ(results, (std::vector<std::string>{"handleXMLReq: refused", "convertToTask: refused",
                                               "sendAutoRefreshUpdateGUM: answered",
                                               "ResetNonresumableFlagAndWakeup: answered", "zulogout: answered"}));
  EXPECT_EQ(lines.count(log::Level::Error, "not made: the request was stopped: the right was taken away."), 2);
}

}  // namespace
}  // namespace mm::effects
