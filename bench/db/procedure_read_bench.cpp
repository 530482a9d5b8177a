// The drive list of a drive pool through the procedure family
// MMS2GetDriveListV2 (setValues, then a getNextRow loop) for a pool of 1,000
// drives and one of 10, against the procedure's SQL body run on one plain
// prepared statement, reset and rebound per call.
#include <benchmark/benchmark.h>

#include <string>

#include "Db/Proc/MMS2GetDriveListV2.h"
#include "db/BenchData.h"
#include "platform/db/BodyRegistry.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

int poolOf(const benchmark::State& state) { return state.range(0) == 1000 ? kDrivePoolLarge : kDrivePoolSmall; }

// Rows read, or -1 when the call failed.
int64_t callThroughFamily(int pool, int64_t& idSum) {
  MMS2GetDriveListV2 list(nullptr);
  list.setValues(pool, 0);
  int state = 0;
  int code;
  while ((code = getNextRow(&list, &state, -1, 0)) == 0) idSum += list.getDataPtr()->o_driveId;
  return code == 100 ? state : -1;
}

int64_t callRaw(sqlite3_stmt* st, int pool, MMS2GetDriveListV2_t& row, int64_t& idSum) {
  sqlite3_bind_int(st, 1, pool);
  sqlite3_bind_int(st, 2, 0);
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    fillRow(st, MMS2GetDriveListV2::family(), &row);
    idSum += row.o_driveId;
    ++rows;
  }
  sqlite3_reset(st);
  return rc == SQLITE_DONE ? rows : -1;
}

void ProcedureRead(benchmark::State& state) {
  const int pool = poolOf(state);
  int64_t idSum = 0;
  timeReads(state, state.range(0), [&] { return callThroughFamily(pool, idSum); }, "the procedure call failed");
}

void ProcedureReadRaw(benchmark::State& state) {
  RawConnection raw(benchData().path());
  mm::db::Body body;
  sqlite3_stmt* st = mm::db::findBody("MMS2GetDriveListV2", body) ? raw.prepare(body.sql) : nullptr;
  const int pool = poolOf(state);
  MMS2GetDriveListV2_t row;
  int64_t idSum = 0;
  timeReads(state, state.range(0), [&] { return st == nullptr ? -1 : callRaw(st, pool, row, idSum); },
            "the raw call failed", &raw);
  sqlite3_finalize(st);
}

const bool kRegistered = [] {
  registerCase("db/procedure_read/MMS2GetDriveListV2", ProcedureRead, ProcedureReadRaw)
      .options([](benchmark::internal::Benchmark* b) {
        b->Arg(1000)->Arg(10)->Unit(benchmark::kMicrosecond)->UseRealTime();
      })
      .goal(1.5);
  return true;
}();

}  // namespace
}  // namespace mm::bench
