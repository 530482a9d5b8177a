// The deduplication configuration requests that call out before a later
// write, while another writer commits at one of their tool calls: the
// access path move of a store with two partitions (its first partition's
// ICL update lets others in before the second partition is moved), to
// another media agent or to other folders on its own, and the store add
// (its folder label look-up lets others in before the store is configured).
// A right of the user taken away there stops the request at that point:
// nothing after it changes, no later tool call that acts is made, no event
// tells of a tool that was not run, and the reply says so; what the request
// kept before the point stays (the first partition's move) or is put back
// by the frame (the store the add's label look-up kept, removed with the
// put-back's record, which the reply names).  Without the other writer both
// are served.
//
// The copying move hands each partition's copy to a worker: a right taken
// away before a hand-over stops the request there, so the copy is not
// handed (no copy tool runs for it) and the partition moved without its data
// is put back by the frame, which the reply names; a copy handed before
// stays made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DedupConfigFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

const std::string kNoPolicyRight = "DELETE FROM SecEntityRights WHERE PrincipalId = 5 AND EntityCode = 2050";
const std::string kNoMediaAgentRight = "DELETE FROM SecEntityRights WHERE PrincipalId = 5 AND EntityCode = 2048";

std::string stopped(const std::string& why) { return mm::request::locText(0x230007a0, 0, why); }
// The same for a request whose put-backs took back PUTBACK.
std::string stoppedPutBack(const std::string& why, const std::string& putBack) {
  return mm::request::locText(0x230007e2, 0, why, putBack);
}

// A request of the table: the move of both partitions of store 31 to
// media agent 22, their move to other folders on media agent 21 (InPlace),
// or a store add for copy 12 on media agent 21.
enum class Kind { Move, InPlace, Add };

struct Case {
  const char* name;
  Kind kind;
  std::vector<std::string> writer;  // committed at the first ICL update or label look-up (none: no other writer)
  long long code;                   // the reply's error record code (1: served)
  std::string reason;
  std::vector<std::string> tools;   // the MoveDir commands made, in order
  std::string left;                 // what the request left (left())
  std::vector<std::string> audits = {};  // the records written
  int user = kOperator;
  std::vector<std::string> before = {};  // committed before the request
};
MM_PRINTS_CASE_NAME(Case)

// The media agent rule on, and the viewer's right to manage media agent 22
// (where the move puts the partitions).
std::vector<std::string> ruleOnForViewer() {
  return {"UPDATE MMConfigs SET value = 1 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'",
          "INSERT INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId) "
          "VALUES (1, 6, 10, 2048, 22, 2)"};
}

const std::string kNoPolicyRightText = "User [5] does not have the required right on entity [10].";

std::vector<Case> cases() {
  const std::string noAgent = stopped("User [5] does not have the right to manage MediaAgent [22].");
  const std::string noPolicy = stopped("User [5] does not have the required right on entity [10].");
  const std::string firstIcl = "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61";
  return {
      {"move of two partitions, no other writer: both moved", Kind::Move, {}, 1, "",
       {firstIcl, "-op updateicl -ict 2 -src /ddb/p1 -srcapid 62 -apathid 62"}, "61:/ddb/q0 22 22|62:/ddb/q1 22 22"},
      {"move, the media agent right taken at the first ICL update: the second partition stays", Kind::Move,
       {kNoMediaAgentRight}, 0, noAgent, {firstIcl}, "61:/ddb/q0 22 22|62:/ddb/p1 21 21"},
      {"move, the policy right taken at the first ICL update: the second partition stays", Kind::Move,
       {kNoPolicyRight}, 0, noPolicy, {firstIcl}, "61:/ddb/q0 22 22|62:/ddb/p1 21 21"},
      // The right on the store was found through its copy: asked again on
      // the copy the store is a store of when the request takes the turn
      // back, whoever moved it.
      {"move, the store moved to the copy of a policy the user may not change: the second partition stays",
       Kind::Move, {"UPDATE archCopySIDBStore SET CopyId = 41 WHERE SIDBStoreId = 31"}, 0,
       stopped("User [5] does not have the required right on entity [41]."), {firstIcl},
       "61:/ddb/q0 22 22|62:/ddb/p1 21 21"},
      {"move, the store moved to another copy of the same policy: both moved", Kind::Move,
       {"UPDATE archCopySIDBStore SET CopyId = 12 WHERE SIDBStoreId = 31"}, 1, "",
       {firstIcl, "-op updateicl -ict 2 -src /ddb/p1 -srcapid 62 -apathid 62"}, "61:/ddb/q0 22 22|62:/ddb/q1 22 22"},
      {"move, the store's copy link removed: the request fails there", Kind::Move,
       {"DELETE FROM archCopySIDBStore WHERE SIDBStoreId = 31"}, 0,
       "Entity [31] was removed by another request meanwhile: nothing more was done.", {firstIcl},
       "61:/ddb/q0 22 22|62:/ddb/p1 21 21"},
      // The viewer's right on the copy is the media agent rule's: he
      // manages media agent 21, on a data path of the copy's policy.
      {"move through the media agent rule, nothing it rests on changed: both moved", Kind::Move,
       {"UPDATE archGroup SET name = name WHERE id = 40"}, 1, "",
       {firstIcl, "-op updateicl -ict 2 -src /ddb/p1 -srcapid 62 -apathid 62"}, "61:/ddb/q0 22 22|62:/ddb/q1 22 22",
       {}, kViewer, ruleOnForViewer()},
      {"move through the media agent rule, the media agent's data path removed: the second partition stays",
       Kind::Move, {"DELETE FROM MMDataPath WHERE HostClientId = 21"}, 0,
       stopped("User [6] does not have the required right on entity [11]."), {firstIcl},
       "61:/ddb/q0 22 22|62:/ddb/p1 21 21", {}, kViewer, ruleOnForViewer()},
      {"move through the media agent rule, the switch turned off: the second partition stays", Kind::Move,
       {"UPDATE MMConfigs SET value = 0 WHERE name = 'MMS2_CONFIG_CHECK_USER_MA_RIGHT'"}, 0,
       stopped("User [6] does not have the required right on entity [11]."), {firstIcl},
       "61:/ddb/q0 22 22|62:/ddb/p1 21 21", {}, kViewer, ruleOnForViewer()},
      {"store add, no other writer: configured and labelled", Kind::Add, {}, 1, "",
       {"-op getcacheid -dst /ddb/new", "-op overwriteicl -ict 2 -srcapid 63 -apathid 63"}, "/ddb/new"},
      {"move in place, no other writer: both moved", Kind::InPlace, {}, 1, "",
       {"-op getcacheid -dst /ddb/q0 -icid 51", "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61",
        "-op getcacheid -dst /ddb/q1 -icid 51", "-op updateicl -ict 2 -src /ddb/p1 -srcapid 62 -apathid 62"},
       "61:/ddb/q0 21 21|62:/ddb/q1 21 21"},
      {"move in place, the media agent right taken at the first ICL update: no label look-up for the second",
       Kind::InPlace, {kNoMediaAgentRight}, 0, stopped("User [5] does not have the right to manage MediaAgent [21]."),
       {"-op getcacheid -dst /ddb/q0 -icid 51", "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61"},
       "61:/ddb/q0 21 21|62:/ddb/p1 21 21"},
      {"store add, both rights taken at the label look-up: nothing of the add stays, and the reply says so",
       Kind::Add, {kNoPolicyRight, kNoMediaAgentRight}, 0,
       stoppedPutBack(kNoPolicyRightText, "the new deduplication store [33] removed"), {"-op getcacheid -dst /ddb/new"},
       "none", {"5400023a 115/33 55000747[the new deduplication store [33],removed]"}},
  };
}

// Store 31 with a second partition, the tools answering.
class DedupTwoPartitions : public ::testing::Test {
 protected:
  DedupTwoPartitions() {
    addDedupRows(db);
    answerTheTools();
    // A second partition of store 31 on media agent 21.
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 62}, {"IdxCacheId", 51}, {"ClientId", kMA21},
                                {"Path", std::string("/ddb/p1")}, {"Enabled", 1}, {"SoftState", 1}});
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore}, {"SubStoreId", 72}, {"domionId", 2}, {"IdxCacheId", 51},
                                  {"IdxAccessPathId", 62}, {"ClientId", kMA21}, {"FirstBackupTime", 1000}});
  }

  // The move of both partitions to TARGET, copying their data in MODE 1.
  std::string moveText(int target = kMA22, int mode = 2) {
    EVGui::ParallelDedupConfigReq r;
    r.setInt(2, 2);
    r.setInt(3, kDefaultCopy);
    r.setInt(5, 4);
    r.setInt(6, mode);
    r.object(8)->setInt(1, kStore);
    r.object(8)->setInt(10, 2);
    EVGui::SIDBMAInfo agent;
    agent.object(1)->setInt(1, target);
    for (const auto& [partition, path, folder] : {std::tuple{71, 61, "/ddb/q0"}, std::tuple{72, 62, "/ddb/q1"}}) {
      EVGui::SubStoreInfo item;
      item.setInt(1, partition);
      item.object(2)->setInt(1, path);
      item.object(2)->setText(8, folder);
      agent.list(6)->append(item);
    }
    r.object(9)->list(2)->append(agent);
    std::string out;
    EXPECT_EQ(r.serialize(out), 0);
    return out;
  }

  // The move: "path host partitionHost" of access paths 61 and 62; the
  // add: the new store's partitions' folders with the copy's link and
  // records, or "none" when no store stays for copy 12.
  std::string left(Kind kind) {
    std::string out;
    if (kind != Kind::Add) {
      for (const char* id : {"61", "62"}) {
        const auto rows = db.rows(
            std::string("SELECT a.Path || ' ' || a.ClientId || ' ' || s.ClientId FROM IdxAccessPath a JOIN "
                        "IdxSIDBSubStore s ON s.IdxAccessPathId = a.IdxAccessPathId WHERE a.IdxAccessPathId = ") +
            id);
        out += (out.empty() ? "" : "|") + std::string(id) + ":" + (rows.empty() ? "" : mm::db::asText(rows[0][0]));
      }
      return out;
    }
    const auto stores = db.rows("SELECT SIDBStoreId FROM archCopySIDBStore WHERE CopyId = 12");
    if (stores.empty()) {
      return db.committedCount("IdxAccessPath", "Path = '/ddb/new'") == 0 ? "none" : "a folder without its store";
    }
    for (const auto& row : db.rows("SELECT a.Path FROM IdxSIDBSubStore s JOIN IdxAccessPath a ON a.IdxAccessPathId "
                                   "= s.IdxAccessPathId WHERE s.SIDBStoreId = ?1",
                                   {stores[0][0]}))
      out += (out.empty() ? "" : "|") + mm::db::asText(row[0]);
    return out;
  }

  TestDb db;
  EvMediaMgr mgr;
};

class DedupSecondWriter : public DedupTwoPartitions, public ::testing::WithParamInterface<Case> {};

TEST_P(DedupSecondWriter, StopsWhereARightWasTakenAway) {
  const Case& c = GetParam();
  for (const std::string& sql : c.before) db.exec(sql);
  Reply reply;
  {
    // At the first ICL update, or the first label look-up of a store add; the
    // move in place looks at its first destination's label before.
    const int point = c.kind == Kind::InPlace ? 2 : 1;
    mm::test::WriterAtCall writer(c.writer.empty() ? 0 : point, c.writer);
    const std::string text = c.kind == Kind::Add ? storeAdd().text() : moveText(c.kind == Kind::Move ? kMA22 : kMA21);
    reply = run(mgr, text, c.user);
    EXPECT_EQ(writer.committed(), !c.writer.empty());
  }
  EXPECT_EQ(reply.code, c.code) << reply.reason;
  EXPECT_EQ(reply.reason, c.reason);
  EXPECT_EQ(reply.failureMarked, c.code != 1);
  EXPECT_EQ(moveDirCommands(db, true), c.tools);
  EXPECT_EQ(left(c.kind), c.left);
  EXPECT_EQ(mm::test::auditTexts(db), c.audits);
  // A right taken away meanwhile is no access refused: no refusal alert;
  // and a tool the stop kept from running raises no event that it failed.
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(db.count("Events", "message LIKE '%could not be run%'", {}, mm::db::DbFile::Platform), 0);
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, DedupSecondWriter, testing::ValuesIn(cases()), mm::test::CaseName());

// The partition add and the store update act on the store where it lies:
// the store's copy is handed to the frame, so that another writer relinking
// the store to another storage policy's copy while a call of the request
// lets it in (the partition add's folder label look-up, the update's first
// engine call) has the right asked there.  Refused there, the request stops:
// no label is written, no engine is told, and what the request kept before
// stays or is undone by its failure handling, as the reply says.  Relinked
// to a copy the user may change as well, it is served.
enum class StoreKind { PartitionAdd, Update };

struct StoreCase {
  const char* name;
  StoreKind kind;
  std::string writer;  // committed at the label look-up or the first engine call
  long long code;      // the reply's error record code (1: served)
  std::string reason;
  std::vector<std::string> calls;  // the DedupEngine and MoveDir calls made ("operation target")
  std::string partitions;          // the paths of store 31's partitions at the end
};
MM_PRINTS_CASE_NAME(StoreCase)

std::vector<StoreCase> storeCases() {
  const std::string toOtherPolicy = "UPDATE archCopySIDBStore SET CopyId = 41 WHERE SIDBStoreId = 31";
  const std::string toSamePolicy = "UPDATE archCopySIDBStore SET CopyId = 12 WHERE SIDBStoreId = 31";
  const std::string refusedThere = "User [5] does not have the required right on entity [41].";
  const std::vector<std::string> engine = {"InitializeByEngineId 31", "ConnectByEngineId 31",
                                           "ControlPruningAndDVStat 31"};
  return {
      {"partition add, relinked to another policy's copy at the label look-up: no label written",
       StoreKind::PartitionAdd, toOtherPolicy, 0,
       stoppedPutBack(refusedThere, "the new partitions of deduplication store [31] ([72]) removed"),
       {"StopByEngineId 31", "getcacheid ma21"}, "/ddb/p0"},
      {"partition add, relinked to another copy of the same policy: labelled", StoreKind::PartitionAdd, toSamePolicy,
       1, "", {"StopByEngineId 31", "getcacheid ma21", "overwriteicl ma21"}, "/ddb/p0|/ddb/p1"},
      {"store update, relinked to another policy's copy at the engine's initialization: the engine not told",
       StoreKind::Update, toOtherPolicy, 0, stopped(refusedThere), {engine[0]}, "/ddb/p0"},
      {"store update, relinked to another copy of the same policy: the engine told", StoreKind::Update, toSamePolicy,
       1, "", engine, "/ddb/p0"},
  };
}

class DedupStoreRelinked : public ::testing::TestWithParam<StoreCase> {
 protected:
  DedupStoreRelinked() {
    addDedupRows(db);
    answerTheTools();
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
    // The store's engine runs on a media agent that takes pruning requests.
    db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
    db.exec("UPDATE APP_Client SET releaseId = 16 WHERE id = 21");
  }
  // "operation target" of each DedupEngine and MoveDir call that went out.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const std::string& line : mm::test::madeCallTexts(db)) {
      const size_t family = line.find(' ');
      std::string rest = line.substr(family + 1);
      if (rest.rfind(' ', 0) == 0) rest.erase(0, 1);
      out.push_back(rest);
    }
    return out;
  }
  std::string partitions() {
    std::string out;
    for (const auto& row : db.rows("SELECT a.Path FROM IdxSIDBSubStore s JOIN IdxAccessPath a ON a.IdxAccessPathId "
                                   "= s.IdxAccessPathId WHERE s.SIDBStoreId = 31 ORDER BY a.Path"))
      out += (out.empty() ? "" : "|") + mm::db::asText(row[0]);
    return out;
  }

  TestDb db;
  EvMediaMgr mgr;
};

TEST_P(DedupStoreRelinked, TheRightIsAskedWhereTheStoreLiesNow) {
  const StoreCase& c = GetParam();
  UpdateRequest update;
  update.flags = 0x20000000;
  Reply reply;
  {
    // The partition add stops the store's engines first, then looks at the
    // folder's label; the update's first call is the engine's initialization.
    mm::test::WriterAtCall writer(c.kind == StoreKind::PartitionAdd ? 2 : 1, {c.writer});
    reply = run(mgr, c.kind == StoreKind::PartitionAdd ? partitionAdd().text() : update.text(), kOperator);
    EXPECT_TRUE(writer.committed());
  }
  EXPECT_EQ(reply.code, c.code) << reply.reason;
  EXPECT_EQ(reply.reason, c.reason);
  EXPECT_EQ(reply.failureMarked, c.code != 1);
  EXPECT_EQ(calls(), c.calls);
  EXPECT_EQ(partitions(), c.partitions);
  EXPECT_EQ(db.count("IdxSIDBStoreState", "SIDBStoreId = 31 AND UnderMaintenance <> 0"), 0);
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, DedupStoreRelinked, testing::ValuesIn(storeCases()), mm::test::CaseName());

// Another writer at the copying move's tool calls and hand-overs, which run
// on the request's thread and its workers' at once: at the POINT-th (1-based)
// hand-over commit point, or at the request's second ICL update once the
// first copy's tool was called on its worker, STATEMENTS are committed on a
// thread of their own; or (WorkerHeld) at the second ICL update while the
// first copy's worker is held at its first statement until then, so that
// its tool call comes after the writer's commit.
class CopyMoveWriter {
 public:
  enum class At { HandOver, SecondIclUpdate, WorkerHeld };

  CopyMoveWriter(At at, std::vector<std::string> statements)
      : at_(at), statements_(std::move(statements)), requestThread_(std::this_thread::get_id()) {
    mm::effects::watchCallsForTest([this](const mm::effects::Origin& origin) { call(origin.operation); });
    if (at_ == At::HandOver)
      mm::db::fault::setCommitPointHook(
          [](void* self, const mm::db::fault::CommitPoint& point) {
            if (point.kind == mm::db::fault::CommitPoint::Kind::Named) static_cast<CopyMoveWriter*>(self)->commit();
          },
          this);
    if (at_ == At::WorkerHeld)
      mm::db::fault::setStatementHook([](void* self) { static_cast<CopyMoveWriter*>(self)->holdWorker(); }, this);
  }
  ~CopyMoveWriter() {
    mm::effects::watchCallsForTest(nullptr);
    if (at_ == At::HandOver) mm::db::fault::setCommitPointHook(nullptr, nullptr);
    if (at_ == At::WorkerHeld) {
      mm::db::fault::setStatementHook(nullptr, nullptr);
      release();
    }
  }
  CopyMoveWriter(const CopyMoveWriter&) = delete;
  CopyMoveWriter& operator=(const CopyMoveWriter&) = delete;

  bool committed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return committed_;
  }

 private:
  void call(const std::string& operation) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (operation == "copydirma" || operation == "safecopy") {
      copied_ = true;
      changed_.notify_all();
      return;
    }
    if (at_ == At::HandOver || operation != "updateicl" || ++iclUpdates_ != 2) return;
    if (at_ == At::WorkerHeld) {
      runStatements();
      lock.unlock();
      release();
      return;
    }
    changed_.wait_for(lock, std::chrono::seconds(60), [this] { return copied_; });
    EXPECT_TRUE(copied_) << "the first copy's tool was not called";
    runStatements();
  }
  // A statement of a worker (a thread neither the request's nor the
  // writer's) waits until the writer has committed.
  void holdWorker() {
    if (std::this_thread::get_id() == requestThread_ || t_writer) return;
    std::unique_lock<std::mutex> lock(heldMutex_);
    held_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(heldMutex_);
    released_ = true;
    held_.notify_all();
  }
  void commit() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!committed_ && !statements_.empty()) runStatements();
  }
  // REQUIRES: mutex_ held.
  void runStatements() {
    std::thread([this] {
      t_writer = true;
      for (const std::string& sql : statements_)
        EXPECT_EQ(mm::db::execSql(mm::db::DbFile::Main, sql).code, 0) << sql;
    }).join();
    committed_ = true;
  }

  const At at_;
  const std::vector<std::string> statements_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int iclUpdates_ = 0;
  bool copied_ = false;
  bool committed_ = false;
  const std::thread::id requestThread_;
  static thread_local bool t_writer;
  std::mutex heldMutex_;
  std::condition_variable held_;
  bool released_ = false;
};

thread_local bool CopyMoveWriter::t_writer = false;

struct CopyCase {
  const char* name;
  bool writer;               // the media agent right is taken away
  CopyMoveWriter::At at;
  long long code;            // the reply's error record code (1: served)
  std::string reason;
  std::vector<std::string> tools;  // the MoveDir commands made, sorted (the workers run beside the request)
  std::string left;
};
MM_PRINTS_CASE_NAME(CopyCase)

std::vector<CopyCase> copyCases() {
  const std::string noAgentRight = "User [5] does not have the right to manage MediaAgent [22].";
  const std::string firstIcl = "-op updateicl -ict 2 -src /ddb/p0 -srcapid 61 -apathid 61";
  const std::string secondIcl = "-op updateicl -ict 2 -src /ddb/p1 -srcapid 62 -apathid 62";
  const std::string firstCopy = "-op copydirma -clid 21 -dstMA ma22.example*ma22 -path /ddb/q0 -src /ddb/p0 -ict 2";
  const std::string secondCopy = "-op copydirma -clid 21 -dstMA ma22.example*ma22 -path /ddb/q1 -src /ddb/p1 -ict 2";
  // Once a copy was handed, the store's copy mark this request set stays.
  const std::string markStays =
      " Deduplication store [31] stays marked as copying its partitions: a later move of its access paths that ends "
      "well clears the mark.";
  std::vector<CopyCase> cases = {
      {"no other writer: both moved and copied", false, CopyMoveWriter::At::HandOver, 1, "",
       {firstCopy, secondCopy, firstIcl, secondIcl}, "61:/ddb/q0 22 22|62:/ddb/q1 22 22"},
      {"the media agent right taken at the first hand-over: nothing copied, the first partition put back", true,
       CopyMoveWriter::At::HandOver, 0,
       stoppedPutBack(noAgentRight, "the access path of partition [71] back at [/ddb/p0] on MediaAgent [ma21]"),
       {firstIcl}, "61:/ddb/p0 21 21|62:/ddb/p1 21 21"},
      // The first copy's worker asks the request's rights before its tool
      // call, after the writer took one away: its call is refused, and it
      // puts its partition back itself, which the reply names as put back.
      {"the right taken while the first copy waits: no copy, both partitions put back, the worker's named", true,
       CopyMoveWriter::At::WorkerHeld, 0,
       stoppedPutBack(noAgentRight,
                      "the access path of partition [72] back at [/ddb/p1] on MediaAgent [ma21]; the access path of "
                      "partition [71] back at [/ddb/p0] on MediaAgent [ma21]") +
           markStays,
       {firstIcl, secondIcl}, "61:/ddb/p0 21 21|62:/ddb/p1 21 21"},
      {"the right taken at the second ICL update: no second copy, the second partition put back", true,
       CopyMoveWriter::At::SecondIclUpdate, 0,
       stoppedPutBack(noAgentRight, "the access path of partition [72] back at [/ddb/p1] on MediaAgent [ma21]") +
           markStays,
       {firstCopy, firstIcl, secondIcl},
       "61:/ddb/q0 22 22|62:/ddb/p1 21 21"},
  };
  return cases;
}

class DedupCopySecondWriter : public DedupTwoPartitions, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(DedupCopySecondWriter, AStoppedMoveHandsNoMoreCopiesToItsWorkers) {
  const CopyCase& c = GetParam();
  mm::test::answer(mm::effects::Family::MoveDir, "copydirma", "ma21", 0);
  Reply reply;
  {
    CopyMoveWriter writer(c.at, c.writer ? std::vector<std::string>{kNoMediaAgentRight} : std::vector<std::string>{});
    reply = run(mgr, moveText(kMA22, 1), kOperator);
    EXPECT_EQ(writer.committed(), c.writer);
  }
  EXPECT_EQ(reply.code, c.code) << reply.reason;
  EXPECT_EQ(reply.reason, c.reason);
  std::vector<std::string> tools = moveDirCommands(db, true);
  std::sort(tools.begin(), tools.end());
  EXPECT_EQ(tools, c.tools);
  EXPECT_EQ(left(Kind::Move), c.left);
  EXPECT_EQ(mm::test::alertTexts(db), std::vector<std::string>{});
  EXPECT_EQ(mm::db::openTranCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Requests, DedupCopySecondWriter, testing::ValuesIn(copyCases()), mm::test::CaseName());

}  // namespace
