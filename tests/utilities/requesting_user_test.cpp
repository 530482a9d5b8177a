// The requesting user goes with the work a thread hands over: a pool item
// and a started thread run with the user of the thread that handed them,
// and a pool's worker runs the next item with that item's own user, never
// one left over from the item before.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/KvThread.h"
#include "platform/sys/KvThreadPool.h"
#include "platform/sys/RequestingUser.h"

namespace {

// The users the items saw, in the order they ran.
struct Seen {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::string> users;
};

void* note(void* argument) {
  auto* seen = static_cast<Seen*>(argument);
  std::lock_guard<std::mutex> lock(seen->mutex);
  seen->users.push_back(mm::sys::requestingUser());
  seen->done.notify_all();
  return nullptr;
}

TEST(RequestingUser, APoolItemRunsWithTheUserOfTheThreadThatHandedIt) {
  Seen seen;
  KvThreadPool pool;
  ASSERT_TRUE(pool.initThreadPool("users", 0xFFFFFFFF, 1, 1, 1));
  mm::sys::setRequestingUser("operator");
  ASSERT_NE(pool.doWork(&note, &seen), -1);
  mm::sys::setRequestingUser("");
  ASSERT_NE(pool.doWork(&note, &seen), -1);
  EXPECT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(seen.users, (std::vector<std::string>{"operator", ""}))
      << "the one worker runs each item with its own user";
}

TEST(RequestingUser, AStartedThreadRunsWithTheUserOfItsStarter) {
  Seen seen;
  {
    const mm::sys::RequestingUserScope scope("operator");
    KvThread thread;
    ASSERT_EQ(thread.createThread([](void* argument) { note(argument); }, &seen), 0);
  }
  EXPECT_EQ(mm::sys::requestingUser(), "") << "the scope put the starter's user back";
  std::unique_lock<std::mutex> lock(seen.mutex);
  ASSERT_TRUE(seen.done.wait_for(lock, std::chrono::seconds(30), [&] { return !seen.users.empty(); }));
  EXPECT_EQ(seen.users, (std::vector<std::string>{"operator"}));
}

}  // namespace
