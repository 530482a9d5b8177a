// Reading the 10,000-row media list through its table family (a getNextRow
// loop over a fresh binding object, as a handler does) against a plain
// sqlite3_prepare_v2 / sqlite3_step loop over the same columns into the
// same row struct; both by 1, 2, 4 and 8 threads, each thread on its own
// connection.  The same read on the old base (no row descriptor, no
// indicators), by one thread, is the reference row of what the row struct's
// fill alone costs.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/db/DBtable.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

// Rows read, or -1 when a read failed.  The sum of the ids keeps every row's
// fill from being optimized away.
int64_t readThroughFamily(int64_t& idSum) {
  MMMedia list(nullptr);
  int state = 0;
  int64_t rows = 0;
  int code;
  while ((code = getNextRow(&list, &state, -1, 0)) == 0) {
    idSum += list.getDataPtr()->MediaId;
    ++rows;
  }
  return code == 100 ? rows : -1;
}

void FamilyRead(benchmark::State& state) {
  int64_t idSum = 0;
  timeReads(state, kMediaRows, [&] { return readThroughFamily(idSum); }, "the media list read failed");
}

// The old base is a process-wide switch: this case runs on one thread.
void FamilyReadOldBase(benchmark::State& state) {
  int64_t idSum = 0;
  timeReads(
      state, kMediaRows,
      [&] {
        DBtable::b_newDBBase = 0;
        const int64_t rows = readThroughFamily(idSum);
        DBtable::b_newDBBase = 1;
        return rows;
      },
      "the media list read on the old base failed");
}

void FamilyReadRaw(benchmark::State& state) {
  RawConnection raw(benchData().path());
  const std::string sql = selectSql(MMMedia::family());
  int64_t idSum = 0;
  timeReads(state, kMediaRows, [&] { return stepMediaRows(raw.prepare(sql), idSum); }, "the raw read failed", &raw);
}

const bool kRegistered = [] {
  registerCase("db/family_read/MMMedia", FamilyRead, FamilyReadRaw)
      .options([](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->ThreadRange(1, 8)->UseRealTime();
      })
      .goal(1.2)
      .scalingGoal(8, 0.9);
  registerCase("db/family_read_old_base/MMMedia", FamilyReadOldBase, FamilyReadRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
  return true;
}();

}  // namespace
}  // namespace mm::bench
