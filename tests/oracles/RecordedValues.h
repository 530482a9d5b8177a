// The values a run's records (audit records, alerts, events) and recorded
// outside calls carry, lined up between runs of one request: the i-th record
// of a kind (its table and what it is: an audit record's operation and
// entity kind, an alert's id and condition, an event's message, a call's
// family and operation) in one run stands beside the i-th of that kind in
// another, value by value (the words of its texts and its numbers).
//
// The two-writer oracle's value changer moves the columns a request read
// before a place (TwoWriterMoves.h, readColumnMoves); where the request run
// alone on the state the writer leaves records or calls with another value
// than the run alone on the state before (a value that rests on what the
// writer moved), the run beside the writer must record or call with the
// value stored then, not the one it read before the place: a record's old
// value read in the turn that writes it, a call's argument read again before
// the call.
//
// Thread-safety: pure functions.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"

namespace mm::test {

// The words of the values the records and calls of CHANGES carry (the
// rows of the main file aside).
std::set<std::string> recordedWords(const std::vector<mm::oracle::RowChange>& changes);

// One line per record or call of BESIDE made after its place (one not among
// THERE, its change record at the place, nor the call PLACECALL,
// "Family.operation", that let others in there, decided before) whose
// value, at a place where ALONE's record or call of that kind and rank
// differs from SERVED's, is SERVED's: the value read before the place, where
// ALONE shows the one stored then.  A call that goes on with what a call by
// the place began is no such call in what it carries from that one: a host
// a session was opened with, a path a copy began from.  SERVED: the request
// run alone on the state before; ALONE: run alone on the state the writer
// leaves; both whole runs' change records.
std::vector<std::string> staleRecordedValues(const std::vector<mm::oracle::RowChange>& served,
                                             const std::vector<mm::oracle::RowChange>& alone,
                                             const std::vector<mm::oracle::RowChange>& beside,
                                             const std::vector<mm::oracle::RowChange>& there,
                                             const std::string& placeCall);

}  // namespace mm::test
