// The deduplication engine client: every call on an engine is one recorded
// request, a call fails "not reachable" until an answer is configured, and
// the pruning control sequence stops at its first failing call with only
// the calls made recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/effects/Effects.h"
#include "platform/policy/CSIDBClientApi.h"
#include "support/TestDb.h"

namespace {

using mm::db::DbFile;
using mm::effects::Family;
using mm::test::DbTest;

// Reads the recorded engine requests back from the platform database in the order they were made,
// each as operation, target and arguments, so comparing the vector checks the sequence as well as
// the content.
std::vector<std::string> recorded(mm::test::TestDb& db) {
  std::vector<std::string> out;
  for (const auto& row : db.rows("SELECT operation, target, arguments FROM PlatformRequests WHERE family = 'DedupEngine' "
                                 "ORDER BY id",
                                 {}, DbFile::Platform)) {
    out.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]));
  }
  return out;
}

// The pruning control of the deduplication store requests.
int controlPruning(unsigned int store, int operation) {
  CSIDBClientApi client(nullptr);
  // Both settings must precede the first call, because each recorded request carries them in its
  // arguments.
  client.IgnoreUnconnectableGroups(true);
  client.SetResiliencyMode(false);
  // The three calls only inform: each returns 0, and notTaken() says
  // what the engine would have answered.
  client.InitializeByEngineId(store);
  if (int code = client.notTaken()) return code;
  client.ConnectByEngineId(store, 3600);
  if (int code = client.notTaken()) return code;
  client.ControlPruningAndDVStat(operation, 0, 3600);
  return client.notTaken();
}

TEST(DedupEngineClient, PruningSequenceStopsAtTheFirstFailingCall) {
  // The expected texts are built from parts: the two settings lead each argument list, and the
  // call's own arguments follow, such as operation=2 from controlPruning(7, 2).
  const std::string settings = R"("ignoreUnconnectableGroups=1","resiliencyMode=0")";
  const std::string init = "InitializeByEngineId 7 [" + settings + "]";
  const std::string connect = "ConnectByEngineId 7 [" + settings + R"(,"timeout=3600"])";
  const std::string control = "ControlPruningAndDVStat 7 [" + settings + R"(,"operation=2","value=0","timeout=3600"])";
  // Each case lists the answers configured, the code returned and the requests left behind. The
  // failing call is itself recorded: when connect answers 12, the result is 12 and the record
  // holds init and connect, but no control.
  const struct {
    const char* what;
    std::vector<std::pair<const char*, int>> answers;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {"nothing answers", {}, CSIDBClientApi::kNotReachable, {init}},
      {"connect refused", {{"InitializeByEngineId", 0}, {"ConnectByEngineId", 12}}, 12, {init, connect}},
      {"control not reachable", {{"InitializeByEngineId", 0}, {"ConnectByEngineId", 0}},
       CSIDBClientApi::kNotReachable, {init, connect, control}},
      {"all answer", {{"InitializeByEngineId", 0}, {"ConnectByEngineId", 0}, {"ControlPruningAndDVStat", 0}}, 0,
       {init, connect, control}},
  };
  for (const auto& c : cases) {
    // A new database for each case keeps the requests recorded by one out of the comparison of the
    // next.
    mm::test::TestDb db;
    for (const auto& [operation, code] : c.answers) {
      ASSERT_EQ(mm::effects::configureAnswer(Family::DedupEngine, operation, "7", code, ""), 0);
    }
    EXPECT_EQ(controlPruning(7, 2), c.result) << c.what;
    EXPECT_EQ(recorded(db), c.calls) << c.what;
  }
}

TEST_F(DbTest, EngineCallsWithoutAConnection) {
  CSIDBClientApi client(nullptr);
  // Without a connection the call is turned down before it becomes a request, so nothing is
  // recorded. An engine that does not answer is different: that request is recorded, as the stop
  // calls below show.
  EXPECT_EQ(client.ControlPruningAndDVStat(1, 0, 3600), CSIDBClientApi::kNotConnected);
  EXPECT_TRUE(recorded(db).empty());
  EXPECT_EQ(client.StopByEngineId(9), CSIDBClientApi::kNotReachable);
  EXPECT_EQ(client.lastError(), "not reachable");
  ASSERT_EQ(mm::effects::configureAnswer(Family::DedupEngine, "StopByEngineId", "", 0, ""), 0);
  EXPECT_EQ(client.StopByEngineId(9), 0);
  // Both stop calls appear, the one that failed and the one that was answered. Neither setting was
  // touched on this client, so both are recorded as 0.
  EXPECT_EQ(recorded(db), (std::vector<std::string>{
                              R"(StopByEngineId 9 ["ignoreUnconnectableGroups=0","resiliencyMode=0"])",
                              R"(StopByEngineId 9 ["ignoreUnconnectableGroups=0","resiliencyMode=0"])"}));
}

}  // namespace
