// HookSlot: one test hook and the context it is called with, set by a test
// and read by the code the test watches.
//
// A test sets the hook while requests may run on other threads: set()
// clears the function first, stores the context, then stores the function,
// so a reader that loads a function always loads the context set with it
// (or a later one).  call() does nothing while no hook is set.
//
// Ownership: the slot is a namespace-scope value of the file that offers
// the hook; the context belongs to the test.  Thread-safety: set() and
// call() may run on any threads at once.
#pragma once

#include <atomic>
#include <utility>

namespace mm::db {

template <class Fn>
class HookSlot {
 public:
  void set(Fn hook, void* context) {
    hook_.store(nullptr);
    context_.store(context);
    hook_.store(hook);
  }

  // Calls the hook, if one is set, with its context first and then ARGS.
  template <class... Args>
  void call(Args&&... args) const {
    if (const Fn hook = hook_.load()) hook(context_.load(), std::forward<Args>(args)...);
  }

 private:
  std::atomic<Fn> hook_{nullptr};
  std::atomic<void*> context_{nullptr};
};

}  // namespace mm::db
