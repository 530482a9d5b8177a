// The fault sweep: proves that a request failing half-way leaves nothing
// behind.  It runs one request through the entry the host uses
// (EvMediaMgr::HandleMediaMgrXmlMsg by request type code, or
// EvMediaMgr::HandleHostCall by name) once without faults, then once per
// statement on the main file that the request executes, failing the k-th,
// then once per commit, failing the k-th, each run on a fresh fixture.
// After each failed run it checks:
//   - the reply is the request's failure reply;
//   - the main database holds exactly what it held before the request (or,
//     for a request that keeps part of its work, what `survivors` accepts);
//   - no transaction is left open on the thread;
//   - the same request, run again on the same thread without a fault, is
//     served: a reply that is not a failure, and as many rows in each table
//     as the run without faults left.
// A request may declare faults it absorbs by design (SweepChecks::absorbed).
// Every broken rule is reported to GoogleTest naming the failed statement
// or commit.
//
//   mm::test::SweepRequest request;
//   request.typeCode = 0x0d7ffff3;
//   request.text = "<EVGui_AddThingsReq count=\"3\"/>";
//   const auto counted = mm::test::faultSweep({kDdl, addRows}, request);
//   EXPECT_EQ(counted.commits, 1);
//
// Thread-safety: runs on the calling thread; the fault hook is process-wide,
// so nothing else may run statements meanwhile.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/net/MessageInfo.h"
#include "platform/net/ReplyFrame.h"
#include "support/TestDb.h"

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

using Snapshot = std::map<std::string, std::vector<std::string>>;  // TestDb::committedRows

struct SweepChecks {
  // True when REPLY is the request's failure reply.  Null: an XML request's
  // text is empty or a generic error response; a binary request's handler
  // threw, or a reply holds a result element (2051) of code 0 or is a plain
  // reply of failure.
  std::function<bool(const SweepReply& reply)> failed;
  // For a request that keeps part of its work when it fails: checks the
  // database AFTER a failed run against the one BEFORE it (report with
  // EXPECT_*).  Null: AFTER must equal BEFORE.
  std::function<void(const Snapshot& before, const Snapshot& after)> survivors;
  // For a request that goes on past some faults by design (a failed read of
  // a name it only shows, or of a stored value it only compares with): true
  // when a failed run absorbed its fault as the request must, judged by its
  // REPLY and the rows BEFORE it, after the run without faults (SERVED) and
  // AFTER it.  An absorbed run skips the failure-reply and rows checks; the
  // open transactions and the next request are still checked.  Null: no
  // fault may be absorbed.
  std::function<bool(const SweepReply& reply, const Snapshot& before, const Snapshot& served,
                     const Snapshot& after)>
      absorbed;
};

// What the request ran in its run without faults.
struct SweepCount {
  int statements = 0;
  int commits = 0;
};

SweepCount faultSweep(const SweepFixture& fixture, const SweepRequest& request, const SweepChecks& checks = {});

}  // namespace mm::test
