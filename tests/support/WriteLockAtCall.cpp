// WriteLockAtCall (WriteLockAtCall.h).
#include "support/WriteLockAtCall.h"

#include "platform/effects/Effects.h"

namespace mm::test {

WriteLockAtCall::WriteLockAtCall(std::string path, std::string operation)
    : path_(std::move(path)), operation_(std::move(operation)) {
  mm::effects::watchCallsForTest([this](const mm::effects::Origin& origin) {
    if (taken_ || origin.operation != operation_) return;
    lock_.emplace(path_);
    taken_ = true;
  });
}

WriteLockAtCall::~WriteLockAtCall() {
  mm::effects::watchCallsForTest(nullptr);
  lock_.reset();
}

}  // namespace mm::test
