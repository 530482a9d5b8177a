// The fault sweep (see the header).
#include "support/FaultSweep.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <sstream>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_table.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/sys/WorkerThreads.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqlExec.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/net/RecordingConnection.h"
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
  }
  mm::db::fault::clearFaults();
  return armed;
}

const char* faultName(FaultOn on) {
  switch (on) {
    case FaultOn::Statement: return "statement";
    case FaultOn::Commit: return "commit";
    case FaultOn::PlatformWrite: break;
  }
  return "platform-file write";
}

int& countOf(SweepCount& count, FaultOn on) {
  switch (on) {
    case FaultOn::Statement: return count.statements;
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

// The default check of a failed run (see the header).
void checkFailedRun(const Snapshot& before, const Snapshot& served, const Snapshot& after) {
  const Snapshot was = mainRows(before), kept = mainRows(after);
  EXPECT_TRUE(kept == was) << "rows changed:\n" << differences(was, kept);
  checkRecordsOfFailedRun(before, served, after);
}

constexpr const char kAudits[] = "platform.AuditTrail";

// The check of a failed run of a request that commits before each outside
// call: the rows and records of the fixture (BEFORE) or of one of its
// committed STEPS.
void checkFailedRunOrStep(const Snapshot& before, const std::vector<Snapshot>& steps, const Snapshot& served,
                          const Snapshot& after) {
  const Snapshot kept = mainRows(after);
  const Snapshot* match = kept == mainRows(before) ? &before : nullptr;
  for (const Snapshot& step : steps)
    if (match == nullptr && kept == mainRows(step)) match = &step;
  if (match == nullptr) {
    ADD_FAILURE() << "rows changed: neither those before the request nor those of a committed step:\n"
                  << differences(mainRows(before), kept);
    return;
  }
  checkRecordsOfFailedRun(*match, served, after);
}

// Each committed step that changed rows holds an audit record more than
// the step before it, when the served run audits at all.
void checkStepsAudited(const Snapshot& before, const std::vector<Snapshot>& steps, const Snapshot& served) {
  if (rowsOf(served, kAudits).size() == rowsOf(before, kAudits).size()) return;
  const Snapshot* previous = &before;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (mainRows(steps[i]) != mainRows(*previous) &&
        rowsOf(steps[i], kAudits).size() <= rowsOf(*previous, kAudits).size()) {
      ADD_FAILURE() << "rows committed before outside call " << i + 1 << " without an audit record:\n"
                    << differences(mainRows(*previous), mainRows(steps[i]));
    }
    previous = &steps[i];
  }
}

// The outside calls of one run (platform/effects): the snapshot at each
// when STEPS is given, and a throw from the answer of the THROWAT-th (0:
// none).
class OutsideCalls {
 public:
  OutsideCalls(std::function<Snapshot()> snapshot, std::vector<Snapshot>* steps, int throwAt) {
    mm::effects::watchCallsForTest([this, snapshot, steps, throwAt](const mm::effects::Origin&) {
      ++calls_;
      if (steps != nullptr) steps->push_back(snapshot());
      if (calls_ == throwAt) throw OutsideCallThrew();
    });
  }
  ~OutsideCalls() { mm::effects::watchCallsForTest(nullptr); }
  OutsideCalls(const OutsideCalls&) = delete;
  OutsideCalls& operator=(const OutsideCalls&) = delete;
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
};

// A failed platform-file write that the run went on past: it answered as
// the served run did, and left the served rows and records but one record.
bool lostOneRecord(const Snapshot& served, const Snapshot& after) {
  if (mainRows(after) != mainRows(served)) return false;
  size_t lost = 0;
  for (const auto& [table, rows] : served) {
    if (!isRecords(table)) continue;
    if (!lacking(rows, rowsOf(after, table)).empty()) return false;
    lost += lacking(rowsOf(after, table), rows).size();
  }
  return lost == 1;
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
  const std::vector<std::string> unknown = lacking(rowsOf(served, kCalls), rowsOf(after, kCalls));
  EXPECT_TRUE(unknown.empty()) << "recorded calls that the served run did not make: "
                               << testing::PrintToString(unknown);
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
  if (mainRows(after) != mainRows(served)) return false;
  const auto kept = rowCounts(records(after));
  for (const auto& [table, count] : rowCounts(records(served)))
    if (kept.at(table) > count) return false;
  return true;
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
  const Snapshot fixtureRows = snapshot();
  std::vector<Snapshot> steps;  // the committed state at each outside call
  SweepReply served;
  // The committed state at each commit (SweepChecks::stepsAtCommits).
  struct CommitSteps {
    std::function<Snapshot()> snapshot;
    std::vector<Snapshot> steps;
  } atCommits{snapshot, {}};
  if (checks.committedSteps && checks.stepsAtCommits) {
    mm::db::fault::setCommitHook(
        [](void* context) {
          auto* watch = static_cast<CommitSteps*>(context);
          watch->steps.push_back(watch->snapshot());
        },
        &atCommits);
  }
  {
    OutsideCalls watch(snapshot, &steps, 0);
    served = runOnce(mgr, request, target, userName);
    count.outsideCalls = watch.calls();
  }
  mm::db::fault::setCommitHook(nullptr, nullptr);
  // What each step must become once the request's marks are cleared.
  std::vector<Snapshot> settled = steps;
  if (checks.clearMarks)
    for (Snapshot& step : settled) step = checks.clearMarks(step);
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
  if (checks.servedFails) {
    // Its correct answer being a failure, the served run is held to the
    // rules of a failed run.
    SCOPED_TRACE("the run without faults");
    if (checks.survivors) {
      checks.survivors(fixtureRows, servedRows, servedRows);
    } else {
      checkFailedRun(fixtureRows, servedRows, servedRows);
    }
  }
  const std::map<std::string, size_t> servedCounts = rowCounts(mainRows(servedRows));
  if (checks.committedSteps) checkStepsAudited(fixtureRows, settled, servedRows);
  std::vector<Snapshot> candidates = steps;
  if (checks.clearMarks) candidates.insert(candidates.end(), settled.begin(), settled.end());
  candidates.insert(candidates.end(), atCommits.steps.begin(), atCommits.steps.end());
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

  for (FaultOn on : {FaultOn::Statement, FaultOn::Commit, FaultOn::PlatformWrite}) {
    const char* what = faultName(on);
    for (int k = 1;; ++k) {
      if (k > kMaxSteps) {
        ADD_FAILURE() << "the request still reaches a new " << what << " after " << kMaxSteps;
        break;
      }
      SCOPED_TRACE(testing::Message() << "failing " << what << " " << k);
      fixtureFiles.restore();
      const Snapshot before = snapshot();
      mm::db::fault::failNth(on, k);
      const SweepReply reply = runOnce(mgr, request, target, userName);
      if (stillArmed(on)) {
        countOf(count, on) = k - 1;
        break;
      }
      EXPECT_EQ(mm::db::openTranCount(), 0u) << "a transaction was left open";
      mm::db::rollbackTransBeyond(0);
      marksCleared();
      const Snapshot after = snapshot();
      const bool absorbed = (checks.absorbed && checks.absorbed(reply, before, servedRows, after)) ||
                            (on == FaultOn::PlatformWrite && failed(reply) == servedFailed &&
                             lostOneRecord(servedRows, after));
      if (!absorbed) {
        EXPECT_TRUE(failed(reply)) << "not a failure reply: " << describe(reply);
        if (checks.survivors) {
          checks.survivors(before, servedRows, after);
        } else if (checks.committedSteps) {
          checkFailedRunOrStep(before, candidates, servedRows, after);
        } else {
          checkFailedRun(before, servedRows, after);
        }
      }
      checkNextRequest(before, after);
    }
  }

  for (int k = 1; checks.throwFromCalls && k <= count.outsideCalls; ++k) {
    SCOPED_TRACE(testing::Message() << "throwing from outside call " << k);
    fixtureFiles.restore();
    const Snapshot before = snapshot();
    SweepReply reply;
    {
      mm::log::Capture quietThrow;
      OutsideCalls watch(snapshot, nullptr, k);
      reply = runOnce(mgr, request, target, userName);
    }
    EXPECT_TRUE(failed(reply)) << "not a failure reply: " << describe(reply);
    EXPECT_EQ(mm::db::openTranCount(), 0u) << "a transaction was left open";
    mm::db::rollbackTransBeyond(0);
    marksCleared();
    const Snapshot after = snapshot();
    const Snapshot& step = settled[static_cast<size_t>(k - 1)];
    EXPECT_TRUE(mainRows(after) == mainRows(step))
        << "rows: not those committed before the call:\n" << differences(mainRows(step), mainRows(after));
    // The records of the step, and those of the request's failure exit.
    Snapshot kept = after;
    if (checks.failureRecord) {
      for (auto& [table, rows] : kept) {
        if (!isRecords(table)) continue;
        const std::vector<std::string>& had = rowsOf(step, table);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const std::string& row) {
                                    return checks.failureRecord(table, row) &&
                                           std::find(had.begin(), had.end(), row) == had.end();
                                  }),
                   rows.end());
      }
    }
    checkRecordsOfFailedRun(step, servedRows, kept);
    checkNextRequest(before, after);
  }
  return count;
}

}  // namespace mm::test
