// The requesting user goes with the work a thread hands over: a pool item
// and a started thread run with the user of the thread that handed them,
// and a pool's worker runs the next item with that item's own user, never
// one left over from the item before.  The request's link goes with it the
// same way, and a link that says the request may hand over no more work (it
// was stopped) keeps the work from being handed at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <memory>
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

// A request's link that lets work be handed over while OPEN.
class TestLink : public mm::sys::RequestLink {
 public:
  bool open = true;
  bool mayHandOver() override { return open; }
};

// The link each item saw, in the order they ran.
struct SeenLinks {
  std::mutex mutex;
  std::vector<const mm::sys::RequestLink*> links;
};

void* noteLink(void* argument) {
  auto* seen = static_cast<SeenLinks*>(argument);
  std::lock_guard<std::mutex> lock(seen->mutex);
  seen->links.push_back(mm::sys::requestLink().get());
  return nullptr;
}

TEST(RequestingUser, APoolItemRunsWithTheLinkOfItsRequestAndAStoppedRequestHandsNothing) {
  auto link = std::make_shared<TestLink>();
  SeenLinks seen;
  KvThreadPool pool;
  ASSERT_TRUE(pool.initThreadPool("links", 0xFFFFFFFF, 1, 1, 1));
  mm::sys::setRequestLink(link);
  ASSERT_NE(pool.doWork(&noteLink, &seen), -1);
  link->open = false;
  EXPECT_EQ(pool.doWork(&noteLink, &seen), -1) << "a stopped request hands over no more work";
  KvThread thread;
  EXPECT_EQ(thread.createThread([](void* argument) { noteLink(argument); }, &seen), ECANCELED);
  mm::sys::setRequestLink(nullptr);
  EXPECT_TRUE(pool.waitForAllThreads(true, true, true, -1));
  EXPECT_EQ(seen.links, (std::vector<const mm::sys::RequestLink*>{link.get()}));
}

}  // namespace
