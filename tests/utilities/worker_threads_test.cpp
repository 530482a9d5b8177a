// Detached worker threads: each one started runs its function once with its
// argument; the running count falls to 0 only when every worker reported
// itself done, and a worker that wrote to the database and closed its
// connections leaves the files readable at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"
#include "platform/sys/KvThread.h"
#include "platform/sys/WorkerThreads.h"
#include "support/TestDb.h"

namespace {

struct Work {
  std::atomic<int>* runs;
  int row;
};

void work(void* argument) {
  const Work* w = static_cast<Work*>(argument);
  mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO Registry (Section, Name, Value) VALUES ('T', ?1, '1')",
                  {std::to_string(w->row)});
  ++*w->runs;
  delete w;
  mm::db::closeThreadConnections();
  WorkerThreads::finished();
}

TEST(WorkerThreads, EveryWorkerRunsOnceAndIsWaitedFor) {
  mm::test::TestDb db;
  std::atomic<int> runs{0};
  for (int i = 0; i < 4; ++i) {
    WorkerThreads::started();
    KvThread thread;
    ASSERT_EQ(thread.createThread(work, new Work{&runs, i}), 0);
  }
  WorkerThreads::waitForAll();
  EXPECT_EQ(runs.load(), 4);
  EXPECT_EQ(WorkerThreads::running(), 0);
  EXPECT_EQ(db.committedCount("Registry", "Section = 'T'"), 4);
}

}  // namespace
