// The fixed worker pool: its workers run items side by side, a wait returns
// only once every handed item ended, destruction runs what was still queued
// before it returns, and a pool that does not run takes nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/sys/KvThreadPool.h"

namespace {

// Items that each wait until ALL of them run at once (or give up after a
// while, counted as not met).
struct Rendezvous {
  std::mutex mutex;
  std::condition_variable all;
  int running = 0;
  int expected = 0;
  std::atomic<int> met{0};
};

void* meet(void* argument) {
  auto* r = static_cast<Rendezvous*>(argument);
  std::unique_lock<std::mutex> lock(r->mutex);
  ++r->running;
  r->all.notify_all();
  if (r->all.wait_for(lock, std::chrono::seconds(30), [r] { return r->running >= r->expected; })) ++r->met;
  return nullptr;
}

void* count(void* argument) {
  ++*static_cast<std::atomic<int>*>(argument);
  return nullptr;
}

TEST(KvThreadPool, FiveWorkersRunFiveItemsSideBySide) {
  KvThreadPool pool;
  ASSERT_TRUE(pool.initThreadPool("test", 0xFFFFFFFF, 5, 5, 1));
  EXPECT_EQ(pool.threadCount(), 5u);
  EXPECT_FALSE(pool.initThreadPool("again", 0xFFFFFFFF, 5, 5, 1)) << "a running pool is not started twice";
  Rendezvous r;
  r.expected = 5;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pool.doWork(&meet, &r), i);
  EXPECT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(r.met, 5);
}

TEST(KvThreadPool, WaitsAndTeardownRunEveryHandedItem) {
  std::atomic<int> runs{0};
  {
    KvThreadPool pool;
    ASSERT_TRUE(pool.initThreadPool("test", 0xFFFFFFFF, 2, 2, 1));
    for (int i = 0; i < 50; ++i) ASSERT_NE(pool.doWork(&count, &runs), -1);
    EXPECT_TRUE(pool.waitForAllThreads(false, true, true, -1));
    EXPECT_EQ(runs, 50);
    for (int i = 0; i < 50; ++i) ASSERT_NE(pool.doWork(&count, &runs), -1);
  }
  EXPECT_EQ(runs, 100) << "destruction ran the queued items first";
}

TEST(KvThreadPool, APoolThatDoesNotRunTakesNothing) {
  std::atomic<int> runs{0};
  KvThreadPool idle;
  EXPECT_EQ(idle.doWork(&count, &runs), -1);
  EXPECT_FALSE(idle.initThreadPool("none", 0xFFFFFFFF, 0, 0, 1));

  KvThreadPool bounded;
  ASSERT_TRUE(bounded.initThreadPool("bounded", 0, 1, 1, 1));
  EXPECT_EQ(bounded.doWork(&count, &runs), -1) << "a queue of no room refuses";
  EXPECT_EQ(runs, 0);
}

}  // namespace
