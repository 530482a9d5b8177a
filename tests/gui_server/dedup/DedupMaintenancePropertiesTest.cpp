// The pruning property: the "Add Record" check that refuses only enabling,
// the store's flags, the delayed re-enabling recorded only when the request
// says so, the audit record, and the engine asked to start or stop pruning
// only when it runs on media agents that take the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupMaintenanceFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/FaultHook.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::dedupmaint;
using mm::test::TestDb;

constexpr const char* kNotSent = "Pruning Control - Failed to send enable or disable";

class DedupProperties : public ::testing::Test {
 protected:
  DedupProperties() {
    addMaintenanceRows(db);
    db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");  // the engine runs
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
  }
  std::pair<long long, std::string> set(const Properties& p, int user = kOperator) {
    const Outcome out = runHostCall(mgr, kProperties, p.text(), user);
    EXPECT_EQ(out.result, 1) << "the handler always returns true";
    return errorOf<EVGui::SetDedupDatabasePropertiesResp>(out.text, 2);
  }
  long long storeFlags() {
    return mm::db::asInt(db.rows("SELECT flags FROM IdxSIDBStore WHERE SIDBStoreId = 31")[0][0]);
  }
  // The control request sent to the engine ("" when none).
  std::string control() {
    for (const std::string& call : mm::test::callTextsWithArguments(db))
      if (call.find("ControlPruningAndDVStat") != std::string::npos) return call;
    return "";
  }
  // A reconstruction job of store 31 in phase PHASE with the "Add Record" bit.
  void addRecordJob(int phase) {
    db.insert("JMJobInfo", {{"jobId", 88}, {"domionId", 2}, {"opType", 80}, {"state", 1}, {"currentPhase", phase}});
    db.insert("TM_JobOptions", {{"jobId", 88}, {"optionId", 1777365717}, {"value", kStore}});
    db.insert("TM_JobOptions", {{"jobId", 88}, {"optionId", 93390483}, {"value", 3}});
  }
  TestDb db;
  EvMediaMgr mgr;
};

TEST_F(DedupProperties, EnablingSetsTheBitAuditsAndStartsPruning) {
  mm::log::Capture log;
  const auto [code, text] = set(Properties{});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(storeFlags(), 0x20000000);
  EXPECT_EQ(mm::test::auditTexts(db), (std::vector<std::string>{"540001bc 115/31 55000496[store31]"}));
  EXPECT_NE(control().find("operation=1"), std::string::npos) << control();
  EXPECT_FALSE(log.contains(kNotSent));
}

// The record and the texts name the store as it is stored, whatever name
// the request gives (here another store's).
TEST_F(DedupProperties, TheRecordNamesTheStoreByItsStoredName) {
  Properties named;
  named.name = "store32";
  EXPECT_EQ(set(named).first, 0);
  EXPECT_EQ(mm::test::auditTexts(db), (std::vector<std::string>{"540001bc 115/31 55000496[store31]"}));
  addRecordJob(2);
  db.exec("UPDATE IdxSIDBStore SET flags = 0");
  EXPECT_EQ(set(named).second, "Deduplication store [store31] cannot be changed while the \"Add Record\" phase of "
                               "deduplication database reconstruction job [88] runs.");
}

TEST_F(DedupProperties, TheAddRecordPhaseRefusesEnablingOnly) {
  addRecordJob(2);
  const auto [code, text] = set(Properties{});
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "Deduplication store [store31] cannot be changed while the \"Add Record\" phase of deduplication "
                  "database reconstruction job [88] runs.");
  EXPECT_EQ(storeFlags(), 0);
  EXPECT_TRUE(mm::test::callTexts(db).empty());

  db.exec("UPDATE IdxSIDBStore SET flags = 536870912");
  Properties disable;
  disable.flags = 0x2000;
  disable.timeZone = 4;
  disable.time = 900;
  EXPECT_EQ(set(disable).first, 0);
  EXPECT_EQ(storeFlags(), 0);
  EXPECT_NE(control().find("operation=2"), std::string::npos) << control();
  EXPECT_EQ(db.count("MMEntityAction", "EntityType = 3 AND EntityId = 31 AND TimeZone = 4 AND Time = 900"), 1);
  EXPECT_EQ(mm::test::auditTexts(db).at(0).rfind("540001bc 115/31 55000497[store31] 550003ed[Data Pruning]", 0), 0u)
      << mm::test::auditTexts(db).at(0);
}

TEST_F(DedupProperties, AnotherPhaseDoesNotRefuse) {
  addRecordJob(3);
  EXPECT_EQ(set(Properties{}).first, 0);
}

TEST_F(DedupProperties, TheDelayedEnableTimeIsRecordedOnlyWhenAsked) {
  struct Case {
    const char* name;
    long long flags;
    std::optional<long long> zone, time;
    bool recorded;
  };
  const Case cases[] = {
      {"enabling with time 5", 0x20000000, 1, 5, false},
      {"enabling with time 0", 0x20000000, 1, 0, true},
      {"enabling with only the time", 0x20000000, std::nullopt, 0, false},
      {"disabling with time 5", 0, 1, 5, true},
      {"disabling with only the time", 0, std::nullopt, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM MMEntityAction");
    Properties p;
    p.flags = c.flags;
    p.timeZone = c.zone;
    p.time = c.time;
    EXPECT_EQ(set(p).first, 0);
    EXPECT_EQ(db.count("MMEntityAction", "EntityId = 31"), c.recorded ? 1 : 0);
  }
}

TEST_F(DedupProperties, NoEngineRequestUnlessItRunsOnMediaAgentsThatTakeIt) {
  struct Case {
    const char* name;
    const char* setup;
  };
  const Case cases[] = {
      {"no partition's engine runs", "UPDATE IdxSIDBSubStore SET flags = 0"},
      {"a partition on release 15", "UPDATE IdxSIDBSubStore SET ClientId = 22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb fresh;
    addMaintenanceRows(fresh);
    fresh.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
    fresh.exec(c.setup);
    EvMediaMgr m;
    mm::log::Capture log;
    const Outcome out = runHostCall(m, kProperties, Properties{}.text(), kOperator);
    EXPECT_EQ(errorOf<EVGui::SetDedupDatabasePropertiesResp>(out.text, 2).first, 0);
    EXPECT_TRUE(mm::test::callTexts(fresh).empty());
    EXPECT_TRUE(log.contains(std::string(kNotSent) + "[Flag = 536870912] pruning request to SIDB engine[ID = 31]."));
  }
}

// The engine's calls only inform: whichever of them the engine does not
// take (refused or unanswered), the change stays committed with its record,
// the chain of calls stops there, and the reply is not changed.
TEST_F(DedupProperties, AnEngineThatDoesNotTakeTheRequestIsOnlyLogged) {
  struct Case {
    const char* operation;
    bool answered;  // refused with 1, else unanswered
    std::vector<std::string> calls;
    const char* line;
  };
  const std::vector<std::string> all = {"DedupEngine InitializeByEngineId 31", "DedupEngine ConnectByEngineId 31",
                                        "DedupEngine ControlPruningAndDVStat 31"};
  const Case cases[] = {
      {"InitializeByEngineId", true, {all[0]}, "Pruning Control - Failed to initialize SIDB client for engine [31], iRet[1]."},
      {"ConnectByEngineId", false, {all[0], all[1]}, "Pruning Control - Failed to connect to SIDB Engine [31], iRet[-1]."},
      {"ControlPruningAndDVStat", true, all, "Pruning Control - Failed to start active pruning for SIDB engine [31], iRet[1]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    TestDb fresh;
    addMaintenanceRows(fresh);
    fresh.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
    if (c.answered) {
      mm::test::answer(mm::effects::Family::DedupEngine, c.operation, "", 1);
    } else {
      fresh.exec("DELETE FROM PlatformAnswers WHERE operation = ?1", {std::string(c.operation)},
                 mm::db::DbFile::Platform);
    }
    EvMediaMgr m;
    mm::log::Capture log;
    const Outcome out = runHostCall(m, kProperties, Properties{}.text(), kOperator);
    EXPECT_EQ(out.result, 1);
    EXPECT_FALSE(out.failureMarked);
    EXPECT_EQ(errorOf<EVGui::SetDedupDatabasePropertiesResp>(out.text, 2).first, 0);
    EXPECT_EQ(mm::db::asInt(fresh.rows("SELECT flags FROM IdxSIDBStore WHERE SIDBStoreId = 31")[0][0]), 0x20000000);
    EXPECT_EQ(mm::test::auditTexts(fresh).size(), 1u);
    EXPECT_EQ(mm::test::callTexts(fresh), c.calls);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(log.contains(std::string(kNotSent) + "[Flag = 536870912] pruning request to SIDB engine[ID = 31]."));
  }
}

// Another console turns the store's pruning switch while an engine call of
// the request lets it in: the engine is told only what the store says then.
// The switch is read again before each call: one turned meanwhile stops the
// request there (the change and its record, kept by the first call, stay,
// and the reply says so); a writer that leaves the switch as asked stops
// nothing.
struct ConsoleCase {
  const char* name;
  long long requested;  // the flags the request asks for
  long long before;     // the store's flags before the request
  int at;               // the engine call the other console commits at
  std::string writer;
  bool stopped;
  std::vector<std::string> calls;  // the engine calls made
  long long after;                 // the store's flags at the end
  std::string audit;
};
MM_PRINTS_CASE_NAME(ConsoleCase)

const std::vector<std::string> kAllCalls = {"DedupEngine InitializeByEngineId 31", "DedupEngine ConnectByEngineId 31",
                                            "DedupEngine ControlPruningAndDVStat 31"};
const std::string kOff = "UPDATE IdxSIDBStore SET flags = flags & ~536870912 WHERE SIDBStoreId = 31";
const std::string kOn = "UPDATE IdxSIDBStore SET flags = flags | 536870912 WHERE SIDBStoreId = 31";
const std::string kEnabled = "540001bc 115/31 55000496[store31]";

const ConsoleCase kConsoleCases[] = {
    {"enabling, turned off at the engine's initialization: no start sent", 0x20000000, 0, 1, kOff, true,
     {kAllCalls[0]}, 0, kEnabled},
    {"enabling, turned off at the engine's connection: no start sent", 0x20000000, 0, 2, kOff, true,
     {kAllCalls[0], kAllCalls[1]}, 0, kEnabled},
    {"disabling, turned on at the engine's initialization: no stop sent", 0, 0x20000000, 1, kOn, true,
     {kAllCalls[0]}, 0x20000000, "540001bc 115/31 55000497[store31]"},
    {"enabling, another column changed at the initialization: the start sent", 0x20000000, 0, 1,
     "UPDATE IdxSIDBStore SET Version = 12 WHERE SIDBStoreId = 31", false, kAllCalls, 0x20000000, kEnabled},
};

class DedupPropertiesConsole : public DedupProperties, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(DedupPropertiesConsole, TheEngineIsToldWhatTheStoreSays) {
  const ConsoleCase& c = GetParam();
  db.exec("UPDATE IdxSIDBStore SET flags = ?1 WHERE SIDBStoreId = 31", {int64_t{c.before}});
  Properties p;
  p.flags = c.requested;
  Outcome out;
  {
    mm::test::WriterAtCall console(c.at, {c.writer});
    out = runHostCall(mgr, kProperties, p.text(), kOperator);
    EXPECT_TRUE(console.committed());
  }
  const std::string why = mm::request::locText(0x230007cb, 0, kStore);
  const auto expected = c.stopped ? std::make_pair(1LL, mm::request::locText(0x230007a0, 0, why))
                                  : std::make_pair(0LL, std::string());
  EXPECT_EQ(errorOf<EVGui::SetDedupDatabasePropertiesResp>(out.text, 2), expected);
  EXPECT_EQ(out.failureMarked, c.stopped);
  EXPECT_EQ(mm::test::madeCallTexts(db), c.calls);
  EXPECT_EQ(storeFlags(), c.after);
  EXPECT_EQ(mm::test::auditTexts(db), std::vector<std::string>{c.audit});
}

INSTANTIATE_TEST_SUITE_P(Cases, DedupPropertiesConsole, ::testing::ValuesIn(kConsoleCases), mm::test::CaseName());

// Each number of the request is a 32-bit id or value in a 64-bit field:
// one that does not fit is refused before anything is read or changed,
// never cut to store 31, Domion 2, the pruning bit or another time.
TEST(DedupPropertiesNumbers, NumbersPast32BitsAreRefusedNeverCut) {
  constexpr long long kHigh = 1LL << 32;
  struct Case {
    const char* name;
    Properties request;
    std::string text;
  };
  const Case cases[] = {
      {"a Domion past 32 bits", {kHigh + 2, kStore, "store31", 0x20000000, std::nullopt, std::nullopt},
       "The request names id [4294967298], which does not fit an id."},
      {"a store past 32 bits", {2, kHigh + kStore, "store31", 0x20000000, std::nullopt, std::nullopt},
       "The request names id [4294967327], which does not fit an id."},
      {"flags past 32 bits", {2, kStore, "store31", kHigh + 0x20000000, std::nullopt, std::nullopt},
       "Field 22 of the request holds [4831838208], which does not fit 32 bits."},
      {"a delay time past 32 bits", {2, kStore, "store31", 0, 0, kHigh},
       "Field 2 of the request holds [4294967296], which does not fit 32 bits."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDb db;
    addMaintenanceRows(db);
    const auto before = db.committedRows();
    EvMediaMgr mgr;
    const Outcome out = runHostCall(mgr, kProperties, c.request.text(), kOperator);
    EXPECT_EQ(errorOf<EVGui::SetDedupDatabasePropertiesResp>(out.text, 2), std::make_pair(1LL, c.text));
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
}

// Every store kept here is this central server's: a request naming another
// domain (3, or -1) is refused before anything is read or changed, whoever
// asks; naming this server's (2, or 0 for none) it is served.
TEST_F(DedupProperties, AnotherDomainIsRefusedBeforeAnything) {
  const std::string refusal = "is not the domain of this central server: none of its entities is changed here.";
  for (const long long domion : {3LL, -1LL}) {
    SCOPED_TRACE(domion);
    Properties other;
    other.domion = domion;
    const auto before = db.committedRows();
    EXPECT_EQ(set(other), std::make_pair(1LL, "Domain [" + std::to_string(domion) + "] " + refusal));
    EXPECT_EQ(db.committedRows(), before);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
  for (const long long domion : {2LL, 0LL}) {
    SCOPED_TRACE(domion);
    db.exec("UPDATE IdxSIDBStore SET flags = 0");
    Properties local;
    local.domion = domion;
    EXPECT_EQ(set(local).first, 0);
    EXPECT_EQ(storeFlags(), 0x20000000);
  }
}

TEST_F(DedupProperties, AFailedUpdateChangesNothingAndSendsNothing) {
  // Commits: the rights check's, then the update's.
  mm::db::fault::failNth(mm::db::fault::FaultOn::Commit, 2);
  const auto [code, text] = set(Properties{});
  mm::db::fault::clearFaults();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "The pruning property of deduplication store [store31] could not be changed.");
  EXPECT_EQ(storeFlags(), 0);
  EXPECT_TRUE(mm::test::callTexts(db).empty());
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
}

TEST_F(DedupProperties, TheMediaAgentRuleGrantsInTheLocalDomionOnly) {
  db.exec("UPDATE MMConfigs SET value = 1 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'");
  Properties foreign;
  foreign.domion = 7;
  EXPECT_EQ(set(foreign, kViewer).first, 1);
  EXPECT_EQ(storeFlags(), 0);
  EXPECT_EQ(set(Properties{}, kViewer).first, 0);
  EXPECT_EQ(storeFlags(), 0x20000000);
}

}  // namespace
