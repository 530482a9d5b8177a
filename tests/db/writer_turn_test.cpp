// The process's writers on the main file take the write turn in arrival
// order: many threads of one-row transactions lose none, and the queue
// counts no writer served before one that asked earlier; autocommit writes
// queue with transactions, and what a thread holds (a read session, nested
// transactions, the platform file, a frame left by a misuse, its own end)
// never leaves another writer waiting for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/DBtable.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/Engine.h"
#include "platform/db/SqlExec.h"
#include "platform/log/LogSink.h"
#include "support/TestDb.h"

using namespace mm::db;

namespace {

const std::vector<std::string> kDdl = {"CREATE TABLE Line (id INTEGER PRIMARY KEY, worker INTEGER, round INTEGER)"};

// Reopens the test database with a busy time-out of MS milliseconds.
void useBusyTimeout(mm::test::TestDb& db, int ms) {
  ASSERT_EQ(setHostSetting("DbBusyTimeoutMs", std::to_string(ms)), 0);
  ASSERT_EQ(openDatabase(db.path()), 0);
}

// Waits until N writers wait for the write turn (a failure after ten
// seconds, so that a writer that never queues cannot hang the test).
void awaitWriters(size_t n) {
  for (int k = 0; k < 10000 && detail::writersWaiting() != n; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(detail::writersWaiting(), n);
}

int insertLine(int worker, int round) {
  return execSql(DbFile::Main, "INSERT INTO Line (worker, round) VALUES (?1, ?2)", {int64_t{worker}, int64_t{round}})
      .code;
}

// One row in a transaction of its own: 0 or the first failing code.
int oneRowTransaction(int worker, int round) {
  DBtran tran;
  int code = tran.startTran();
  if (code == kOk) code = insertLine(worker, round);
  if (code == kOk) code = tran.commitTran(false);
  return code;
}

// Eight threads of one-row transactions at once, at the product's busy
// time-out: every transaction lands, and the queue counts that no grant of
// the turn passed over a writer that asked before the one served.  The
// order is counted, not timed, so a slow or loaded machine cannot fail it;
// the throughput and the losses under load at a busy time-out are measured
// by the fair writers benchmark (bench/db/fair_writers_bench.cpp).
TEST(WriterTurns, EightThreadsOfOneRowTransactionsLoseNone) {
  mm::test::TestDb db{kDdl};
  constexpr int kThreads = 8;
  constexpr int kRounds = 1000;
  std::atomic<int> ready{0};
  std::atomic<int> failures{0};
  auto work = [&](int worker) {
    ++ready;
    while (ready.load() < kThreads) {
    }
    for (int round = 0; round < kRounds; ++round) {
      if (oneRowTransaction(worker, round) != kOk) ++failures;
    }
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k) threads.emplace_back(work, k);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(db.committedCount("Line"), kThreads * kRounds);
  const detail::WriterTurnCounts counts = detail::writerTurnCounts();
  EXPECT_GT(counts.handedToWaiters, 0u) << "the writers never met in the queue";
  EXPECT_EQ(counts.overtaken, 0u) << "a writer was served before one that asked earlier";
}

// Writers that queue behind an open transaction get the turn in the order
// they came, autocommit writes among them.
TEST(WriterTurns, TheTurnPassesInArrivalOrder) {
  mm::test::TestDb db{kDdl};
  DBtran holder;
  ASSERT_EQ(holder.startTran(), 0);
  std::vector<std::thread> writers;
  int codes[4] = {-99, -99, -99, -99};
  for (int worker = 1; worker <= 4; ++worker) {
    writers.emplace_back([&, worker] {
      if (worker % 2 == 0) {  // an autocommit write
        codes[worker - 1] = insertLine(worker, 0);
        return;
      }
      DBtran tran;
      codes[worker - 1] = tran.startTran();
      if (codes[worker - 1] == kOk) codes[worker - 1] = insertLine(worker, 0);
      if (codes[worker - 1] == kOk) codes[worker - 1] = tran.commitTran(false);
    });
    awaitWriters(static_cast<size_t>(worker));
  }
  EXPECT_EQ(holder.commitTran(false), 0);
  for (std::thread& t : writers) t.join();
  for (int code : codes) EXPECT_EQ(code, 0);
  // Each writer inserts while it holds the turn, so the rows' ids give the
  // order in which the turn was handed on.
  SqlResult rows = execSql(DbFile::Main, "SELECT worker FROM Line ORDER BY id", {});
  ASSERT_EQ(rows.code, 0);
  std::vector<int64_t> order;
  for (const auto& row : rows.rows) order.push_back(asInt(row[0]));
  EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3, 4}));
}

// Each case runs its steps with threads of its own; every step must end (no
// wait without end) with the codes given.
struct HoldCase {
  const char* name;
  std::function<void(mm::test::TestDb&)> run;
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class WhatAWriterHolds : public ::testing::TestWithParam<HoldCase> {};

TEST_P(WhatAWriterHolds, NeverLeavesAnotherWaitingForEver) {
  mm::test::TestDb db{kDdl};
  GetParam().run(db);
}

const HoldCase kHoldCases[] = {
    {"a read session open across another thread's commit, then a transaction on its thread",
     [](mm::test::TestDb& db) {
       ReadSession session;
       ASSERT_EQ(session.exec("SELECT COUNT(*) FROM Line").code, 0);
       int other = -99;
       std::thread([&] { other = oneRowTransaction(2, 0); }).join();
       EXPECT_EQ(other, 0);
       EXPECT_EQ(asInt(session.exec("SELECT COUNT(*) FROM Line").rows[0][0]), 0);  // its snapshot
       EXPECT_EQ(oneRowTransaction(1, 0), 0);
       EXPECT_EQ(db.committedCount("Line"), 2);
     }},
    {"nested, never-started and autocommit work on the holder's thread does not queue behind a waiter",
     [](mm::test::TestDb& db) {
       DBtran outer;
       ASSERT_EQ(outer.startTran(), 0);
       int waiter = -99;
       std::thread queued([&] { waiter = oneRowTransaction(2, 0); });
       awaitWriters(1);
       {
         DBtran nested;
         EXPECT_EQ(nested.startTran(), 0);
         EXPECT_EQ(insertLine(1, 1), 0);
         EXPECT_EQ(nested.commitTran(false), 0);
       }
       {
         DBtran neverStarted;
         DBtable line("Line", 0, &neverStarted);
         line.m_objectKind = 1;
         EXPECT_EQ(line.setWhere("worker = %d", 1), 0);
         EXPECT_EQ(line.rowUpdate("round = %d", 7), 0);
       }
       EXPECT_EQ(insertLine(1, 2), 0);
       ReadSession inside;
       EXPECT_EQ(asInt(inside.exec("SELECT COUNT(*) FROM Line").rows[0][0]), 2);
       EXPECT_EQ(detail::writersWaiting(), 1u);
       EXPECT_EQ(outer.commitTran(false), 0);
       queued.join();
       EXPECT_EQ(waiter, 0);
       EXPECT_EQ(db.committedCount("Line"), 3);
     }},
    {"platform file writes do not wait for the main file's turn",
     [](mm::test::TestDb& db) {
       DBtran holder;
       ASSERT_EQ(holder.startTran(), 0);
       int platform = -99;
       std::thread([&] {
         platform = execSql(DbFile::Platform, "INSERT INTO HostSettings (name, value) VALUES ('audit', 'kept')").code;
       }).join();
       EXPECT_EQ(platform, 0);
       ASSERT_EQ(holder.rollbackTran(), 0);
       EXPECT_EQ(db.count("HostSettings", "name = 'audit'", {}, DbFile::Platform), 1);
     }},
    {"a thread that ends with its transaction open hands the turn on",
     [](mm::test::TestDb& db) {
       DBtran left;  // outlives its thread's frame
       int waiter = -99;
       std::thread queued;
       std::thread([&] {
         ASSERT_EQ(left.startTran(), 0);
         EXPECT_EQ(insertLine(1, 0), 0);
         queued = std::thread([&] { waiter = oneRowTransaction(2, 0); });
         awaitWriters(1);
       }).join();
       queued.join();
       EXPECT_EQ(waiter, 0);
       EXPECT_EQ(left.getState() & 4, 0);
       EXPECT_EQ(db.committedCount("Line"), 1);  // the waiter's row; the open one was rolled back
     }},
    {"a frame whose transaction was destroyed on another thread makes writers fail at the time-out, "
     "until its thread opens its next transaction",
     [](mm::test::TestDb& db) {
       useBusyTimeout(db, 200);
       auto* lost = new DBtran;
       ASSERT_EQ(lost->startTran(), 0);
       EXPECT_EQ(insertLine(1, 0), 0);
       mm::log::Capture capture;
       std::thread([lost] { delete lost; }).join();
       int blocked = -99;
       std::thread([&] { blocked = oneRowTransaction(2, 0); }).join();
       EXPECT_EQ(blocked, kErrBusy);
       EXPECT_TRUE(capture.contains("the write turn stayed with another thread"));
       EXPECT_EQ(oneRowTransaction(1, 1), 0);  // rolls the lost one back first
       int later = -99;
       std::thread([&] { later = oneRowTransaction(2, 1); }).join();
       EXPECT_EQ(later, 0);
       EXPECT_EQ(db.committedCount("Line"), 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, WhatAWriterHolds, ::testing::ValuesIn(kHoldCases));

}  // namespace
