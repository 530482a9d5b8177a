// WriteLockAtCall (WriteLockAtCall.h).
#include "support/WriteLockAtCall.h"

#include "platform/db/FaultHook.h"
#include "platform/db/RequestGrants.h"
#include "platform/effects/Effects.h"

namespace mm::test {

WriteLockAtCall::WriteLockAtCall(std::string path, std::string operation, bool freed)
    : path_(std::move(path)), operation_(std::move(operation)) {
  mm::effects::watchCallsForTest([this](const mm::effects::Origin& origin) {
    if (taken_ || origin.operation != operation_) return;
    lock_.emplace(path_);
    taken_ = true;
  });
  if (!freed) return;
  mm::db::fault::setStatementHook(
      [](void* self) {
        // Only the stopped request's own thread knows of its stop: a
        // worker's statement never touches the lock.
        if (mm::db::rightsWithdrawn().empty()) return;
        static_cast<WriteLockAtCall*>(self)->lock_.reset();
      },
      this);
}

WriteLockAtCall::~WriteLockAtCall() {
  mm::effects::watchCallsForTest(nullptr);
  mm::db::fault::setStatementHook(nullptr, nullptr);
  lock_.reset();
}

}  // namespace mm::test
