// Eight threads at once on one database, each mixing write transactions,
// never-started transaction objects, whole and early-stopped walks, rights
// questions inside and outside its transaction: every call succeeds and every
// committed row is there.  Run under AddressSanitizer and ThreadSanitizer too
// (scripts/test --sanitize, scripts/test --tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/SqlExec.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

// Each worker repeats one round sixty times on its own binding objects: a transaction that inserts
// a row, counts the worker's rows and undoes a scratch row, then after the commit a full walk, a
// walk cut short and two outside reads. The threads share only the database and two atomics, a
// start gate and a failure counter. Rows carry the number of their worker, so a worker can expect
// exact counts while the others commit.
struct LineRow {
  int id = 0;
  int worker = 0;
  char text[24] = {};
};
// Offsets and the text size 24 mirror LineRow, which bindColumns reaches through a raw pointer; a
// change to the row's fields must be made here too, and in the column list.
const ColumnBinding kLineColumns[] = {{"id", 'i', offsetof(LineRow, id), 0},
                                      {"worker", 'i', offsetof(LineRow, worker), 0},
                                      {"text", 's', offsetof(LineRow, text), 24}};

class Line : public DBtable {
 public:
  explicit Line(DBtran* tran = nullptr) : DBtable("Line", 0, tran) {
    m_objectKind = 1;
    m_columnList = "id, worker, text";
    m_serialColumnName = "id";
    m_serialField = &row.id;
    bindColumns(&row, kLineColumns, 3);
    setOrderBy("id");
  }
  LineRow row;
};

constexpr int kThreads = 8;
constexpr int kRounds = 60;

TEST(EngineThreads, EightThreadsMixingWritesReadsRightsAndEarlyStops) {
  mm::test::TestDb db{{"CREATE TABLE Line (id INTEGER PRIMARY KEY AUTOINCREMENT, worker INTEGER, text TEXT)"}};
  std::atomic<int> failures{0};
  std::atomic<int> ready{0};
  // Counts and prints instead of asserting, so a worker goes on after a failure. Codes -100 to
  // -102 are the test's own, for calls that succeeded with a wrong result.
  auto check = [&](int code, const char* what, int worker) {
    if (code != kOk) {
      ++failures;
      std::fprintf(stderr, "worker %d: %s gave %d\n", worker, what, code);
    }
  };
  auto work = [&](int worker) {
    ++ready;
    // Holds the workers until all have arrived, so their rounds overlap. It ends only if kThreads
    // workers are really started.
    while (ready.load() < kThreads) {
    }
    for (int round = 0; round < kRounds; ++round) {
      {
        DBtran tran;
        check(tran.startTran(), "start", worker);
        Line writer(&tran);
        writer.row.worker = worker;
        std::snprintf(writer.row.text, sizeof writer.row.text, "w%d-r%d", worker, round);
        check(writer.rowInsert(), "insert", worker);
        ReadSession inside;  // sees the row just written
        SqlResult r = inside.exec("SELECT COUNT(*) FROM Line WHERE worker = ?1", {int64_t{worker}});
        check(r.code, "read inside", worker);
        // Rows of earlier rounds are committed and this round's is not yet, so round 0 expects 1
        // and round 59 expects 60.
        if (r.code == kOk && asInt(r.rows[0][0]) != round + 1) check(-100, "own rows seen", worker);
        {
          DBtran own;  // never started: a savepoint, undone
          Line scratch(&own);
          // No worker has the number -1, so a scratch row that outlived its rollback would show up
          // in the last query of a round.
          scratch.row.worker = -1;
          check(scratch.rowInsert(), "scratch insert", worker);
          // Must come before the outer commit: a savepoint left without a rollback would be
          // committed with the enclosing transaction.
          check(own.rollbackTran(), "scratch rollback", worker);
        }
        check(tran.commitTran(false), "commit", worker);
      }
      {
        Line list;
        check(list.setWhere("worker = %d", worker), "where", worker);
        int state = 0;
        int code;
        while ((code = getNextRow(&list, &state, -1, 0)) == kOk) {
        }
        // When the walk ends, state holds the number of rows it gave.
        if (code != kNoData || state != round + 1) check(code == kNoData ? -101 : code, "walk", worker);
      }
      {
        Line stopped;  // stops after one row while others write
        int state = 0;
        int code = getNextRow(&stopped, &state, -1, 0);
        if (code != kOk && code != kNoData) check(code, "early stop", worker);
      }
      ReadSession outside;
      check(outside.exec("SELECT COUNT(*) FROM Line").code, "rights", worker);
      SqlResult none = outside.exec("SELECT id FROM Line WHERE worker = -1");
      // Here kOk is the failure, as it means a scratch row was found; it is mapped to -102 because
      // check lets kOk pass.
      if (none.code != kNoData) check(none.code == kOk ? -102 : none.code, "no scratch rows", worker);
    }
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) threads.emplace_back(work, k);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  // 8 workers times 60 rounds gives 480 rows, with the scratch rows left out.
  EXPECT_EQ(db.committedCount("Line"), kThreads * kRounds);
}

}  // namespace
