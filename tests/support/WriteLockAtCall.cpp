// WriteLockAtCall (WriteLockAtCall.h).
#include "support/WriteLockAtCall.h"

#include "platform/db/FaultHook.h"
#include "platform/effects/Effects.h"

namespace mm::test {

WriteLockAtCall::WriteLockAtCall(std::string path, std::string operation, Hold hold)
    : path_(std::move(path)), operation_(std::move(operation)), hold_(hold) {
  mm::effects::watchCallsForTest([this](const mm::effects::Origin& origin) {
    // taken_ stays set after the lock is let go, so a later call of the same operation does not
    // take it again.
    if (taken_ || origin.operation != operation_) return;
    lock_.emplace(path_);
    taken_ = true;
  });
  if (hold_ == Hold::NextTurn)
    mm::db::fault::setTurnBeginHook(
        [](void* self, mm::db::fault::TurnStep step, int) {
          // Turns answered before the lock was taken find lock_ empty, and the reset does nothing.
          if (step == mm::db::fault::TurnStep::Answered) static_cast<WriteLockAtCall*>(self)->lock_.reset();
        },
        this);
}

WriteLockAtCall::~WriteLockAtCall() {
  // The callbacks hold this object's address, so they go before its members do.
  mm::effects::watchCallsForTest(nullptr);
  if (hold_ == Hold::NextTurn) mm::db::fault::setTurnBeginHook(nullptr, nullptr);
  lock_.reset();
}

}  // namespace mm::test
