// The access path move of the deduplication configuration request (codes 4
// and 9): the refusals made before anything changes, a folder move on the
// same media agent (skipped, rewritten in place, copied), a move to another
// media agent with its ICL update and the put-back when that fails (with
// the events of a host that cannot be written back), copies on the workers
// with one failing, the store's copy flag (left set by a failed copy and by
// any early end once a copy was handed, cleared by a move that ends well),
// the credentials (null on the moved path, restored by a put-back),
// put-backs that restore only what the move wrote while another writer
// commits at a tool call, and the access path's password never shown.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DedupConfigFixture.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/WriteLockAtCall.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

constexpr int kStoreCopying = 0x200;
constexpr int kNoIndexCache = 0x23000236;

// One partition of a move request: the media agent it goes to, its access
// path and its new folder.
struct Item {
  long long agent = kMA21;
  long long partition = 71;
  long long accessPath = 61;
  std::string path;
};

struct MoveRequest {
  long long code = 4;
  long long mode = 2;
  long long copyId = kDefaultCopy;
  long long storeId = kStore;
  long long diskPerformance = 0;
  std::vector<Item> items;  // consecutive items of one agent share its record
  bool agentWithoutPartitions = false;

  std::string text() const {
    EVGui::ParallelDedupConfigReq r;
    r.setInt(2, 2);
    r.setInt(3, copyId);
    r.setInt(5, code);
    r.setInt(6, mode);
    r.setInt(7, diskPerformance);
    r.object(8)->setInt(1, storeId);
    r.object(8)->setInt(10, 2);
    MessageList* agents = r.object(9)->list(2);
    long long last = -1;
    EVGui::SIDBMAInfo agent;
    for (const Item& item : items) {
      if (item.agent != last && last != -1) {
        agents->append(agent);
        agent = EVGui::SIDBMAInfo();
      }
      last = item.agent;
      agent.object(1)->setInt(1, item.agent);
      EVGui::SubStoreInfo partition;
      partition.setInt(1, item.partition);
      partition.object(2)->setInt(1, item.accessPath);
      partition.object(2)->setText(8, item.path);
      agent.list(6)->append(partition);
    }
    if (last != -1) agents->append(agent);
    if (agentWithoutPartitions) {
      EVGui::SIDBMAInfo empty;
      empty.object(1)->setInt(1, kMA22);
      agents->append(empty);
    }
    std::string out;
    EXPECT_EQ(r.serialize(out), 0);
    return out;
  }
};

// The copying move of partition 71 (access path 61) to "/ddb/new" on ma22.
MoveRequest copyingMoveTo22() {
  MoveRequest r;
  r.mode = 1;
  r.items = {{kMA22, 71, 61, "/ddb/new"}};
  return r;
}

struct Env {
  Env() {
    addDedupRows(db);
    db.exec("UPDATE IdxAccessPath SET Username = 'ddbuser', Password = 'secret-pw' WHERE IdxAccessPathId = 61");
  }
  // Partition PARTITION of store 31 on CLIENT in PATH (access path PATHID).
  void addPartition(int partition, int pathId, int client, const std::string& path) {
    db.insert("IdxAccessPath", {{"IdxAccessPathId", pathId},
                                {"IdxCacheId", 51},
                                {"ClientId", client},
                                {"Path", path},
                                {"Enabled", 1},
                                {"SoftState", 1}});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore},
                                  {"SubStoreId", partition},
                                  {"domionId", 2},
                                  {"IdxCacheId", 51},
                                  {"IdxAccessPathId", pathId},
                                  {"ClientId", client}});
  }
  // "path host partitionHost" of access path PATHID and its partition.
  std::string placeOf(int pathId) {
    const auto rows = db.rows(
        "SELECT a.Path || ' ' || a.ClientId || ' ' || s.ClientId FROM IdxAccessPath a "
        "JOIN IdxSIDBSubStore s ON s.IdxAccessPathId = a.IdxAccessPathId WHERE a.IdxAccessPathId = ?1",
        {int64_t{pathId}});
    return rows.empty() ? "" : mm::db::asText(rows[0][0]);
  }
  long long storeFlags() {
    return mm::db::asInt(db.rows("SELECT flags FROM IdxSIDBStore WHERE SIDBStoreId = 31")[0][0]);
  }
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const auto& row :
         db.rows("SELECT printf('%x', messageId) FROM Events ORDER BY id", {}, mm::db::DbFile::Platform))
      out.push_back(mm::db::asText(row[0]));
    return out;
  }
  Reply move(const MoveRequest& r, int user = kOperator) { return run(mgr, r.text(), user); }

  TestDb db;
  EvMediaMgr mgr;
};

class DedupMove : public ::testing::Test, public Env {};

TEST(DedupMoveCases, RefusalsChangeNothing) {
  const std::string longPath = "/" + std::string(1024, 'p');
  const struct {
    const char* name;
    bool reserved;
    long long storeId;
    long long mode;
    Item item;
    bool agentWithoutPartitions;
    int user;
    const char* reason;  // "" any
  } cases[] = {
      {"reserved store",
       true,
       kStore,
       2,
       {kMA22, 71, 61, "/ddb/new"},
       false,
       kOperator,
       "Operation to update DDB access path is not allowed while the DDB is in use."},
      {"store of another copy",
       false,
       kOtherStore,
       2,
       {kMA22, 71, 61, "/ddb/new"},
       false,
       kOperator,
       "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {"path longer than its column",
       false,
       kStore,
       2,
       {kMA22, 71, 61, longPath},
       false,
       kOperator,
       "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {"access path of another partition",
       false,
       kStore,
       2,
       {kMA22, 71, 62, "/ddb/new"},
       false,
       kOperator,
       "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {"mode 0 with a new media agent", false, kStore, 0, {kMA22, 71, 61, "/ddb/new"}, false, kOperator, ""},
      {"mode 2^32 + 1, which cut would copy the data as mode 1",
       false,
       kStore,
       (1LL << 32) + 1,
       {kMA22, 71, 61, "/ddb/new"},
       false,
       kOperator,
       "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {"no right on the copy", false, kStore, 2, {kMA22, 71, 61, "/ddb/new"}, false, kViewer, ""},
      {"to a media agent the user does not manage",
       false,
       kStore,
       2,
       {kMA23, 71, 61, "/ddb/new"},
       false,
       kOperator,
       "User [5] does not have the right to manage MediaAgent [23]."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.db.insert(
        "IdxAccessPath",
        {{"IdxAccessPathId", 62}, {"IdxCacheId", 51}, {"ClientId", kMA21}, {"Path", std::string("/ddb/other")}});
    if (c.reserved) env.db.insert("MMResource", {{"SIDBStoreId", kStore}, {"HasJobInterrupted", 0}});
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
    MoveRequest r;
    r.storeId = c.storeId;
    r.mode = c.mode;
    r.items = {c.item};
    const Reply reply = env.move(r, c.user);
    EXPECT_EQ(reply.code, 0);
    if (*c.reason != '\0') {
      EXPECT_EQ(reply.reason, c.reason);
    } else {
      EXPECT_NE(reply.reason, "");
    }
    EXPECT_EQ(env.placeOf(61), "/ddb/p0 21 21");
    EXPECT_TRUE(moveDirCommands(env.db).empty());
    EXPECT_TRUE(env.events().empty());
  }
}

TEST_F(DedupMove, SameMediaAgentFolders) {
  db.exec("UPDATE IdxSIDBStore SET flags = ?1", {int64_t{kStoreCopying}});
  // The same path: nothing is done, and the copy flag is cleared.
  MoveRequest same;
  same.items = {{kMA21, 71, 61, "/ddb/p0"}};
  EXPECT_EQ(move(same).code, 1);
  EXPECT_TRUE(moveDirCommands(db).empty());
  EXPECT_EQ(storeFlags(), 0);

  // A folder that already holds the partition's index cache (id 51): the
  // path is rewritten without moving data, the ICL updated with the
  // credentials, the password only on the tool's standard input.
  mm::test::answer(mm::effects::Family::MoveDir, "getcacheid", "ma21", 51);
  mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma21", 0);
  mm::log::Capture log;
  MoveRequest in;
  in.mode = 1;
  in.items = {{kMA21, 71, 61, "/ddb/q0/"}};
  const Reply reply = move(in);
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(placeOf(61), "/ddb/q0 21 21");
  EXPECT_EQ(moveDirCommands(db),
            (std::vector<std::string>{
                "-op getcacheid -dst /ddb/q0 -icid 51",
                "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61 -srcusr ddbuser -srcpwd ********"}));
  for (const std::string& call : mm::test::callTextsWithArguments(db))
    EXPECT_EQ(call.find("secret-pw"), std::string::npos) << call;
  EXPECT_FALSE(log.contains("secret-pw"));
}

// The target media agent's client is read also for a partition that stays
// on it: without its record the request is refused before anything runs.
TEST_F(DedupMove, TheTargetClientIsReadAlsoWhenTheMediaAgentStays) {
  db.exec("DELETE FROM APP_Client WHERE id = 21");
  const std::string unreadable = mm::log::locText(0x42000027, 0, {});
  mm::log::Capture log;
  MoveRequest same;
  same.items = {{kMA21, 71, 61, "/ddb/p0"}};
  const Reply reply = move(same);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.reason, unreadable);
  EXPECT_EQ(log.count(mm::log::Level::Error, unreadable + " by Client Id [21]."), 1);
  EXPECT_EQ(placeOf(61), "/ddb/p0 21 21");
  EXPECT_TRUE(moveDirCommands(db).empty());
}

TEST_F(DedupMove, NoIndexCacheAtTheDestination) {
  mm::test::answer(mm::effects::Family::MoveDir, "getcacheid", "ma21", kNoIndexCache);
  mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma21", 0);
  mm::test::answer(mm::effects::Family::MoveDir, "safecopy", "ma21", 0);
  MoveRequest noData;
  noData.mode = 0;
  noData.items = {{kMA21, 71, 61, "/ddb/q0"}};
  EXPECT_EQ(move(noData).code, 0);
  EXPECT_EQ(placeOf(61), "/ddb/p0 21 21");

  MoveRequest copy;
  copy.mode = 1;
  copy.diskPerformance = 7;
  copy.items = {{kMA21, 71, 61, "/ddb/q0"}};
  const Reply reply = move(copy);
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(placeOf(61), "/ddb/q0 21 21");
  const auto commands = moveDirCommands(db);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[2], "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61 -diskPerf 7");
  EXPECT_EQ(commands[3], "-op safecopy -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61");
  EXPECT_EQ(storeFlags(), 0) << "set for the copy, cleared once it succeeded";
}

TEST_F(DedupMove, AnotherIndexCacheAtTheDestinationIsRefused) {
  mm::test::answer(mm::effects::Family::MoveDir, "getcacheid", "ma21", 77);
  MoveRequest r;
  r.items = {{kMA21, 71, 61, "/ddb/q0"}};
  const Reply reply = move(r);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(placeOf(61), "/ddb/p0 21 21");
  EXPECT_EQ(events(), (std::vector<std::string>{"4100004c"}));
}

TEST_F(DedupMove, ToAnotherMediaAgent) {
  mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
  MoveRequest r;
  r.code = 9;
  r.items = {{kMA22, 71, 61, "/ddb/new/"}};
  const Reply reply = move(r);
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(placeOf(61), "/ddb/new/ 22 22") << "the path is written as the request gives it";
  EXPECT_EQ(moveDirCommands(db),
            (std::vector<std::string>{"-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61"}));
  EXPECT_EQ(callResults(db, "MoveDir").size(), 1u);
  EXPECT_EQ(storeFlags(), 0);
}

// The operating system of the target media agent, for the tool: a row
// gives its type; an id without a row is no failed read, and the move goes
// on with the type the look-up gives (none, 0); an inventory that cannot be
// read stops the move before anything changes.
TEST(DedupMoveCases, TheTargetsOperatingSystem) {
  const std::string notLookedUp = mm::log::locText(0x42000024, 0, {});
  const struct {
    const char* name;
    const char* prepare;
    long long code;
    std::vector<std::string> osOfCalls;
    std::string place;
  } cases[] = {
      {"a row: its type", "", 1, {"os=2"}, "/ddb/new 22 22"},
      {"an id without a row: the type the look-up gives", "UPDATE APP_Client SET simOperatingSystemId = 99 WHERE id = 22",
       1, {"os=0"}, "/ddb/new 22 22"},
      {"no operating system named: type 0", "UPDATE APP_Client SET simOperatingSystemId = 0 WHERE id = 22", 1,
       {"os=0"}, "/ddb/new 22 22"},
      {"an inventory that cannot be read stops the move", "DROP TABLE simOperatingSystem", 0, {}, "/ddb/p0 21 21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (*c.prepare != '\0') env.db.exec(c.prepare);
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
    MoveRequest r;
    r.items = {{kMA22, 71, 61, "/ddb/new"}};
    const Reply reply = env.move(r);
    EXPECT_EQ(reply.code, c.code) << reply.reason;
    if (c.code == 0) {
      EXPECT_EQ(reply.reason, notLookedUp);
    }
    std::vector<std::string> os;
    for (const auto& args : callArguments(env.db))
      if (args.size() > 1 && args[1] == "MoveDir") os.push_back(args[0].get<std::string>());
    EXPECT_EQ(os, c.osOfCalls);
    EXPECT_EQ(env.placeOf(61), c.place);
  }
}

TEST_F(DedupMove, AFailedIclUpdatePutsThePartitionBack) {
  // No answer configured: the tool does not run (-1).
  mm::log::Capture log;
  MoveRequest r;
  r.items = {{kMA22, 71, 61, "/ddb/new"}};
  const Reply reply = move(r);
  EXPECT_EQ(reply.code, 0);
  EXPECT_NE(reply.reason.find("ma22"), std::string::npos) << reply.reason;
  EXPECT_EQ(placeOf(61), "/ddb/p0 21 21");
  EXPECT_EQ(mm::db::asText(db.rows("SELECT Username FROM IdxAccessPath WHERE IdxAccessPathId = 61")[0][0]), "ddbuser");
  EXPECT_EQ(events(), (std::vector<std::string>{"4100004c"}));
  EXPECT_TRUE(log.contains("Execution of MoveDir to update the ICL failed"));
}

// A failed ICL update on the target media agent leaves the partition to the
// frame's put-back, which puts its path and both hosts back together; when a
// host cannot be written back (a trigger refuses it) in either of the
// put-back's turns, the partition stays whole at its new place, never
// half-way: a record says what stays and the reply names it beside the
// tool's failure, which the event reports.
TEST(DedupMoveCases, APutBackThatCannotBeMadeLeavesThePartitionWholeAndSaysSo) {
  const struct {
    const char* name;
    const char* trigger;
  } cases[] = {
      {"the partition's host",
       "CREATE TRIGGER keepPartitionHost BEFORE UPDATE OF ClientId ON IdxSIDBSubStore "
       "WHEN OLD.ClientId = 22 AND NEW.ClientId = 21 BEGIN SELECT RAISE(ABORT, 'partition host kept'); END"},
      {"the access path's host",
       "CREATE TRIGGER keepPathHost BEFORE UPDATE OF ClientId ON IdxAccessPath "
       "WHEN OLD.ClientId = 22 AND NEW.ClientId = 21 BEGIN SELECT RAISE(ABORT, 'path host kept'); END"},
  };
  const std::string stays = "the access path of partition [71] stays at [/ddb/new] on MediaAgent [ma22]";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.db.exec(c.trigger);
    // No answer configured: the ICL update does not run (-1).
    MoveRequest r;
    r.items = {{kMA22, 71, 61, "/ddb/new"}};
    const Reply reply = env.move(r);
    EXPECT_EQ(reply.code, 0);
    const std::string failure = mm::log::locText(0x2300077c, 0, {mm::log::toArgument(std::string("ma22"))});
    EXPECT_EQ(reply.reason, failure + " Could not be put back, and stays: " + stays + ".");
    EXPECT_EQ(env.placeOf(61), "/ddb/new 22 22") << "the path and both hosts stay together";
    EXPECT_EQ(mm::test::auditTexts(env.db),
              std::vector<std::string>{"5400023b 115/31 55000748[the access path of partition [71],stays at [/ddb/new] "
                                       "on MediaAgent [ma22]]"});
    const auto rows = env.db.rows("SELECT printf('%x', messageId), mediaAgentId, arguments FROM Events ORDER BY id",
                                  {}, mm::db::DbFile::Platform);
    std::vector<std::string> events;
    for (const auto& row : rows)
      events.push_back(mm::db::asText(row[0]) + " " + mm::db::asText(row[1]) + " " + mm::db::asText(row[2]));
    EXPECT_EQ(events, (std::vector<std::string>{"4100004c 21 " + std::string(R"([{"kind":11,"value":"/ddb/new"},)") +
                                                R"({"kind":11,"value":")" + failure + R"("}])"}));
  }
}

// The move writes the access path's new path with its user name and
// password null; a put-back, after a failed ICL update or a failed copy,
// restores the earlier path with the user name and sealed password it had.
// An access path without credentials (null in the row) keeps them null
// through the move and its put-back: the row ends as it stood.
TEST(DedupMoveCases, TheCredentialsAreNullOnTheNewPathAndPutBackWithTheOldOne) {
  using mm::effects::Family;
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> answers;  // (operation, result) of the tool on ma22
    long long mode;
    bool nullCredentials;  // the access path holds none before the move
    const char* place;
    const char* credentials;  // user name/password, quoted as SQL
  } cases[] = {
      {"moved to another media agent", {{"updateicl", 0}}, 2, false, "/ddb/new 22 22", "''/''"},
      {"moved and copied", {{"updateicl", 0}, {"copydirma", 0}}, 1, false, "/ddb/new 22 22", "''/''"},
      {"put back after a failed copy", {{"updateicl", 0}, {"copydirma", 0x23000999}}, 1, false, "/ddb/p0 21 21",
       "'ddbuser'/'secret-pw'"},
      {"put back after a failed ICL update", {{"updateicl", 0x23000999}}, 2, false, "/ddb/p0 21 21",
       "'ddbuser'/'secret-pw'"},
      {"none before, moved", {{"updateicl", 0}}, 2, true, "/ddb/new 22 22", "NULL/NULL"},
      {"none before, put back after a failed copy", {{"updateicl", 0}, {"copydirma", 0x23000999}}, 1, true,
       "/ddb/p0 21 21", "NULL/NULL"},
      {"none before, put back after a failed ICL update", {{"updateicl", 0x23000999}}, 2, true, "/ddb/p0 21 21",
       "NULL/NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (c.nullCredentials)
      env.db.exec("UPDATE IdxAccessPath SET Username = NULL, Password = NULL WHERE IdxAccessPathId = 61");
    for (const auto& [operation, result] : c.answers) {
      // The copy runs on the source media agent, the ICL update on the target.
      mm::test::answer(Family::MoveDir, operation, std::string(operation) == "copydirma" ? "ma21" : "ma22", result);
    }
    MoveRequest r;
    r.mode = c.mode;
    r.items = {{kMA22, 71, 61, "/ddb/new"}};
    env.move(r);
    EXPECT_EQ(env.placeOf(61), c.place);
    EXPECT_EQ(mm::db::asText(env.db.rows("SELECT quote(Username) || '/' || quote(Password) FROM IdxAccessPath "
                                         "WHERE IdxAccessPathId = 61")[0][0]),
              c.credentials);
  }
}

// A worker whose copy failed puts back only the path the move wrote: a path
// another writer stored at the copy's call stays, and the worker's event
// names the path the access path holds after the put-back.
TEST(DedupMoveCases, AWorkersPutBackEventNamesThePathTheAccessPathHolds) {
  using mm::effects::Family;
  const struct {
    const char* name;
    std::vector<std::string> atCopy;  // another writer's, at the copy's call
    const char* place;
    const char* path;  // the worker's event's argument
  } cases[] = {
      {"put back", {}, "/ddb/p0 21 21", "/ddb/p0"},
      {"another writer's path stays",
       {"UPDATE IdxAccessPath SET Path = '/ddb/elsewhere' WHERE IdxAccessPathId = 61"}, "/ddb/elsewhere 21 21",
       "/ddb/elsewhere"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    mm::test::answer(Family::MoveDir, "updateicl", "ma22", 0);
    mm::test::answer(Family::MoveDir, "copydirma", "ma21", 0x23000999);
    const MoveRequest r = copyingMoveTo22();
    {
      std::optional<mm::test::WriterAtCall> writer;
      if (!c.atCopy.empty()) writer.emplace(2, c.atCopy);
      env.move(r);
      if (writer) EXPECT_TRUE(writer->committed());
    }
    EXPECT_EQ(env.placeOf(61), c.place);
    const auto rows = env.db.rows(
        "SELECT arguments FROM Events WHERE mediaAgentId = 21 AND json_array_length(arguments) = 1 ORDER BY id", {},
        mm::db::DbFile::Platform);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(mm::db::asText(rows[0][0]), std::string(R"([{"kind":11,"value":")") + c.path + R"("}])");
  }
}

// The copy workers' calls are recorded with the requesting user, as the
// request's own calls are: a worker runs with the user of the thread that
// handed it its partition.
TEST(DedupMoveCases, TheCopyWorkersCallsNameTheRequestingUser) {
  using mm::effects::Family;
  Env env;
  mm::test::answer(Family::MoveDir, "updateicl", "ma22", 0);
  mm::test::answer(Family::MoveDir, "copydirma", "ma21", 0);
  const MoveRequest r = copyingMoveTo22();
  env.move(r);
  EXPECT_EQ(env.placeOf(61), "/ddb/new 22 22") << "moved and copied";
  std::vector<std::string> calls;
  for (const auto& row : env.db.rows("SELECT operation || ' ' || userName FROM PlatformRequests WHERE family = "
                                     "'MoveDir' ORDER BY id",
                                     {}, mm::db::DbFile::Platform))
    calls.push_back(mm::db::asText(row[0]));
  EXPECT_EQ(calls, (std::vector<std::string>{"updateicl operator", "copydirma operator"}));
}

// The request waits for its copy workers holding no write turn; the data
// layer's alarm of a wait holding the turn fires only for a wait that is
// real: a served move (after its last wait it stores the store's flags), a
// move without copies and a move whose copy failed log none.
TEST(DedupMoveCases, NoAlarmOfAWaitThatIsNotReal) {
  using mm::effects::Family;
  const struct {
    const char* name;
    std::vector<std::pair<const char*, int>> answers;  // (operation, result) of the tool
    long long mode;
    long long code;
  } cases[] = {
      {"served without a copy", {{"updateicl", 0}}, 2, 1},
      {"served with a copy", {{"updateicl", 0}, {"copydirma", 0}}, 1, 1},
      {"a copy that failed", {{"updateicl", 0}, {"copydirma", 0x23000999}}, 1, 0},
      {"an ICL update that failed, no copy handed", {{"updateicl", 0x23000999}}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    for (const auto& [operation, result] : c.answers)
      mm::test::answer(Family::MoveDir, operation, std::string(operation) == "copydirma" ? "ma21" : "ma22", result);
    mm::log::Capture log;
    MoveRequest r;
    r.mode = c.mode;
    r.items = {{kMA22, 71, 61, "/ddb/new"}};
    EXPECT_EQ(env.move(r).code, c.code);
    EXPECT_EQ(log.count(mm::log::Level::Error, "mm::db::OwnWorkersAwaited"), 0);
  }
}

TEST_F(DedupMove, CopiesRunOnWorkersAndAFailedOnePutsItsPartitionBack) {
  // The operator manages ma23 too: a partition is moved off it.
  namespace sec = mm::security;
  db.insert("SecEntityRights", {{"PrincipalType", sec::kPrincipalUser}, {"PrincipalId", kOperator},
                                {"RightId", sec::kRightManage}, {"EntityCode", sec::kEntityMediaAgent},
                                {"EntityId", kMA23}, {"DomainId", int64_t{sec::kLocalDomionId}}});
  addPartition(72, 62, kMA23, "/ddb/p2");
  addPartition(73, 63, kMA21, "/ddb/p3");
  mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
  mm::test::answer(mm::effects::Family::MoveDir, "copydirma", "ma21", 0);
  mm::test::answer(mm::effects::Family::MoveDir, "copydirma", "ma23", 0x23000999);
  MoveRequest r;
  r.mode = 1;
  r.items = {{kMA22, 71, 61, "/ddb/n1"}, {kMA22, 72, 62, "/ddb/n2"}, {kMA22, 73, 63, "/ddb/n3"}};
  const Reply reply = move(r);
  EXPECT_EQ(reply.code, 0);
  EXPECT_NE(reply.reason.find("ma23"), std::string::npos) << reply.reason;
  EXPECT_EQ(placeOf(61), "/ddb/n1 22 22");
  EXPECT_EQ(placeOf(62), "/ddb/p2 23 23");
  EXPECT_EQ(placeOf(63), "/ddb/n3 22 22");
  EXPECT_EQ(storeFlags(), kStoreCopying) << "a copy failed: the store stays marked";
  const auto commands = moveDirCommands(db);
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.rfind("-op copydirma -clid", 0) == 0; }),
            3);
}

// While TEST's watch is set, the outside call OPERATION runs ACT first.
class AtCall {
 public:
  AtCall(std::string operation, std::function<void()> act) {
    mm::effects::watchCallsForTest([operation = std::move(operation), act = std::move(act)](
                                       const mm::effects::Origin& origin) {
      if (origin.operation == operation) act();
    });
  }
  ~AtCall() { mm::effects::watchCallsForTest(nullptr); }
  AtCall(const AtCall&) = delete;
  AtCall& operator=(const AtCall&) = delete;
};

// Commits SQL on the main file of DB through a connection of its own, as
// another writer would while the request waits for a call.
void commitAsAnotherWriter(const mm::test::TestDb& db, const std::string& sql) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.path().c_str(), &other), SQLITE_OK);
  sqlite3_busy_timeout(other, 5000);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(other);
}

// A copy that fails (answered with a failure, or its call throws) puts its
// partition back and fails the request; the store's copy flag stays set,
// its other flags kept, and the reply says so when the request set it.
TEST(DedupMoveCases, AFailedCopyLeavesTheStoreMarkedAsCopying) {
  const struct {
    const char* name;
    bool throws;
    long long flagsBefore;
  } cases[] = {
      {"copy answered with a failure", false, 0},
      {"copy call throws", true, 0},
      {"other flags stay", false, 0x2000},
      {"a flag set before the request stays", false, kStoreCopying},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.db.exec("UPDATE IdxSIDBStore SET flags = ?1", {int64_t{c.flagsBefore}});
    mm::test::answer(mm::effects::Family::MoveDir, "getcacheid", "ma21", kNoIndexCache);
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma21", 0);
    mm::test::answer(mm::effects::Family::MoveDir, "safecopy", "ma21", c.throws ? 0 : 0x23000999);
    const AtCall thrower("safecopy", [&] {
      if (c.throws) throw std::runtime_error("the tool's connection broke");
    });
    MoveRequest r;
    r.mode = 1;
    r.items = {{kMA21, 71, 61, "/ddb/q0"}};
    const Reply reply = env.move(r);
    EXPECT_EQ(reply.code, 0) << "a copy that did not run never answers success";
    const mm::log::EventArguments agent{mm::log::toArgument(std::string("ma21"))};
    const std::string markStays =
        (c.flagsBefore & kStoreCopying) != 0
            ? ""
            : " Deduplication store [31] stays marked as copying its partitions: a later move of its access paths "
              "that ends well clears the mark.";
    EXPECT_EQ(reply.reason, mm::log::locText(0x2300077c, 0, agent) + markStays +
                                " Put back: the access path of partition [71] back at [/ddb/p0].")
        << "the worker put its partition back";
    EXPECT_EQ(env.placeOf(61), "/ddb/p0 21 21");
    EXPECT_EQ(env.storeFlags(), c.flagsBefore | kStoreCopying);
  }
}

// Once a copy was handed to a worker, the store's copy flag stays set by
// any early end of the request, also when that copy succeeded: a later
// partition refused after the tool calls, or a partition whose ICL update
// fails; the reply says so.  A later move of the store that ends well clears
// it; a failed move that handed no copy leaves it as it was.
TEST(DedupMoveCases, AnEarlyEndOnceACopyWasHandedLeavesTheFlagSet) {
  const struct {
    const char* name;
    Item second;  // the partition after the one copied
  } cases[] = {
      {"a partition refused after the copy was handed (another partition's access path)", {kMA21, 72, 63, "/ddb/q2"}},
      {"a partition whose ICL update fails after the copy was handed", {kMA21, 72, 62, "/ddb/q2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.addPartition(72, 62, kMA21, "/ddb/p2");
    mm::test::answer(mm::effects::Family::MoveDir, "getcacheid", "ma21", kNoIndexCache);
    mm::test::answer(mm::effects::Family::MoveDir, "safecopy", "ma21", 0);
    // The first partition's ICL update succeeds, the second's (when it runs)
    // fails: the answer is switched once the first was recorded.
    mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma21", 0);
    env.db.exec("CREATE TRIGGER secondIclFails AFTER INSERT ON PlatformRequests WHEN NEW.operation = 'updateicl' "
                "BEGIN UPDATE PlatformAnswers SET code = 0x23000999 WHERE operation = 'updateicl'; END",
                {}, mm::db::DbFile::Platform);
    MoveRequest r;
    r.mode = 1;
    r.items = {{kMA21, 71, 61, "/ddb/q0"}, c.second};
    const Reply failed = env.move(r);
    EXPECT_EQ(failed.code, 0);
    EXPECT_NE(failed.reason.find("Deduplication store [31] stays marked as copying its partitions"), std::string::npos)
        << failed.reason;
    EXPECT_EQ(env.placeOf(61), "/ddb/q0 21 21") << "copied";
    EXPECT_EQ(env.placeOf(62), "/ddb/p2 21 21") << "untouched or put back";
    EXPECT_EQ(env.storeFlags(), kStoreCopying);

    // A later move that ends well (its partition already in place) clears it.
    MoveRequest again;
    again.items = {{kMA21, 71, 61, "/ddb/q0"}};
    EXPECT_EQ(env.move(again).code, 1);
    EXPECT_EQ(env.storeFlags(), 0);
  }
  // A failed move that handed no copy does not mark the store.
  Env env;
  MoveRequest r;
  r.items = {{kMA22, 71, 61, "/ddb/new"}};  // the ICL update does not run
  const Reply failed = env.move(r);
  EXPECT_EQ(failed.code, 0);
  EXPECT_EQ(failed.reason.find("stays marked as copying"), std::string::npos) << failed.reason;
  EXPECT_EQ(env.storeFlags(), 0);
}

// A second writer commits at one of the move's tool calls: the move reads
// the access path again after the index cache look-up, and its put-back
// after a failed copy or ICL update restores only what it wrote, so the
// writer's path, credentials and host stay.
TEST(DedupMoveCases, APutBackKeepsWhatAnotherWriterCommittedAtACall) {
  const struct {
    const char* name;
    long long agent;
    std::vector<std::pair<const char*, int>> answers;  // (operation, result) of the tool
    const char* call;
    const char* write;
    const char* left;  // path, user name, access path host and partition host
    long long flags;   // the store's, afterwards: set once a copy was handed
  } cases[] = {
      {"path moved at the look-up",
       kMA21,
       {{"getcacheid", kNoIndexCache}, {"updateicl", 0}, {"safecopy", 0x23000999}},
       "getcacheid",
       "UPDATE IdxAccessPath SET Path = '/ddb/theirs' WHERE IdxAccessPathId = 61",
       "/ddb/theirs ddbuser 21 21",
       kStoreCopying},
      // The writer's path was written with the credentials the move had
      // nulled: the put-back leaves both.
      {"path moved at the copy",
       kMA21,
       {{"getcacheid", kNoIndexCache}, {"updateicl", 0}, {"safecopy", 0x23000999}},
       "safecopy",
       "UPDATE IdxAccessPath SET Path = '/ddb/theirs' WHERE IdxAccessPathId = 61",
       "/ddb/theirs  21 21",
       kStoreCopying},
      {"credentials changed at the ICL update",
       kMA21,
       {{"getcacheid", kNoIndexCache}, {"updateicl", 0x23000999}},
       "updateicl",
       "UPDATE IdxAccessPath SET Username = 'theirs' WHERE IdxAccessPathId = 61",
       "/ddb/p0 theirs 21 21",
       0},
      {"access path host moved at the copy to another media agent",
       kMA22,
       {{"updateicl", 0}, {"copydirma", 0x23000999}},
       "copydirma",
       "UPDATE IdxAccessPath SET ClientId = 23 WHERE IdxAccessPathId = 61",
       "/ddb/p0 ddbuser 23 21",
       kStoreCopying},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    for (const auto& [operation, result] : c.answers)
      mm::test::answer(mm::effects::Family::MoveDir, operation, std::string(operation) == "updateicl" ? "" : "ma21",
                       result);
    const AtCall writer(c.call, [&] { commitAsAnotherWriter(env.db, c.write); });
    MoveRequest r;
    r.mode = 1;
    r.items = {{c.agent, 71, 61, "/ddb/q0"}};
    EXPECT_EQ(env.move(r).code, 0);
    const auto rows = env.db.rows(
        "SELECT a.Path || ' ' || a.Username || ' ' || a.ClientId || ' ' || s.ClientId FROM IdxAccessPath a "
        "JOIN IdxSIDBSubStore s ON s.IdxAccessPathId = a.IdxAccessPathId WHERE a.IdxAccessPathId = 61");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(mm::db::asText(rows[0][0]), c.left);
    EXPECT_EQ(env.storeFlags(), c.flags);
  }
}

// A copying move whose hand-over of a partition fails after its ICL update
// told the media agent (the store's copy flag cannot be written), or is
// stopped there (a right taken away at it; another process holding the
// database past the busy time-out from the ICL update on, whether the tool
// ran or not): the frame puts the partition back at its earlier path and
// hosts, with the put-back's record, and the reply names it, beside the
// stop's reason; where the put-back itself cannot be made (the database
// still busy at both of its turns), a record and the reply name the path
// that stays.  No copy is made.
TEST(DedupMoveCases, AFailedOrStoppedHandOverPutsThePartitionBack) {
  const std::string back = "the access path of partition [71] back at [/ddb/p0] on MediaAgent [ma21]";
  const std::string stays = "the access path of partition [71] stays at [/ddb/new] on MediaAgent [ma22]";
  const std::string busy = mm::log::locText(0x230007a5, 0, {});
  const std::string putBackRecord = "5400023a 115/31 55000747[the access path of partition [71],back at [/ddb/p0] on "
                                    "MediaAgent [ma21]]";
  const std::string staysRecord = "5400023b 115/31 55000748[the access path of partition [71],stays at [/ddb/new] on "
                                  "MediaAgent [ma22]]";
  const struct {
    const char* name;
    const char* fixture;  // SQL run on the main file first
    bool iclAnswered;     // else the tool does not run
    bool lock;            // another process holds the write lock from the ICL update on
    const char* revoke;   // another writer's change at the ICL update
    const char* place;
    std::string replyStart;
    std::string replyEnd;
    std::vector<std::string> audits;
  } cases[] = {
      {"the store's copy flag cannot be written",
       "CREATE TRIGGER refuse_flags BEFORE UPDATE OF flags ON IdxSIDBStore BEGIN SELECT RAISE(ABORT,'flags refused'); "
       "END",
       true, false, nullptr, "/ddb/p0 21 21", "", "flags refused. Put back: " + back + ".", {putBackRecord}},
      {"the database busy from the ICL update on, past both turns of the put-back", "", true, true, nullptr,
       "/ddb/new 22 22", mm::log::locText(0x230007a0, 0, {mm::log::toArgument(busy)}),
       " Could not be put back, and stays: " + stays + ".", {staysRecord}},
      {"the tool not run, the database busy from its call on, past both turns of the put-back", "", false, true,
       nullptr, "/ddb/new 22 22", mm::log::locText(0x230007a0, 0, {mm::log::toArgument(busy)}),
       " Could not be put back, and stays: " + stays + ".", {staysRecord}},
      {"the right on the copy taken away at the ICL update", "", true, false,
       "DELETE FROM SecEntityRights WHERE PrincipalId = 5 AND RightId = 226", "/ddb/p0 21 21",
       "The request was stopped: ", "except what was put back (" + back + "); nothing after it was done.",
       {putBackRecord}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (*c.fixture) env.db.exec(c.fixture);
    ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
    ASSERT_EQ(mm::db::openDatabase(env.db.path()), 0);
    if (c.iclAnswered) mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
    mm::test::answer(mm::effects::Family::MoveDir, "copydirma", "ma21", 0);
    Reply reply;
    {
      std::optional<mm::test::WriteLockAtCall> lock;
      std::optional<AtCall> writer;
      if (c.lock) lock.emplace(env.db.path(), "updateicl");
      if (c.revoke) writer.emplace("updateicl", [&] { commitAsAnotherWriter(env.db, c.revoke); });
      const MoveRequest r = copyingMoveTo22();
      reply = env.move(r);
    }
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason.rfind(c.replyStart, 0), 0u) << reply.reason;
    EXPECT_TRUE(reply.reason.ends_with(c.replyEnd)) << reply.reason;
    EXPECT_EQ(env.placeOf(61), c.place);
    EXPECT_EQ(mm::test::auditTexts(env.db), c.audits);
    const auto commands = moveDirCommands(env.db);
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& command) { return command.rfind("-op copydirma", 0) == 0; }),
              0)
        << "no copy was made";
  }
}

TEST_F(DedupMove, AMediaAgentRecordWithoutPartitionsEndsTheRequest) {
  mm::test::answer(mm::effects::Family::MoveDir, "updateicl", "ma22", 0);
  MoveRequest r;
  r.items = {{kMA22, 71, 61, "/ddb/new"}};
  r.agentWithoutPartitions = true;
  const Reply reply = move(r);
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.reason, "Internal Error. Incorrect parameter passed to the SIDB engine.");
  EXPECT_EQ(placeOf(61), "/ddb/new 22 22") << "the partition handled before keeps its new place";
}

}  // namespace
