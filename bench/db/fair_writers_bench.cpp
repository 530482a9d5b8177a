// One-row write transactions by 1 and 8 threads at once: a started DBtran
// with one INSERT through execSql, committed (the threads queue for the
// process's write turn in arrival order), against the same INSERT between
// BEGIN IMMEDIATE and COMMIT on a plain connection per thread, where only
// SQLite's busy handler orders the writers.  The counter "lost" sums the
// transactions that failed (the raw side loses some to the busy time-out
// when the machine is loaded); the rows are removed after each run.  The
// timing of the write turn lives here: the tests prove its order by count
// (tests/db/writer_turn_test.cpp), never by the clock.
#include <benchmark/benchmark.h>

#include <string>

#include "db/BenchData.h"
#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "support/BenchCase.h"
#include "support/RawRows.h"

namespace mm::bench {
namespace {

const char* const kInsert = "INSERT INTO WriterLine (worker, n) VALUES (?1, ?2)";

// True when the transaction committed.
bool writeThroughLayer(int64_t worker, int64_t n) {
  DBtran tran;
  if (tran.startTran() != 0) return false;
  if (!mm::db::execSql(mm::db::DbFile::Main, kInsert, {worker, n}).ok()) return false;
  return tran.commitTran() == 0;
}

bool writeRaw(RawConnection& raw, sqlite3_stmt* st, int64_t worker, int64_t n) {
  if (!raw.exec("BEGIN IMMEDIATE")) return false;
  sqlite3_bind_int64(st, 1, worker);
  sqlite3_bind_int64(st, 2, n);
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return raw.exec(rc == SQLITE_DONE ? "COMMIT" : "ROLLBACK") && rc == SQLITE_DONE;
}

// Runs WRITE (true when its transaction committed) once per iteration after
// an untimed first one (which also opens the thread's connection); the
// first thread removes the rows once every thread is done.
template <typename Write>
void timeWrites(benchmark::State& state, Write write, RawConnection& cleaner) {
  const int64_t worker = state.thread_index();
  if (!benchData().error().empty() || !write(worker, -1)) {
    failBeforeLoop(state, !benchData().error().empty() ? benchData().error() : "the first transaction failed");
    return;
  }
  int64_t n = 0;
  int64_t lost = 0;
  for (auto _ : state) {
    if (!write(worker, n++)) ++lost;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["lost"] = benchmark::Counter(static_cast<double>(lost));
  if (state.thread_index() == 0) cleaner.exec("DELETE FROM WriterLine");
}

void FairWriters(benchmark::State& state) {
  RawConnection cleaner(benchData().path());
  timeWrites(state, writeThroughLayer, cleaner);
}

void FairWritersRaw(benchmark::State& state) {
  RawConnection raw(benchData().path());
  sqlite3_stmt* st = raw.prepare(kInsert);
  if (st == nullptr) {
    failBeforeLoop(state, "the raw insert failed: " + raw.error());
    return;
  }
  timeWrites(state, [&](int64_t worker, int64_t n) { return writeRaw(raw, st, worker, n); }, raw);
  sqlite3_finalize(st);
}

const bool kRegistered = [] {
  registerCase("db/fair_writers/one_row_transactions", FairWriters, FairWritersRaw)
      .options([](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(8)->UseRealTime();
      });
  return true;
}();

}  // namespace
}  // namespace mm::bench
