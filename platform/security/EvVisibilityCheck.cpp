// EvVisibilityCheck: library visibility and the capability filter.
#include "platform/security/EvVisibilityCheck.h"

#include "platform/security/SecurityMessages.h"

EvVisibilityCheck::~EvVisibilityCheck() = default;

int EvVisibilityCheck::canSeeLibrary(unsigned long userId, unsigned long libraryId) {
  using mm::security::Answer;
  Answer answer = Answer::Error;
  if (getStatus() == 0) {
    const mm::db::SqlResult r =
        session().exec("SELECT 1 FROM SecVisibleLibraries WHERE UserId = ?1 AND LibraryId = ?2 LIMIT 1",
                       {static_cast<int64_t>(userId), static_cast<int64_t>(libraryId)});
    answer = r.code == mm::db::kOk ? Answer::Yes : r.code == mm::db::kNoData ? Answer::No : Answer::Error;
  }
  if (answer == Answer::Yes) return 1;
  refuse(answer, mm::security::kMsgNoRight, userId, libraryId);
  return 0;
}

void EvVisibilityCheck::GetCapabilityBitsToLook(unsigned long mode, unsigned long selector, unsigned long long bits1,
                                                unsigned long long bits2, unsigned long long& result) {
  result = 0;
  if (mode == 0 || selector > 62) return;
  const unsigned long long held = bits1 & bits2;
  if (held & (1ULL << selector)) result = held;
}
