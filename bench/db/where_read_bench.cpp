// Reading part of the media list through a where clause written with printf
// conversions (translated to bound parameters by the layer), against a plain
// statement with ? parameters over the same columns into the same row struct.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/db/DBtable.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

constexpr int kLibrary = 2;
constexpr int kFlagsBelow = 8;
constexpr int64_t kWhereRows = kMediaRows / 4 / 2;  // one library in four, half the flag values

int64_t readThroughFamily(int64_t& idSum) {
  MMMedia list(nullptr);
  if (list.setWhere("LibraryId = %d AND MediaFlags < %d", kLibrary, kFlagsBelow) != 0) return -1;
  int state = 0;
  int code;
  while ((code = getNextRow(&list, &state, -1, 0)) == 0) idSum += list.getDataPtr()->MediaId;
  return code == 100 ? state : -1;
}

int64_t readRaw(RawConnection& raw, const std::string& sql, int64_t& idSum) {
  sqlite3_stmt* st = raw.prepare(sql);
  if (st == nullptr) return -1;
  sqlite3_bind_int(st, 1, kLibrary);
  sqlite3_bind_int(st, 2, kFlagsBelow);
  return stepMediaRows(st, idSum);
}

std::string rawSql() {
  std::string sql = selectSql(MMMedia::family());
  return sql.insert(sql.find(" ORDER BY"), " WHERE LibraryId = ?1 AND MediaFlags < ?2");
}

void WhereRead(benchmark::State& state) {
  int64_t idSum = 0;
  timeReads(state, kWhereRows, [&] { return readThroughFamily(idSum); }, "the where-clause read failed");
}

void WhereReadRaw(benchmark::State& state) {
  RawConnection raw(benchData().path());
  const std::string sql = rawSql();
  int64_t idSum = 0;
  timeReads(state, kWhereRows, [&] { return readRaw(raw, sql, idSum); }, "the raw read failed", &raw);
}

const bool kRegistered = [] {
  registerCase("db/where_read/MMMedia", WhereRead, WhereReadRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); })
      .goal(1.5);
  return true;
}();

}  // namespace
}  // namespace mm::bench
