// The judgement of a run's end state, unit by unit (EndStateUnits.h): every
// unit a run of a writing request changed, or that the run without a fault
// (the served run) changed, ends
//   - as before the request: untouched, or put back; a unit that a commit
//     point of the run had kept changed and that ends as before was put
//     back, and the put-back's record is there (the audit map,
//     fuzz/oracles/AuditMap.h, asks a record of the put-back as of any
//     change: the unit's rows from where that commit point left them to
//     where they end, told by a record the run wrote after that commit
//     point);
//   - or as a run that did its work left it (the served run, or, beside a
//     second writer, the request run alone on the state the writer left),
//     with that run's records of the unit: each audit record, alert and
//     event it wrote that names the unit (its entity, EndStateUnits.h's
//     recordEntityOf, or a text its rows took) and each call that acts it
//     made that names such a text, answered as it was answered there;
//   - or anyhow else only where the run's reply names the unit as staying
//     (its id in brackets, or a text its rows hold at the end), and the
//     put-back could not be made: not where the write lock was held only at
//     the turn a failure met and at the first turn of its put-backs, which a
//     put-back tried once more in a further turn of its own makes.
// One property over the end state of every run: the whole-or-nothing
// oracle's (each fault, and the write lock held past the busy time-out at
// each turn's begin) and the two-writer oracle's (each second writer at
// each place).
//
// Thread-safety: pure functions over one judgement's reads (one thread).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"
#include "fuzz/oracles/ReadFiles.h"
#include "fuzz/oracles/RequestContext.h"

namespace mm::test {

// A run whose end state is judged.
struct EndStateRun {
  const std::vector<mm::oracle::RowChange>* changes = nullptr;  // its change record at its end
  // Its change record at each commit point it passed, in order (the rows
  // each kept then).
  std::vector<const std::vector<mm::oracle::RowChange>*> commitPoints;
  std::string reply;  // what mmhost printed of its reply
  // The write lock was held at two turns' begins in a row and let go then:
  // a put-back whose first turn could not begin, tried once more in a turn
  // of its own, could be made, so a unit the reply names as staying fails.
  bool secondTryCouldPutBack = false;
};

// What the runs that did their work left: the served run's change record,
// and beside a second writer the change record of the request run alone on
// the state the writer left, when there is one.
struct DoneRuns {
  const std::vector<mm::oracle::RowChange>* served = nullptr;
  const std::vector<mm::oracle::RowChange>* alone = nullptr;
};

// The rows of the main file a second writer changed (table, row id), and
// the tables it changed as a whole: left aside, the writer's values being
// no state of the request's.
struct WriterRows {
  std::set<std::pair<std::string, int64_t>> rows;
  std::set<std::string> tables;
};

// One unit whose end state fails: the unit, and what was wrong with it.
struct EndStateProblem {
  std::string unit;  // Unit::describe()
  std::string kind;  // "half-way", "put back without a record", "done without its records"
  std::string text;  // the whole problem, for a report
};

// The problems of RUN's end state, each unit once.  FILES reads the main
// file (and platform file) as RUN left them; CONTEXT is the request's (the
// audit map's rules).  ERROR is set when a read fails.
std::vector<EndStateProblem> endStateProblems(const DoneRuns& done, const EndStateRun& run,
                                              mm::oracle::ReadFiles& files,
                                              const mm::oracle::RequestContext& context, const WriterRows& aside,
                                              std::string& error);

}  // namespace mm::test
