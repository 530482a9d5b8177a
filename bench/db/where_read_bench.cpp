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
  MMMedia_t row;
  int64_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    fillRow(st, MMMedia::family(), &row);
    idSum += row.MediaId;
    ++rows;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? rows : -1;
}

std::string rawSql() {
  std::string sql = selectSql(MMMedia::family());
  return sql.insert(sql.find(" ORDER BY"), " WHERE LibraryId = ?1 AND MediaFlags < ?2");
}

void WhereRead(benchmark::State& state) {
  const BenchDb& db = benchData();
  int64_t idSum = 0;
  if (!db.error().empty() || readThroughFamily(idSum) != kWhereRows) {
    state.SkipWithError(db.error().empty() ? "the where-clause read failed" : db.error().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(readThroughFamily(idSum));
  state.SetItemsProcessed(state.iterations() * kWhereRows);
}

void WhereReadRaw(benchmark::State& state) {
  const BenchDb& db = benchData();
  RawConnection raw(db.path());
  const std::string sql = rawSql();
  int64_t idSum = 0;
  if (!db.error().empty() || readRaw(raw, sql, idSum) != kWhereRows) {
    state.SkipWithError(db.error().empty() ? ("the raw read failed: " + raw.error()).c_str() : db.error().c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(readRaw(raw, sql, idSum));
  state.SetItemsProcessed(state.iterations() * kWhereRows);
}

const bool kRegistered = [] {
  registerCase("db/where_read/MMMedia", WhereRead, WhereReadRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); })
      .goal(1.5);
  return true;
}();

}  // namespace
}  // namespace mm::bench
