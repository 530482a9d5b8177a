// The fault sweep: proves that a request failing half-way leaves nothing
// behind since its last commit point.  It runs one request through the entry
// the host uses (EvMediaMgr::HandleMediaMgrXmlMsg by request type code, or
// EvMediaMgr::HandleHostCall by name) once without faults (the served run),
// then once per statement on the main file that the request executes,
// failing the k-th, then once per commit, then once per write to the
// platform file (audit records, alerts, recorded outside calls), and, with
// SweepChecks::throwFromCalls, once throwing from the answer of each outside
// call; each run on the fixture put back as built, each ending when the
// worker threads it started (WorkerThreads) are done.  A snapshot holds the
// main file's rows and the platform file's records (TestDb::committedRows
// and committedRecords), taken before a run, at each commit point of the
// run (a commit of the request transaction: before an outside call, at a
// named commit point; platform/db/RequestTran.h) and after it.  A named
// commit point that gui_server/frame/RequestCommitPoints.h does not list
// fails the sweep; the commit of the request's own end is no commit point,
// so a failure that commits its end is held to the one before it.
//
// After a run answered as a failure it checks:
//   - the main file's rows are those of the run's last commit point (those
//     before the request when it reached none): nothing made since stays;
//   - the records are those of that commit point too, but for an access
//     guard's refusal alert (condition 12) and the records the request
//     writes on its failure exit (SweepChecks::failureRecord), which tell of
//     the failure and stay; every recorded outside call is one the served
//     run made too (a call that was made stays recorded);
//   - each commit point that changed rows holds an audit record more than
//     the one before it, when the served run audits at all;
// or, for a request that keeps part of its work by other rules, what
// SweepChecks::survivors accepts.  A run answered as a success (a fault the
// request goes on past by design, SweepChecks::absorbed) must have left
// exactly the served run's rows and records; a failed platform-file write
// that was the record of a call whose failure only logs
// (platform/effects/CallRoles.h) is absorbed by the request itself, which
// then leaves the served run's rows and records but for that one recorded
// call.  After every run no
// transaction is left open on the thread, the marks the request holds are
// cleared (SweepChecks::marksCleared), and the same request, run again on
// the same thread without a fault (on the fixture put back first when the
// failed run kept rows), answers as the served run did and leaves as many
// rows in each table of the main file as it.  Every broken rule is reported
// to GoogleTest naming the failed statement, commit, platform-file write or
// throwing call.
//
//   mm::test::SweepRequest request;
//   request.typeCode = 0x0d7ffff3;
//   request.text = "<EVGui_AddThingsReq count=\"3\"/>";
//   const auto counted = mm::test::faultSweep({kDdl, addRows}, request);
//   EXPECT_EQ(counted.commits, 1);
//
// Thread-safety: runs on the calling thread; the fault hook is process-wide,
// so nothing else may run statements meanwhile.  It watches the outside
// calls (mm::effects::watchCallsForTest) and the commit points of its runs
// and removes both watches after each: a test's own watch does not survive
// a sweep.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/net/MessageInfo.h"
#include "platform/net/ReplyFrame.h"
#include "support/TestDb.h"

class EvMediaMgr;

namespace mm::test {

// The database a run starts from: extra tables, then the rows the request
// works on.
struct SweepFixture {
  std::vector<std::string> mainDdl;
  std::function<void(TestDb&)> rows;
};

// One request as the host hands it over.
struct SweepRequest {
  unsigned long long typeCode = 0;  // XML through the dispatcher, when hostCall is empty
  std::string hostCall;             // else the handler the host calls by this name
  std::string text;                 // an XML request's text
  // Writes a binary request into the context (header and body).
  std::function<void(MessageInfo&)> binary;
  int userId = 1;
  long long sequenceNumber = 1;
  long long jobContext = 0;
};

// What one run of the request gave back.
struct SweepReply {
  bool returned = true;   // false: the handler threw (and was contained)
  long long result = 0;   // the dispatcher's result, or the host call's
  std::string text;       // an XML request's response
  std::vector<mm::net::DecodedReply> replies;  // the replies sent on the request's connection
};

// TestDb::committedRows merged with TestDb::committedRecords.
using Snapshot = std::map<std::string, std::vector<std::string>>;

// The main file's tables of SNAPSHOT, without the platform file's records.
Snapshot mainRows(const Snapshot& snapshot);
// The platform file's records of SNAPSHOT ("platform." tables) alone.
Snapshot records(const Snapshot& snapshot);
// The number of rows of each table of SNAPSHOT.
std::map<std::string, size_t> rowCounts(const Snapshot& snapshot);
// True when ROW, a row of the snapshot's "platform.Alerts", is an access
// guard's refusal alert (condition 12): written at once, it tells of the
// refused attempt (a right refused or unreadable) and may stay.
bool isRefusalAlert(const std::string& row);
// The records part of the default check of a failed run (see above), for a
// `survivors` check whose main rows follow rules of their own.
void checkRecordsOfFailedRun(const Snapshot& before, const Snapshot& served, const Snapshot& after);
// SNAPSHOT without the frame's records of put-backs (made, or that could
// not be made: gui_server/frame/RequestPutBacks.h), for a `survivors` check
// that holds a failed run's records to those before it while the frame put
// back what the request kept.
Snapshot withoutPutBackRecords(Snapshot snapshot);
// A `survivors` check for a request whose changes each commit by
// themselves: the main rows AFTER a failed run are either those BEFORE the
// request or those the run without faults (SERVED) left; records as above.
void checkBeforeOrServed(const Snapshot& before, const Snapshot& served, const Snapshot& after);

struct SweepChecks {
  // True when REPLY is the request's failure reply.  Null: an XML request's
  // text is empty or a generic error response; a binary request's handler
  // threw, or a reply holds a result element (2051) of code 0 or is a plain
  // reply of failure.
  std::function<bool(const SweepReply& reply)> failed;
  // For a request that keeps part of its work when it fails by rules of its
  // own: checks the database AFTER a failed run against the one BEFORE it
  // and the one the served run left (report with EXPECT_*).  Null: the
  // rules above.
  std::function<void(const Snapshot& before, const Snapshot& served, const Snapshot& after)> survivors;
  // For a request that goes on past some faults by design (a failed read of
  // a name it only shows, or of a stored value it only compares with): true
  // when a run answered its REPLY as it must, judged with the rows BEFORE
  // it, after the served run (SERVED) and AFTER it.  Such a run, when it
  // answers success, must also have left the served run's rows and records.
  // Null: no fault may be absorbed.
  std::function<bool(const SweepReply& reply, const Snapshot& before, const Snapshot& served,
                     const Snapshot& after)>
      absorbed;
  // The request's correct answer is a failure (a scheduled request that
  // schedules nothing, say): the served run must answer a failure too, is
  // held to the rules of a failed run, and the next request must fail again.
  bool servedFails = false;
  // What every check sees of a snapshot, for a request that writes a value
  // that differs in each run (a sealed password): mask or drop it.  Null:
  // the snapshot as read.
  std::function<Snapshot(Snapshot)> normalize;
  // Throw from the answer of each outside call of the served run in turn
  // (see above).
  bool throwFromCalls = false;
  // True when the marks the request holds outside the main file (a
  // process-wide flag, a lock) are all cleared: checked after every run.
  std::function<bool()> marksCleared;
  // True for a record that the request writes on its failure exit (a
  // failure audit record or event), which a failed run may leave beyond
  // those of its last commit point.  Null: none.
  std::function<bool(const std::string& table, const std::string& row)> failureRecord;
};

// What a throwing outside call throws (SweepChecks::throwFromCalls).
struct OutsideCallThrew : std::runtime_error {
  OutsideCallThrew() : std::runtime_error("the outside call threw") {}
};

// What the request ran in its run without faults.
struct SweepCount {
  int statements = 0;
  int commits = 0;
  int platformWrites = 0;
  int outsideCalls = 0;  // those answered (platform/effects), a refused one excepted
};

// An `absorbed` check for a binary request that goes on past a fault by
// design: the run answered one reply of success (result element 2051 not 0)
// and left the served run's rows and records.
bool absorbedWithSuccessReply(const SweepReply& reply, const Snapshot& before, const Snapshot& served,
                              const Snapshot& after);

// Runs REQUEST once on MGR, on the database the caller opened, with the
// faults the caller armed: what it answered.
SweepReply runRequest(EvMediaMgr& mgr, const SweepRequest& request);

SweepCount faultSweep(const SweepFixture& fixture, const SweepRequest& request, const SweepChecks& checks = {});

// "statement", "commit" or "platform-file write".
const char* faultName(mm::db::fault::FaultOn on);

// True when no mark a request holds in the process for its length is left
// taken: the configuration-only move flag and the partition move lock.  A
// `marksCleared` check.
bool requestMarksFree();

}  // namespace mm::test
