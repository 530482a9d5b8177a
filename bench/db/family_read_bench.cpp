// Reading the 10,000-row media list through its table family (a getNextRow
// loop over a fresh binding object, as a handler does) against a plain
// sqlite3_prepare_v2 / sqlite3_step loop over the same columns into the
// same row struct; both by 1, 2, 4 and 8 threads, each thread on its own
// connection.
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
      .goal(1.5)
      .threadGoal(8, 6.0);
  return true;
}();

}  // namespace
}  // namespace mm::bench
