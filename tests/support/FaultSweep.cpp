// The fault sweep (see the header).
#include "support/FaultSweep.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestCommitPoints.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "platform/sys/WorkerThreads.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/CallRoles.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"
#include "platform/sys/KvCriticalSection.h"
#include "support/RequestUser.h"

namespace mm::test {
namespace {

using mm::db::fault::FaultOn;

// Ends the sweep of a request that never stops reaching new statements.
constexpr int kMaxSteps = 10000;

struct Target {
  bool found = false;
  bool xml = true;
  mm::hostcalls::Entry entry;
};

Target targetOf(const SweepRequest& request) {
  Target t;
  if (request.hostCall.empty()) {
    t.found = true;
    return t;
  }
  t.found = mm::hostcalls::processTable().find(request.hostCall, &t.entry);
  t.xml = t.entry.kind == mm::hostcalls::CallKind::Xml;
  return t;
}

// USERNAME is read once, before any fault is armed.
SweepReply runOnce(EvMediaMgr& mgr, const SweepRequest& request, const Target& target, const std::string& userName) {
  SweepReply reply;
  mm::net::RecordingSocket socket;
  auto info = std::make_unique<MessageInfo>();
  info->connection = socket.socket;
  info->userId = request.userId;
  info->setUserName(userName.c_str());
  info->header.sequenceNumber = request.sequenceNumber;
  if (request.binary) request.binary(*info);
  reply.text = request.text;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    if (request.hostCall.empty()) {
      reply.result = mgr.HandleMediaMgrXmlMsg(info.get(), 0, 0, 0, request.typeCode, reply.text);
    } else {
      mm::hostcalls::CallArgs args;
      args.info = info.get();
      args.jobContext = request.jobContext;
      if (target.xml) args.text = &reply.text;
      reply.returned = mgr.HandleHostCall(target.entry, args, &reply.result);
    }
  }
  // What the request's worker threads write belongs to the run.
  WorkerThreads::waitForAll();
  reply.replies = socket.recorder->replies();
  return reply;
}

bool failedByDefault(const SweepReply& reply, bool xml) {
  if (!reply.returned) return true;
  if (xml) {
    long long code = 0;
    std::string message;
    return reply.text.empty() || mm::xmlfailure::isGenericError(reply.text, &code, &message);
  }
  for (const mm::net::DecodedReply& r : reply.replies) {
    if (r.replyType == mm::net::kPlainReplyType) {
      if (const auto* success = r.find(mm::net::kPlainSuccessElement); success && success->i32() == 0) return true;
    } else if (const auto* result = r.find(2051); result && result->i32() == 0) {
      return true;
    }
  }
  return false;
}

std::string describe(const SweepReply& reply) {
  std::ostringstream s;
  s << (reply.returned ? "returned " : "threw; ") << reply.result;
  if (!reply.text.empty()) s << ", text " << reply.text;
  for (const auto& r : reply.replies) s << ", reply of type " << r.replyType;
  return s.str();
}

// The tables whose rows differ, each with its rows before and after (and a
// table that only one of them has).
std::string differences(const Snapshot& before, const Snapshot& after) {
  std::ostringstream s;
  auto rowsOf = [](const Snapshot& snap, const std::string& table) {
    auto it = snap.find(table);
    return it == snap.end() ? std::vector<std::string>{} : it->second;
  };
  Snapshot all = before;
  all.insert(after.begin(), after.end());
  for (const auto& [table, unused] : all) {
    const auto b = rowsOf(before, table), a = rowsOf(after, table);
    if (before.count(table) != after.count(table))
      s << table << ": a table " << (before.count(table) != 0 ? "before" : "after") << " only\n";
    if (a == b) continue;
    s << table << ": before";
    for (const auto& row : b) s << " [" << row << "]";
    s << "; after";
    for (const auto& row : a) s << " [" << row << "]";
    s << "\n";
  }
  return s.str();
}


// The files of a fixture's database, kept once and put back before each
// run: much cheaper than installing the schema again.
class SavedFiles {
 public:
  explicit SavedFiles(const std::string& path) : path_(path) {
    mm::db::closeDatabase();  // the last connection folds the write-ahead log into the file
    for (const std::string& file : files()) bytes_.push_back(read(file));
    reopen();
  }
  void restore() const {
    mm::db::closeDatabase();
    const std::vector<std::string> names = files();
    for (size_t i = 0; i < names.size(); ++i) {
      std::filesystem::remove(names[i] + "-wal");
      std::filesystem::remove(names[i] + "-shm");
      std::ofstream(names[i], std::ios::binary | std::ios::trunc) << bytes_[i];
    }
    reopen();
  }

 private:
  std::vector<std::string> files() const { return {path_, path_ + ".platform"}; }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void reopen() const {
    std::string error;
    if (mm::db::openDatabase(path_, &error) != 0) ADD_FAILURE() << "openDatabase: " << error;
  }

  std::string path_;
  std::vector<std::string> bytes_;
};

// Whether the failure armed for ON is still waiting, that is the run ended
// before it reached the statement, commit or platform-file write to fail: a
// probe of its own then fails.  Disarms the hook either way.
bool stillArmed(FaultOn on) {
  mm::log::Capture quietProbe;
  bool armed = false;
  switch (on) {
    case FaultOn::Statement:
      armed = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1").code == mm::db::kErrInjected;
      break;
    case FaultOn::Commit: {
      DBtran probe;
      armed = probe.startTran() == mm::db::kOk && probe.commitTran(false) == mm::db::kErrInjected;
      break;
    }
    case FaultOn::PlatformWrite:
      armed = mm::db::execSql(mm::db::DbFile::Platform, "DELETE FROM PlatformAnswers WHERE 0").code ==
              mm::db::kErrInjected;
      break;
    case FaultOn::Constraint:
      armed = mm::db::fault::faultPending(on);
      break;
  }
  mm::db::fault::clearFaults();
  return armed;
}


int& countOf(SweepCount& count, FaultOn on) {
  switch (on) {
    case FaultOn::Statement:
    case FaultOn::Constraint: return count.statements;  // an aborted write is a statement
    case FaultOn::Commit: return count.commits;
    case FaultOn::PlatformWrite: break;
  }
  return count.platformWrites;
}

constexpr const char kCalls[] = "platform.PlatformRequests";

bool isRecords(const std::string& table) { return table.rfind("platform.", 0) == 0; }

Snapshot snapshotOf(TestDb& db) {
  Snapshot snap = db.committedRows();
  snap.merge(db.committedRecords());
  return snap;
}

const std::vector<std::string>& rowsOf(const Snapshot& snap, const std::string& table) {
  static const std::vector<std::string> kNone;
  auto it = snap.find(table);
  return it == snap.end() ? kNone : it->second;
}

// The rows of SUB that SUPER lacks (both sorted), as many times as they lack.
std::vector<std::string> lacking(const std::vector<std::string>& super, const std::vector<std::string>& sub) {
  std::vector<std::string> out;
  std::set_difference(sub.begin(), sub.end(), super.begin(), super.end(), std::back_inserter(out));
  return out;
}

constexpr const char kAlerts[] = "platform.Alerts";

constexpr const char kAudits[] = "platform.AuditTrail";

// Each commit point in STEPS that changed rows holds an audit record more
// than the point before it (BEFORE for the first), when the served run
// audits at all.
void checkStepsAudited(const Snapshot& before, const std::vector<Snapshot>& steps, const Snapshot& served) {
  if (rowsOf(served, kAudits).size() == rowsOf(before, kAudits).size()) return;
  const Snapshot* previous = &before;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (mainRows(steps[i]) != mainRows(*previous) &&
        rowsOf(steps[i], kAudits).size() <= rowsOf(*previous, kAudits).size()) {
      ADD_FAILURE() << "rows committed at commit point " << i + 1 << " without an audit record:\n"
                    << differences(mainRows(*previous), mainRows(steps[i]));
    }
    previous = &steps[i];
  }
}

// The snapshot at each commit point of one run (FaultHook.h): before an
// outside call, or a named commit point of gui_server/README.md's list; the
// request's own end is none (a failure that commits its end is held to the
// commit point before it).
class CommitPoints {
 public:
  explicit CommitPoints(std::function<Snapshot()> snapshot) : snapshot_(std::move(snapshot)) {
    mm::db::fault::setCommitPointHook(
        [](void* self, const mm::db::fault::CommitPoint& point) { static_cast<CommitPoints*>(self)->taken(point); },
        this);
  }
  ~CommitPoints() { mm::db::fault::setCommitPointHook(nullptr, nullptr); }
  CommitPoints(const CommitPoints&) = delete;
  CommitPoints& operator=(const CommitPoints&) = delete;
  const std::vector<Snapshot>& steps() const { return steps_; }

 private:
  void taken(const mm::db::fault::CommitPoint& point) {
    using Kind = mm::db::fault::CommitPoint::Kind;
    if (point.kind == Kind::End) return;
    if (point.kind == Kind::Named && mm::request::listedCommitPoint(point.file, point.function, point.reason) == nullptr)
      ADD_FAILURE() << "a commit point that gui_server/frame/RequestCommitPoints.h does not list: " << point.function
                    << " in " << point.file << " (\"" << point.reason << "\")";
    steps_.push_back(snapshot_());
  }
  std::function<Snapshot()> snapshot_;
  std::vector<Snapshot> steps_;
};

// The outside calls of one run (platform/effects), and a throw from the
// answer of the THROWAT-th (0: none).
class OutsideCalls {
 public:
  explicit OutsideCalls(int throwAt) {
    mm::effects::watchCallsForTest([this, throwAt](const mm::effects::Origin& origin) {
      const std::string call = std::string(mm::effects::familyName(origin.family)) + "|" + origin.operation;
      made_.push_back(call);
      if (mm::effects::failureOnlyLogged(origin)) failureLogged_.insert(call);
      if (++calls_ == throwAt) throw OutsideCallThrew();
    });
  }
  ~OutsideCalls() { mm::effects::watchCallsForTest(nullptr); }
  OutsideCalls(const OutsideCalls&) = delete;
  OutsideCalls& operator=(const OutsideCalls&) = delete;
  int calls() const { return calls_; }
  // "FAMILY|OPERATION" of each call made, in order, and of each whose
  // failure only logs.
  const std::vector<std::string>& made() const { return made_; }
  const std::set<std::string>& failureLogged() const { return failureLogged_; }

 private:
  int calls_ = 0;
  std::vector<std::string> made_;
  std::set<std::string> failureLogged_;
};

// "FAMILY|OPERATION" of a row of the snapshot's "platform.PlatformRequests".
std::string callOf(const std::string& row) { return row.substr(0, row.find('|', row.find('|') + 1)); }

// True when a run that went on past a failed platform-file write left what
// the served run left but for recorded calls, and the write that failed was
// the record of a call whose failure only logs (platform/effects/CallRoles.h),
// which never fails its request: of the calls MADE (with FAILURELOGGED among
// them) exactly one, a call whose failure only logs, has no new row in AFTER
// (against BEFORE), and every row of AFTER is one SERVED has too (the
// calls a request no longer makes after a notice that was not taken are
// missing, none is added).
bool lostALoggedFailureRecord(const Snapshot& before, const Snapshot& served, const Snapshot& after,
                              const std::vector<std::string>& made, const std::set<std::string>& failureLogged) {
  Snapshot others = after, servedOthers = served;
  others.erase(kCalls);
  servedOthers.erase(kCalls);
  if (others != servedOthers) return false;
  if (!lacking(rowsOf(served, kCalls), rowsOf(after, kCalls)).empty()) return false;
  std::multiset<std::string> recorded;
  for (const std::string& row : lacking(rowsOf(before, kCalls), rowsOf(after, kCalls))) recorded.insert(callOf(row));
  std::vector<std::string> unrecorded;
  for (const std::string& call : made) {
    const auto it = recorded.find(call);
    if (it == recorded.end()) {
      unrecorded.push_back(call);
    } else {
      recorded.erase(it);
    }
  }
  return unrecorded.size() == 1 && failureLogged.count(unrecorded.front()) > 0;
}

// True when ROW, a row of the snapshot's "platform.AuditTrail"
// (userId|operationId|...), is the frame's record of a put-back that could
// not be made (gui_server/frame/RequestPutBacks.h): written at once, it
// tells what stays of a failed request.
bool isNotPutBackRecord(const std::string& table, const std::string& row) {
  if (table != kAudits) return false;
  const std::string operation = std::to_string(mm::request::kAuditNotPutBack) + "|";
  const size_t first = row.find('|');
  return first != std::string::npos && row.compare(first + 1, operation.size(), operation) == 0;
}

// The records of AFTER without those FAILURERECORD names (and the frame's
// records of what could not be put back) that the commit point STEP lacks:
// what a failure exit wrote beside the step's records.  A recorded call of
// the failure exit (a call that undoes what the request did) goes also when
// the step holds it, so long as the served run (SERVED) made none such: a
// put-back the frame ran after it committed its record with the put-back.
Snapshot withoutFailureRecords(const Snapshot& after, const Snapshot& step, const Snapshot& served,
                               const SweepChecks& checks) {
  Snapshot kept = after;
  for (auto& [table, rows] : kept) {
    if (!isRecords(table)) continue;
    const std::vector<std::string>& had = rowsOf(table == kCalls ? served : step, table);
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const std::string& row) {
                                const bool failure = isNotPutBackRecord(table, row) ||
                                                     (checks.failureRecord && checks.failureRecord(table, row));
                                return failure && std::find(had.begin(), had.end(), row) == had.end();
                              }),
               rows.end());
  }
  return kept;
}

// The check of a run answered as a failure (see the header): the rows and
// records of its last commit point, or of BEFORE when it reached none.
void checkFailedRun(const Snapshot& before, const std::vector<Snapshot>& steps, const Snapshot& served,
                    const Snapshot& after, const SweepChecks& checks) {
  if (checks.survivors) {
    checks.survivors(before, served, after);
    return;
  }
  const Snapshot& last = steps.empty() ? before : steps.back();
  EXPECT_TRUE(mainRows(after) == mainRows(last))
      << "rows changed since the last commit point (" << steps.size() << " reached):\n"
      << differences(mainRows(last), mainRows(after));
  checkRecordsOfFailedRun(last, served, withoutFailureRecords(after, last, served, checks));
  checkStepsAudited(before, steps, served);
}

// The check of a run answered as a success: the served run's rows and
// records, whatever fault it went on past.
void checkSucceededRun(const Snapshot& served, const Snapshot& after) {
  EXPECT_TRUE(after == served) << "answered as a success, but left other rows or records than the run without "
                                  "faults:\n"
                               << differences(served, after);
}

// Whether ROW, a row of the snapshot's "platform.PlatformRequests"
// (family|operation|target|arguments|user|result|...), is a call that was
// made: one refused or failed before it was made is not.
bool madeCall(const std::string& row) {
  size_t at = 0;
  for (int field = 0; field < 5 && at != std::string::npos; ++field) at = row.find('|', at) + 1;
  const std::string result = at == std::string::npos ? "" : row.substr(at, row.find('|', at) - at);
  return result != "refused" && result != "failed";
}

}  // namespace

bool isRefusalAlert(const std::string& row) { return row.find("|12|") == row.find('|'); }

void checkRecordsOfFailedRun(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  Snapshot kept = records(after), was = records(before);
  kept.erase(kCalls);
  was.erase(kCalls);
  std::vector<std::string>& alerts = kept[kAlerts];
  for (const std::string& row : lacking(rowsOf(before, kAlerts), alerts)) {
    if (isRefusalAlert(row)) alerts.erase(std::find(alerts.begin(), alerts.end(), row));
  }
  was[kAlerts];  // present in both, empty or not
  EXPECT_TRUE(kept == was) << "records changed:\n" << differences(was, kept);
  // A call that was made stays recorded; one that was not (refused, or
  // failed before it was made) is recorded as such.
  std::vector<std::string> unknown = lacking(rowsOf(served, kCalls), rowsOf(after, kCalls));
  unknown.erase(std::remove_if(unknown.begin(), unknown.end(), [](const std::string& row) { return !madeCall(row); }),
                unknown.end());
  EXPECT_TRUE(unknown.empty()) << "recorded calls that the served run did not make: "
                               << testing::PrintToString(unknown);
}

Snapshot withoutPutBackRecords(Snapshot snapshot) {
  std::vector<std::string>& audits = snapshot[kAudits];
  const std::string made = std::to_string(mm::request::kAuditPutBack) + "|";
  audits.erase(std::remove_if(audits.begin(), audits.end(),
                              [&](const std::string& row) {
                                const size_t first = row.find('|');
                                return isNotPutBackRecord(kAudits, row) ||
                                       (first != std::string::npos && row.compare(first + 1, made.size(), made) == 0);
                              }),
               audits.end());
  return snapshot;
}

void checkBeforeOrServed(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  const Snapshot rows = mainRows(after);
  EXPECT_TRUE(rows == mainRows(before) || rows == mainRows(served));
  checkRecordsOfFailedRun(before, served, after);
}

bool absorbedWithSuccessReply(const SweepReply& reply, const Snapshot&, const Snapshot& served,
                              const Snapshot& after) {
  if (!reply.returned || reply.replies.size() != 1) return false;
  const auto* result = reply.replies[0].find(2051);
  if (result == nullptr || result->i32() == 0) return false;
  return after == served;
}

Snapshot mainRows(const Snapshot& snapshot) {
  Snapshot out;
  for (const auto& [table, rows] : snapshot)
    if (!isRecords(table)) out.emplace(table, rows);
  return out;
}

Snapshot records(const Snapshot& snapshot) {
  Snapshot out;
  for (const auto& [table, rows] : snapshot)
    if (isRecords(table)) out.emplace(table, rows);
  return out;
}

std::map<std::string, size_t> rowCounts(const Snapshot& snapshot) {
  std::map<std::string, size_t> counts;
  for (const auto& [table, rows] : snapshot) counts[table] = rows.size();
  return counts;
}

SweepReply runRequest(EvMediaMgr& mgr, const SweepRequest& request) {
  const Target target = targetOf(request);
  if (!target.found) {
    ADD_FAILURE() << "no host call is registered as " << request.hostCall;
    return SweepReply{};
  }
  MessageInfo named;
  setRequestUser(named, request.userId);
  return runOnce(mgr, request, target, named.userName);
}

SweepCount faultSweep(const SweepFixture& fixture, const SweepRequest& request, const SweepChecks& checks) {
  SweepCount count;
  const Target target = targetOf(request);
  if (!target.found) {
    ADD_FAILURE() << "no host call is registered as " << request.hostCall;
    return count;
  }
  auto failed = [&](const SweepReply& reply) {
    return checks.failed ? checks.failed(reply) : failedByDefault(reply, target.xml);
  };
  TestDb db(fixture.mainDdl);
  if (fixture.rows) fixture.rows(db);
  const SavedFiles fixtureFiles(db.path());
  EvMediaMgr mgr;  // one object for every run, as in the host

  std::string userName;
  {
    MessageInfo named;
    setRequestUser(named, request.userId);
    userName = named.userName;
  }
  auto snapshot = [&] { return checks.normalize ? checks.normalize(snapshotOf(db)) : snapshotOf(db); };
  SweepReply served;
  {
    OutsideCalls watch(0);
    served = runOnce(mgr, request, target, userName);
    count.outsideCalls = watch.calls();
  }
  auto marksCleared = [&checks] {
    if (checks.marksCleared) {
      EXPECT_TRUE(checks.marksCleared()) << "a mark the request set is left set";
    }
  };
  marksCleared();
  const bool servedFailed = failed(served);
  if (servedFailed != checks.servedFails) {
    ADD_FAILURE() << (servedFailed ? "the request fails without a fault: " : "the request does not fail: ")
                  << describe(served);
  }
  const Snapshot servedRows = snapshot();
  const std::map<std::string, size_t> servedCounts = rowCounts(mainRows(servedRows));
  // The same request again, on the fixture put back when the failed run
  // kept rows: it answers as the served one did and leaves as many rows.
  auto checkNextRequest = [&](const Snapshot& before, const Snapshot& after) {
    if (mainRows(after) != mainRows(before)) fixtureFiles.restore();
    const SweepReply again = runOnce(mgr, request, target, userName);
    marksCleared();
    EXPECT_EQ(failed(again), servedFailed) << "the next request was not answered as the served one: "
                                           << describe(again);
    EXPECT_TRUE(rowCounts(mainRows(snapshot())) == servedCounts)
        << "the next request left other rows than a run without faults";
  };
  // One run that the fault ON (its K-th) or a throw from outside call
  // THROWAT may break, and its checks; false when the armed fault was never
  // reached (the run is then not checked).
  auto breakOnce = [&](const FaultOn* on, int k, int throwAt) -> bool {
    fixtureFiles.restore();
    const Snapshot before = snapshot();
    SweepReply reply;
    std::vector<Snapshot> steps;
    std::vector<std::string> made;
    std::set<std::string> failureLogged;
    {
      mm::log::Capture quiet;
      OutsideCalls watch(throwAt);
      const CommitPoints points(snapshot);
      if (on != nullptr) mm::db::fault::failNth(*on, k);
      reply = runOnce(mgr, request, target, userName);
      steps = points.steps();
      made = watch.made();
      failureLogged = watch.failureLogged();
    }
    if (on != nullptr && stillArmed(*on)) return false;
    EXPECT_EQ(mm::db::openTranCount(), 0u) << "a transaction was left open";
    mm::db::rollbackTransBeyond(0);
    marksCleared();
    const Snapshot after = snapshot();
    if (failed(reply)) {
      checkFailedRun(before, steps, servedRows, after, checks);
    } else if (on != nullptr && *on == FaultOn::PlatformWrite &&
               lostALoggedFailureRecord(before, servedRows, after, made, failureLogged)) {
      // The write that failed was the record of a call whose failure only logs:
      // the request went on as served, without that row.
    } else {
      const bool absorbed = checks.absorbed && checks.absorbed(reply, before, servedRows, after);
      EXPECT_TRUE(absorbed) << "not a failure reply: " << describe(reply);
      checkSucceededRun(servedRows, after);
    }
    checkNextRequest(before, after);
    return true;
  };

  if (checks.servedFails) {
    // Its correct answer being a failure, the served run is held to the
    // rules of a failed run.
    SCOPED_TRACE("the run without faults");
    breakOnce(nullptr, 0, 0);
  }
  for (FaultOn on : {FaultOn::Statement, FaultOn::Commit, FaultOn::PlatformWrite}) {
    const char* what = faultName(on);
    for (int k = 1;; ++k) {
      if (k > kMaxSteps) {
        ADD_FAILURE() << "the request still reaches a new " << what << " after " << kMaxSteps;
        break;
      }
      SCOPED_TRACE(testing::Message() << "failing " << what << " " << k);
      if (!breakOnce(&on, k, 0)) {
        countOf(count, on) = k - 1;
        break;
      }
    }
  }
  for (int k = 1; checks.throwFromCalls && k <= count.outsideCalls; ++k) {
    SCOPED_TRACE(testing::Message() << "throwing from outside call " << k);
    breakOnce(nullptr, 0, k);
  }
  return count;
}

const char* faultName(FaultOn on) {
  switch (on) {
    case FaultOn::Statement: return "statement";
    case FaultOn::Commit: return "commit";
    case FaultOn::Constraint: return "write (constraint abort)";
    case FaultOn::PlatformWrite: break;
  }
  return "platform-file write";
}

bool requestMarksFree() {
  if (mm::movechecks::configMoveFlagTaken()) return false;
  // The lock is taken by the request's thread: another thread tries it.
  bool free = false;
  std::thread other([&free] {
    free = ddbMoveKeyLock.enter(false);
    if (free) ddbMoveKeyLock.leave();
  });
  other.join();
  return free;
}

}  // namespace mm::test
