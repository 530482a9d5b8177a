// What a run of a corpus request left, as texts the whole-or-nothing oracle
// compares: the rows of the main file by table and row id, the records of
// the platform file (audit records, alerts, events) by what they say, and
// optionally the outside calls it recorded, by what they asked and got.
//
// Values that differ between two runs that did the same work are masked:
// the columns the product stamps with the clock (kClockColumns, each by
// table and name) and secrets sealed again by each run.  A record's own id
// is left out (a record that failed to be written shifts the ids of the
// ones after it).
//
// Thread-safety: pure functions.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/oracles/ChangeRecord.h"

namespace mm::test {

// A platform-file row by its table and row id.
using RecordKey = std::tuple<std::string, int64_t>;

struct ClockColumn {
  std::string_view table;
  std::string_view column;
};

// Every column the product writes the current time into.
extern const std::vector<ClockColumn> kClockColumns;

enum class Texts {
  RowsAndRecords,           // as the run left them, nothing masked
  RowsRecordsAndCalls,      // the same with the recorded calls, clock columns and sealed secrets masked
};

// The rows and records of CHANGES (a change record's) as texts, without the
// records written at once (ATONCE); keyed by "Table#rowid" for a main-file
// row, by what it says (with a count, "[2]" for the second alike) for a
// record or call.
std::map<std::string, std::string> runTexts(const std::vector<mm::oracle::RowChange>& changes,
                                            const std::set<RecordKey>& atOnce, Texts texts);

// Only the main file's rows of TEXTS.
std::map<std::string, std::string> mainRows(const std::map<std::string, std::string>& texts);

// What WANT and GOT do not share, a line per row ("missing", "differs",
// "extra").
std::string differences(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& got);

// True when CHANGE is a recorded outside call.
bool isRecordedCall(const mm::oracle::RowChange& change);

// True when CHANGE is an access guard's refusal alert (condition 12).
bool isRefusalAlert(const mm::oracle::RowChange& change);

}  // namespace mm::test
