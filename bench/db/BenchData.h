// The database of bench_db and the rows its cases read: one database for
// the whole program (the process has one database at a time), built by the
// first case that asks for it.  A case that needs rows of its own adds them
// to the fill in BenchData.cpp, so that every case of the program sees the
// same data and a case and its raw counterpart read the same rows.
//
// Thread-safety: benchData() may be called from any thread; the first call
// builds the database while the others wait.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "Db/Tbl/MMMedia.h"
#include "support/BenchCase.h"
#include "support/BenchDb.h"
#include "support/RawRows.h"

namespace mm::bench {

// MMMedia holds the media ids 1 .. kMediaRows.
inline constexpr int64_t kMediaRows = 10000;
// MMConfigs holds kConfigRows rows.
inline constexpr int64_t kConfigRows = 100000;
// Drive pools of MMS2GetDriveListV2: 1,000 drives and 10 drives.
inline constexpr int kDrivePoolLarge = 1001;
inline constexpr int kDrivePoolSmall = 1002;
// A user who may manage one media agent (right 10 on entity 0x800 in the local Domion).
inline constexpr int kRightsUser = 7;
inline constexpr int kRightsMediaAgent = 1007;

const BenchDb& benchData();

// Fills ROW as medium number N of a list: texts of the widths the list
// holds, counters and times that differ from row to row.  The identity
// column is left alone; the heap text Descript is set once, when the row
// has none yet.
void fillMedia(MMMedia_t& row, int64_t n);

// Steps ST, a statement prepared (and bound) over MMMedia's columns, to its
// end, filling one row struct by position as a hand-written loop would and
// adding each MediaId to IDSUM; finalizes ST.  Rows read, or -1 when ST is
// null or a step failed.
int64_t stepMediaRows(sqlite3_stmt* st, int64_t& idSum);

// The body of a read case: READ (rows read, or -1) runs once before the
// clock, which also opens the thread's connection, and must read ROWS rows,
// else the case is skipped with the database's error or FAILURE (followed
// by RAW's error when RAW is given); then once per iteration, ROWS items
// each.
template <typename Read>
void timeReads(benchmark::State& state, int64_t rows, Read read, const std::string& failure,
               const RawConnection* raw = nullptr) {
  const BenchDb& db = benchData();
  if (!db.error().empty() || read() != rows) {
    failBeforeLoop(state, !db.error().empty() ? db.error()
                          : raw != nullptr    ? failure + ": " + raw->error()
                                              : failure);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(read());
  state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace mm::bench
