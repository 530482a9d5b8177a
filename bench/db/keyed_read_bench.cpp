// 20,000 reads of one medium by its key (each id of the list twice): one
// MMMedia object given a new where clause and read with getOneRow per key, as
// a handler looks rows up, against one plain prepared statement reset and
// rebound per key.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/db/DBtable.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

constexpr int64_t kReads = 20000;

int64_t key(int64_t n) { return n % kMediaRows + 1; }

// The sum of the ids read, or -1 when a read failed.
int64_t readThroughFamily(MMMedia& lookup) {
  int64_t idSum = 0;
  for (int64_t n = 0; n < kReads; ++n) {
    if (lookup.setWhere("MediaId = %lld", key(n)) != 0 || getOneRow(&lookup, false, -1, 0) != 0) return -1;
    idSum += lookup.getDataPtr()->MediaId;
  }
  return idSum;
}

int64_t readRaw(sqlite3_stmt* st, MMMedia_t& row) {
  int64_t idSum = 0;
  for (int64_t n = 0; n < kReads; ++n) {
    sqlite3_bind_int64(st, 1, key(n));
    if (sqlite3_step(st) != SQLITE_ROW) return -1;
    fillRow(st, MMMedia::family(), &row);
    idSum += row.MediaId;
    sqlite3_reset(st);
  }
  return idSum;
}

constexpr int64_t kExpectedSum = 2 * kMediaRows * (kMediaRows + 1) / 2;

void KeyedRead(benchmark::State& state) {
  const BenchDb& db = benchData();
  MMMedia lookup(nullptr);
  if (!db.error().empty() || readThroughFamily(lookup) != kExpectedSum) {
    failBeforeLoop(state, db.error().empty() ? "the keyed reads failed" : db.error());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(readThroughFamily(lookup));
  state.SetItemsProcessed(state.iterations() * kReads);
}

void KeyedReadRaw(benchmark::State& state) {
  const BenchDb& db = benchData();
  RawConnection raw(db.path());
  std::string sql = selectSql(MMMedia::family());
  sql.insert(sql.find(" ORDER BY"), " WHERE MediaId = ?1");
  sqlite3_stmt* st = raw.prepare(sql);
  MMMedia_t row;
  if (!db.error().empty() || st == nullptr || readRaw(st, row) != kExpectedSum) {
    failBeforeLoop(state, db.error().empty() ? "the raw reads failed: " + raw.error() : db.error());
    sqlite3_finalize(st);
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(readRaw(st, row));
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kReads);
}

const bool kRegistered = [] {
  registerCase("db/keyed_read/MMMedia", KeyedRead, KeyedReadRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); })
      .goal(1.1);
  return true;
}();

}  // namespace
}  // namespace mm::bench
