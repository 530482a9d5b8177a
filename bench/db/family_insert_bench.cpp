// Writing 10,000 media rows in one transaction: rowInsert of the table
// family inside a started DBtran, against one plain prepared INSERT bound
// and stepped per row between BEGIN IMMEDIATE and COMMIT.  Both fill the
// same row struct the same way; the rows written are removed again between
// iterations, off the clock, so that the media list stays as it was.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

constexpr int64_t kInsertRows = 10000;

const std::string& removeInserted() {
  static const std::string sql = "DELETE FROM MMMedia WHERE MediaId > " + std::to_string(kMediaRows);
  return sql;
}

// 0, or the failing code.
int insertThroughFamily() {
  DBtran tran;
  int code = tran.startTran();
  if (code != 0) return code;
  MMMedia writer(&tran);
  for (int64_t n = 1; n <= kInsertRows && code == 0; ++n) {
    fillMedia(*writer.getDataPtr(), kMediaRows + n);
    code = writer.rowInsert();
  }
  return code == 0 ? tran.commitTran() : code;
}

bool insertRaw(RawConnection& raw, const std::string& sql) {
  if (!raw.exec("BEGIN IMMEDIATE")) return false;
  sqlite3_stmt* st = raw.prepare(sql);
  MMMedia_t row;
  int rc = st ? SQLITE_DONE : SQLITE_ERROR;
  for (int64_t n = 1; n <= kInsertRows && rc == SQLITE_DONE; ++n) {
    fillMedia(row, kMediaRows + n);
    bindRow(st, MMMedia::family(), &row);
    rc = sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  return raw.exec(rc == SQLITE_DONE ? "COMMIT" : "ROLLBACK") && rc == SQLITE_DONE;
}

void FamilyInsert(benchmark::State& state) {
  const BenchDb& db = benchData();
  RawConnection cleaner(db.path());
  if (!db.error().empty() || !cleaner.error().empty()) {
    failBeforeLoop(state, db.error().empty() ? cleaner.error() : db.error());
    return;
  }
  // A failure lets the loop run out empty and fails the case after it.
  std::string failed;
  for (auto _ : state) {
    if (!failed.empty()) continue;
    if (int code = insertThroughFamily(); code != 0) {
      failed = "rowInsert failed with code " + std::to_string(code);
      continue;
    }
    state.PauseTiming();
    cleaner.exec(removeInserted());
    state.ResumeTiming();
  }
  if (!failed.empty()) failCase(state, failed);
  state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void FamilyInsertRaw(benchmark::State& state) {
  const BenchDb& db = benchData();
  RawConnection raw(db.path());
  const std::string sql = insertSql(MMMedia::family());
  if (!db.error().empty() || !raw.error().empty()) {
    failBeforeLoop(state, db.error().empty() ? raw.error() : db.error());
    return;
  }
  std::string failed;
  for (auto _ : state) {
    if (!failed.empty()) continue;
    if (!insertRaw(raw, sql)) {
      failed = "the raw insert failed: " + raw.error();
      continue;
    }
    state.PauseTiming();
    raw.exec(removeInserted());
    state.ResumeTiming();
  }
  if (!failed.empty()) failCase(state, failed);
  state.SetItemsProcessed(state.iterations() * kInsertRows);
}

const bool kRegistered = [] {
  registerCase("db/family_insert/MMMedia", FamilyInsert, FamilyInsertRaw)
      .options([](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); })
      .goal(1.1);
  return true;
}();

}  // namespace
}  // namespace mm::bench
