// Every call of platform/effects/CallRoles.h whose failure only logs, made
// by a real request of the area that makes it: the request runs once with
// every call taken (the served run), then with the one call refused
// (answered 1) and, for a call that needs an answer, with nothing answering
// it.  Each such run answers as served (the same replies, response text and
// exit status), leaves the served run's rows and records (audit records,
// alerts, events) and the same recorded calls, their results aside, and logs
// that the call's failure is only logged.  A call whose failure is not only
// logged, not taken, still fails its request: the same family and operation
// as a listed call (the cloud power control) included.
//
// Of those calls, each that acts (changes something elsewhere) is not made
// by a request stopped before it: the user's rights taken away by another
// writer at the point where the request let others in last before the call
// (its previous outside call or commit point), the call is recorded as not
// made with the stop's reason, the request is answered as stopped (exit 1)
// and raises no event or alert that the served run does not.  A call that
// only informs still goes after such a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HostCallFixture.h"
#include "dedup/DedupMaintenanceFixture.h"
#include "libraries/LibraryControlFixture.h"
#include "mediaagents/IndexCacheControlFixture.h"
#include "mediaagents/MediaAgentControlFixture.h"
#include "mediaagents/MediaAgentSettingsFixture.h"
#include "mediaagents/MediaAgentViewsFixture.h"
#include "movement/MediaMovementViewsFixture.h"
#include "platform/effects/CallRoles.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "server/MMParametersFixture.h"
#include "platform/db/FaultHook.h"
#include "support/PlatformRecords.h"
#include "support/TestDb.h"
#include "support/WriterAtCall.h"

namespace {

using mm::effects::Family;
using mm::test::Element;
using mm::test::HostCallRun;
using mm::test::TestDb;
using mm::test::i32;
using mm::test::idText;
using mm::test::words;

// One request that makes CALL, with the rows it needs and the answers of
// its served run (every outside call taken).
struct CallCase {
  const char* name;
  Family family;
  const char* operation;
  const char* purpose;
  bool notice;  // a notice: unanswered, it is recorded, which is no failure
  bool endsChain;  // not taken, it ends a chain of calls: those after it are not made
  const char* handler;
  int user;
  std::function<void(TestDb&)> fixture;     // rows and the answers of the served run
  std::vector<Element> elements = {};             // a binary request's elements
  std::vector<unsigned int> parameterWords = {};  // a binary request's parameter words
  std::string text = {};                          // an XML host call's request text ("" for a binary one)
  const char* clock = nullptr;  // sets the columns the clock stamps to 0, so that two runs compare
  // A user who holds the rights the request asks and is no administrator,
  // for a run stopped before the call (0: the case's user).
  int stopUser = 0;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

void answer(Family family, const char* operation, int code = 0, const std::string& output = "") {
  mm::test::answer(family, operation, "", code, output);
}

// The settings of a cloud virtual machine's power management: managed,
// enabled, controller 17, for media agent 1.
std::string powerRequest() {
  KvEntities::ClientEntity chosen;
  chosen.setInt(0, 17);
  App::CloudVMPowerManagementInfo state;
  state.setInt(1, 1);
  state.setObject(4, chosen);
  EVGui::SetCloudVMManagementInfoReq request;
  request.setInt(1, 1);
  request.setObject(4, state);
  request.setInt(5, 1);
  return mm::test::xml(request);
}

void libraryRows(TestDb& db) {
  mm::test::librarycontrol::addFixture(db);
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("Scratch")}, {"LibraryId", 1},
                             {"SpareGroupType", 0x22}, {"ExternalGUID", std::string()}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
}

void pruningEngine(TestDb& db) {
  mm::test::dedupmaint::addMaintenanceRows(db);
  db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");  // the engine runs
  for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
    answer(Family::DedupEngine, op);
}

constexpr char kPowerClock[] = "UPDATE MMPowerMgmtHost SET LastPowerMgmtUpdateTime = 0, LastAccessTime = 0";

void powerSettings(TestDb& db) {
  mm::test::MediaAgentSettingsTest::addRows(db);
  answer(Family::CloudPower, "performCloudVMOperations", 0, "350");
  answer(Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement");
}

CallCase engineCase(const char* operation) {
  return {"the pruning property told to the engine", Family::DedupEngine, operation, "", false, true,
          mm::test::dedupmaint::kProperties, mm::test::dedupmaint::kOperator, pruningEngine, {}, {},
          mm::test::dedupmaint::Properties{}.text()};
}

// One case for each row of the table.
std::vector<CallCase> informingCases() {
  namespace lc = mm::test::librarycontrol;
  namespace mac = mm::test::mediaagentcontrol;
  namespace icc = mm::test::indexcachecontrol;
  return {
      {"library 1 switched offline, the consoles told", Family::RemoteService, "sendAutoRefreshUpdateGUM", "", true, false,
       lc::kHandler, lc::kOperator,
       [](TestDb& db) {
         libraryRows(db);
         db.exec("UPDATE MMLibrary SET LibraryEnabled = 1 WHERE LibraryId = 1");
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("nAutoRefreshConsole")},
                                {"Value", std::string("1")}});
       },
       {i32(4108, 1), i32(8081, 1), i32(2223, 0), i32(4001, 15)}},
      {"a mount path's pruning switched on, the media manager told", Family::RemoteService,
       "performStartStopPruningConfig", "", false, false, lc::kHandler, lc::kDiskOperator,
       [](TestDb& db) {
         libraryRows(db);
         answer(Family::RemoteService, "performStartStopPruningConfig");
       },
       {i32(4108, 2), i32(8081, 3), idText(8085, 5, "/mnt/disk5"), idText(8409, 7, "disk7"), i32(8191, 0x8),
        i32(4001, 15)}},
      engineCase("InitializeByEngineId"),
      engineCase("ConnectByEngineId"),
      engineCase("ControlPruningAndDVStat"),
      {"power management enabled, the power status refreshed", Family::CloudPower, "performCloudVMOperations",
       mm::effects::kPurposePowerStatusRefresh, false, false, "EvMediaMgr::onMsgSetCloudVMManagementInfoReq",
       mm::test::MediaAgentSettingsTest::kAdmin, powerSettings, {}, {}, powerRequest(), kPowerClock},
      {"power management enabled, the registry key added", Family::RegistryPush,
       "AddOrRemoveRegistryKeyForPowerManagement", "", false, false, "EvMediaMgr::onMsgSetCloudVMManagementInfoReq",
       mm::test::MediaAgentSettingsTest::kAdmin, powerSettings, {}, {}, powerRequest(), kPowerClock,
       mm::test::MediaAgentSettingsTest::kOperator},
      {"two actions commanded after the service's update", Family::RemoteService, "UpdateMediaMovement", "", false, false,
       "EvMediaMgr::onMsgTmActionControl", mm::test::movement::kAlice,
       [](TestDb& db) {
         mm::test::movement::addMovementFixture(db);
         for (const char* op : {"UpdateMediaMovement", "RunHistoryCommand", "RunActionCommand"})
           answer(Family::RemoteService, op);
       },
       {i32(8460, 7), i32(8460, 9), i32(4001, 93)}, {}, "", "UPDATE HMHistory SET StartTime = NULL, EndTime = NULL"},
      {"the aux copy parameter set, the central server's setting asked", Family::RemoteService, "handleXMLReq", "",
       false, false, "EvMediaMgr::onMsgSetMediaMgrParameters", mm::test::kAdmin,
       [](TestDb& db) {
         mm::test::addParameterFixture(db);
         answer(Family::RemoteService, "handleXMLReq");
       },
       {{0x23b1, words({1}) + "MMS2_CONFIG_AUXCOPY_PICK_NEW_BACKUP_DATA" + '\0'}}},
      {"an index cache server profile created, its server's location rewritten", Family::MoveDir, "overwriteicl",
       mm::effects::kPurposeIndexCacheLocation, false, false, icc::kControl, icc::kAdmin,
       [](TestDb& db) {
         icc::addFixture(db);
         answer(Family::MoveDir, "overwriteicl");
       },
       {idText(9097, 0, "srv"), idText(9430, 1, "ma1"), i32(8359, 35), i32(4001, 155)}},
      {"network retry settings changed, the client told", Family::RemoteService,
       "notifyTidorcSetNetworkRetryInterval", "", true, false, mac::kHandler, mac::kOperator,
       [](TestDb& db) {
         mac::addFixture(db);
         for (const auto& [name, value] : {std::pair{"NetworkErrorRetryFlag", "0"}, std::pair{"NetworkErrorRetryFreq", "5"},
                                           std::pair{"NetworkErrorRetryCount", "3"}})
           db.insert("ClientProperty", {{"ClientId", 1}, {"Name", std::string(name)}, {"Value", std::string(value)}});
       },
       mac::withMediaAgent1({{15915, words({1, 10, 3})}, i32(4001, 15)})},
      {"a client's registry keys saved from a property document, then pushed", Family::RegistryPush,
       "pushRegistryKeysToClient", "", false, false, mac::kHandler, mac::kOperator,
       [](TestDb& db) {
         mac::addFixture(db);
         answer(Family::RegistryPush, "pushRegistryKeysToClient");
       },
       mac::withMediaAgent1({{9002, std::string("<EVGui_GenericXMLClientProperty><registryTaskResp><client "
                                                "clientName=\"c\" _type_=\"3\" clientId=\"1\" /><f3 f1=\"three\" "
                                                "f2=\"REG_SZ\" f3=\"3\" f4=\"\"/></registryTaskResp>"
                                                "</EVGui_GenericXMLClientProperty>") +
                                        '\0'}})},
      {"a file system agent made, then deconfigured", Family::RemoteService, "DeconfigureAgent", "", false, false,
       "EvMediaMgr::createFSAgentOnMA", mm::test::MediaAgentSettingsTest::kAdmin,
       [](TestDb& db) {
         mm::test::MediaAgentSettingsTest::addRows(db);
         answer(Family::RemoteService, "DeconfigureAgent");
       },
       {}, {1, 0, 3}},
  };
}

// What a run left, to hold against the served run's.
struct Left {
  std::vector<std::string> answer;  // the replies, the response text, the result and the exit status
  std::map<std::string, std::vector<std::string>> rows;  // main rows, audit records, alerts, events
  std::vector<std::string> calls;    // family, operation, target, arguments and user of each recorded call
  std::vector<std::string> results;  // the recorded result of each
  bool loggedOnlyInforms = false;    // a line says a call's failure is only logged
  bool loggedNotMade = false;        // a line says a call was not made because the request was stopped
};

// Something that watches a run while it lasts (WriterAtCall, PointsSeen).
using Watch = std::function<std::shared_ptr<void>()>;

// Runs C with ANSWERS beyond its fixture's, as USER (0: the case's), while
// what DURING makes watches it.
Left runCase(const CallCase& c, const std::function<void(TestDb&)>& answers, int user = 0,
             const Watch& during = nullptr) {
  TestDb db;
  c.fixture(db);
  if (answers) answers(db);
  EvMediaMgr mgr;
  mm::log::Capture log;
  std::shared_ptr<void> watch = during ? during() : nullptr;
  const HostCallRun run = mm::test::callHost(
      mgr, c.handler, user != 0 ? user : c.user,
      [&c](MessageInfo& info) {
        if (!c.elements.empty()) mm::test::request(c.elements)(info);
        for (size_t i = 0; i < c.parameterWords.size(); ++i) info.setParameterWord(i + 1, c.parameterWords[i]);
      },
      nullptr, 0, c.text.empty() ? nullptr : &c.text);
  watch.reset();
  if (c.clock != nullptr) db.exec(c.clock);
  Left left;
  left.answer = mm::test::repliesOf(run);
  left.answer.push_back("text: " + run.text);
  left.answer.push_back("result: " + std::to_string(run.result) + (run.returned ? "" : " (threw)"));
  left.answer.push_back(run.exitsFailed() ? "exit 1" : "exit 0");
  left.rows = db.committedRows();
  for (auto& [table, rows] : db.committedRecords())
    if (table != "platform.PlatformRequests") left.rows[table] = rows;
  for (const auto& row : db.rows("SELECT family, operation, target, arguments, userName, result, resultCode FROM "
                                 "PlatformRequests ORDER BY id",
                                 {}, mm::db::DbFile::Platform)) {
    left.calls.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]) + " " +
                         mm::db::asText(row[3]) + " " + mm::db::asText(row[4]));
    left.results.push_back(mm::db::asText(row[1]) + ": " + mm::db::asText(row[5]) + " " + mm::db::asText(row[6]));
  }
  left.loggedOnlyInforms = log.count(mm::log::Level::Error, "its failure is only logged") > 0;
  left.loggedNotMade = log.count(mm::log::Level::Error, mm::effects::kRefusedWithdrawn) > 0;
  return left;
}

// The points of a run where another writer may commit, in the order
// WriterAtCall counts them: each outside call ("call OPERATION") and each
// named commit point ("commit point").
class PointsSeen {
 public:
  PointsSeen() {
    mm::effects::watchCallsForTest(
        [this](const mm::effects::Origin& origin) { seen_.push_back("call " + origin.operation); });
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) {
          if (point.kind == mm::db::fault::CommitPoint::Kind::Named)
            static_cast<PointsSeen*>(self)->seen_.push_back("commit point");
        },
        this);
  }
  ~PointsSeen() {
    mm::effects::watchCallsForTest(nullptr);
    mm::db::fault::setCommitPointHook(nullptr, nullptr);
  }
  PointsSeen(const PointsSeen&) = delete;
  PointsSeen& operator=(const PointsSeen&) = delete;
  const std::vector<std::string>& seen() const { return seen_; }

 private:
  std::vector<std::string> seen_;
};

// Every row of the table whose failure only logs has a case here.
TEST(LoggedFailureCalls, EveryCallOfTheTableWhoseFailureOnlyLogsHasACase) {
  const std::vector<CallCase> cases = informingCases();
  for (const mm::effects::ListedCall& call : mm::effects::listedCalls()) {
    if (!call.failureLogged) continue;
    const bool covered = std::any_of(cases.begin(), cases.end(), [&call](const CallCase& c) {
      return c.family == call.family && std::string(c.operation) == call.operation &&
             std::string(c.purpose) == call.purpose;
    });
    EXPECT_TRUE(covered) << mm::effects::familyName(call.family) << " " << call.operation << " [" << call.purpose
                         << "] has no case";
  }
  for (const CallCase& c : cases)
    EXPECT_TRUE(mm::effects::failureOnlyLogged(c.family, c.operation, c.purpose)) << c.name << ": not in the table";
}

class LoggedFailureCall : public testing::TestWithParam<CallCase> {};

TEST_P(LoggedFailureCall, NotTakenTheRequestIsAnsweredAsServed) {
  const CallCase& c = GetParam();
  const Left served = runCase(c, nullptr);
  ASSERT_FALSE(served.loggedOnlyInforms) << "the served run's calls were not all taken";
  ASSERT_NE(std::find_if(served.results.begin(), served.results.end(),
                         [&c](const std::string& r) { return r.rfind(std::string(c.operation) + ":", 0) == 0; }),
            served.results.end())
      << "the served run did not make the call";
  struct Failure {
    const char* what;
    std::function<void(TestDb&)> answers;
  };
  std::vector<Failure> failures = {
      {"refused", [&c](TestDb&) { mm::test::answer(c.family, c.operation, "", 1, "refused by the test"); }}};
  if (!c.notice) {
    failures.push_back({"unanswered", [&c](TestDb& db) {
                          db.exec("DELETE FROM PlatformAnswers WHERE family = ?1 AND operation = ?2",
                                  {std::string(mm::effects::familyName(c.family)), std::string(c.operation)},
                                  mm::db::DbFile::Platform);
                        }});
  }
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    const Left failed = runCase(c, f.answers);
    EXPECT_EQ(failed.answer, served.answer);
    for (const auto& [table, rows] : served.rows) {
      const auto it = failed.rows.find(table);
      EXPECT_TRUE(it != failed.rows.end() && it->second == rows)
          << table << " differs from the served run's: " << testing::PrintToString(rows) << " against "
          << (it == failed.rows.end() ? std::string("none") : testing::PrintToString(it->second));
    }
    EXPECT_EQ(failed.rows.size(), served.rows.size());
    if (c.endsChain) {
      // The calls up to the one not taken, which is the last.
      ASSERT_FALSE(failed.calls.empty());
      EXPECT_NE(failed.calls.back().find(c.operation), std::string::npos) << failed.calls.back();
      EXPECT_TRUE(std::equal(failed.calls.begin(), failed.calls.end(), served.calls.begin()))
          << testing::PrintToString(failed.calls);
    } else {
      EXPECT_EQ(failed.calls, served.calls);
    }
    EXPECT_NE(failed.results, served.results) << "the call's failure is recorded";
    EXPECT_TRUE(failed.loggedOnlyInforms) << "the failure is logged";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LoggedFailureCall, testing::ValuesIn(informingCases()),
                         [](const testing::TestParamInfo<CallCase>& info) {
                           std::string name = std::string(mm::effects::familyName(info.param.family)) + "_" +
                                              info.param.operation;
                           return name;
                         });

// Of the calls whose failure only logs, those that act, each made by a
// request whose user is disabled by another writer at the point where the
// request let others in last before the call: the call is not made (its
// record says refused, a line says not made with the stop's reason), the
// request is answered as stopped (exit 1), and it raises no event or alert
// the served run does not.  A call that is its request's first point goes on
// the rights asked in the request's first turn, which that call ends: no
// other writer comes in between.
std::vector<CallCase> actingCases() {
  std::vector<CallCase> out;
  for (const CallCase& c : informingCases())
    if (mm::effects::roleOf(c.family, c.operation, c.purpose) == mm::effects::CallRole::Acts) out.push_back(c);
  return out;
}

class ActingCallAfterAStop : public testing::TestWithParam<CallCase> {};

TEST_P(ActingCallAfterAStop, IsNotMadeAndNothingSaysItFailed) {
  const CallCase& c = GetParam();
  const int user = c.stopUser != 0 ? c.stopUser : c.user;
  std::vector<std::string> points;
  const Left served = runCase(c, nullptr, user, [&points] {
    return std::shared_ptr<PointsSeen>(new PointsSeen, [&points](PointsSeen* seen) {
      points = seen->seen();
      delete seen;
    });
  });
  ASSERT_EQ(served.answer.back(), "exit 0") << testing::PrintToString(served.answer);
  const auto call = std::find(points.begin(), points.end(), "call " + std::string(c.operation));
  ASSERT_NE(call, points.end()) << testing::PrintToString(points);
  const int before = static_cast<int>(call - points.begin());  // the points before the call
  if (before == 0) return;

  const std::vector<std::string> disable = {"UPDATE SecUsers SET Enabled = 0 WHERE UserId = " + std::to_string(user)};
  const Left stopped = runCase(c, nullptr, user, [&disable, before] {
    return std::make_shared<mm::test::WriterAtCall>(before, disable, mm::test::WriterAtCall::At::CallsAndCommitPoints);
  });
  EXPECT_EQ(stopped.answer.back(), "exit 1") << testing::PrintToString(stopped.answer);
  EXPECT_NE(std::find(stopped.results.begin(), stopped.results.end(),
                      std::string(c.operation) + ": refused " + std::to_string(EPERM)),
            stopped.results.end())
      << testing::PrintToString(stopped.results);
  EXPECT_TRUE(stopped.loggedNotMade);
  for (const char* table : {"platform.Events", "platform.Alerts"}) {
    const auto it = stopped.rows.find(table);
    if (it == stopped.rows.end()) continue;
    const auto servedIt = served.rows.find(table);
    for (const std::string& row : it->second)
      EXPECT_TRUE(servedIt != served.rows.end() &&
                  std::find(servedIt->second.begin(), servedIt->second.end(), row) != servedIt->second.end())
          << table << " row the served run has not: " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ActingCallAfterAStop, testing::ValuesIn(actingCases()),
                         [](const testing::TestParamInfo<CallCase>& info) {
                           return std::string(mm::effects::familyName(info.param.family)) + "_" +
                                  info.param.operation;
                         });

// A call whose failure is not only logged fails its request when it is not
// taken, the cloud power control's operation (the same family and operation
// as the power status refresh) included.
TEST(LoggedFailureCalls, ACallWhoseFailureIsNotOnlyLoggedStillFailsItsRequest) {
  namespace lc = mm::test::librarycontrol;
  EVGui::CloudVMPowerManagementOperationReq powerOn;
  powerOn.setInt(1, mm::test::MediaAgentViewsTest::kMediaAgent);
  powerOn.setInt(2, 1);
  const std::vector<CallCase> acting = {
      {"library 1 reset", Family::LibraryHardware, "resetLibrary", "", false, false, lc::kHandler, lc::kOperator,
       [](TestDb& db) {
         libraryRows(db);
         answer(Family::LibraryHardware, "resetLibrary");
       },
       {i32(4108, 1), i32(8081, 1), i32(4001, 12)}},
      {"media agent 11 powered on", Family::CloudPower, "performCloudVMOperations", "", false, false,
       "EvMediaMgr::onMsgCloudVMPowerManagementOperationReq", mm::test::MediaAgentViewsTest::kAdmin,
       [](TestDb& db) {
         mm::test::MediaAgentViewsTest::addRows(db);
         db.insert("Registry", {{"Section", std::string("MediaManager")}, {"Name", std::string("bCloudPowerManagement")},
                                {"Value", std::string("1")}});
         db.insert("App_VMorPMAssociation", {{"virtualClientId", 11}, {"physicalClientId", 30}});
         answer(Family::CloudPower, "performCloudVMOperations", 0, "346");
       },
       {}, {}, mm::test::xml(powerOn)},
  };
  for (const CallCase& c : acting) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(mm::effects::failureOnlyLogged(c.family, c.operation, c.purpose));
    const Left served = runCase(c, nullptr);
    EXPECT_EQ(served.answer.back(), "exit 0");
    const Left failed = runCase(c, [&c](TestDb& db) {
      db.exec("DELETE FROM PlatformAnswers WHERE operation = ?1", {std::string(c.operation)}, mm::db::DbFile::Platform);
    });
    EXPECT_EQ(failed.answer.back(), "exit 1");
    EXPECT_FALSE(failed.loggedOnlyInforms);
  }
}

}  // namespace
