// EvVisibilityCheck: library visibility and the capability filter.
#include "platform/security/EvVisibilityCheck.h"

#include "platform/security/GrantedRights.h"
#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

EvVisibilityCheck::~EvVisibilityCheck() = default;

int EvVisibilityCheck::canSeeLibrary(unsigned long userId, unsigned long libraryId) {
  using mm::security::Answer;
  // Starts as Error so that a session that did not open is reported as a read failure and not as a
  // right the user lacks.
  Answer answer = Answer::Error;
  static constexpr const char* kSql = "SELECT 1 FROM SecVisibleLibraries WHERE UserId = ?1 AND LibraryId = ?2 LIMIT 1";
  if (getStatus() == 0) {
    const mm::db::SqlResult r = session().exec(kSql, {static_cast<int64_t>(userId), static_cast<int64_t>(libraryId)});
    answer = r.code == mm::db::kOk ? Answer::Yes : r.code == mm::db::kNoData ? Answer::No : Answer::Error;
  }
  if (answer == Answer::Yes) {
    mm::security::rememberVisible(kSql, static_cast<int64_t>(userId), static_cast<int64_t>(libraryId));
    return 1;
  }
  refuse(answer, mm::security::kMsgNoRight, userId, libraryId);
  return 0;
}

bool EvVisibilityCheck::canSeeAll(unsigned long userId, unsigned long domainId) {
  using mm::security::Answer;
  // asksLocalDomain has already set the foreign-domain text, so this returns without refuse, which
  // would replace it.
  if (!asksLocalDomain(domainId)) return false;
  const Answer answer =
      getStatus() == 0 ? mm::security::holdsAnyDomainRight(session(), userId, domainId) : Answer::Error;
  if (answer == Answer::Yes) return true;
  // Entity 0 stands in the text because the question is about the whole domain, not one entity.
  refuse(answer, mm::security::kMsgNoRight, userId, 0);
  return false;
}

int EvVisibilityCheck::canUserSeeNonRUvNode(unsigned long userId, unsigned long long& bits1,
                                            unsigned long long& bits2, unsigned long domainId, int entityCode,
                                            unsigned long entityId) {
  using mm::security::Answer;
  bits1 = 0;
  bits2 = 0;
  // Another entity code or a foreign domain is a plain No. The answer turns to Error only once the
  // question is one that must be read, and stays so if the session is not open.
  Answer answer = Answer::No;
  if (entityCode == mm::security::kEntityLibrary && mm::security::isLocalDomain(domainId)) {
    answer = Answer::Error;
    if (getStatus() == 0) {
      const mm::db::SqlResult r =
          session().exec("SELECT Capabilities FROM SecLibraryCapabilities WHERE UserId = ?1 AND LibraryId = ?2",
                         {static_cast<int64_t>(userId), static_cast<int64_t>(entityId)});
      answer = r.code == mm::db::kOk ? Answer::Yes : r.code == mm::db::kNoData ? Answer::No : Answer::Error;
      if (answer == Answer::Yes) {
        bits1 = static_cast<unsigned long long>(mm::db::asInt(r.rows[0][0]));
        // Both outputs get the same set, so the AND in GetCapabilityBitsToLook leaves it whole.
        bits2 = bits1;
        // The remembered question asks for the row alone, since its presence is what decides the
        // answer here.
        mm::security::rememberVisible("SELECT 1 FROM SecLibraryCapabilities WHERE UserId = ?1 AND LibraryId = ?2",
                                      static_cast<int64_t>(userId), static_cast<int64_t>(entityId));
        return 1;
      }
    }
  }
  refuse(answer, mm::security::kMsgNoRight, userId, entityId);
  return 0;
}

void EvVisibilityCheck::GetCapabilityBitsToLook(unsigned long mode, unsigned long selector, unsigned long long bits1,
                                                unsigned long long bits2, unsigned long long& result) {
  result = 0;
  // The bound keeps the shift below inside the 64-bit value; shifting by 64 or more is undefined.
  if (mode == 0 || selector > 62) return;
  const unsigned long long held = bits1 & bits2;
  // The selector only decides whether anything is reported; the result is the whole common set.
  // With bits1 = 1040 (bits 10 and 4) and bits2 = 1026 (bits 10 and 1), held is 1024: selector 10
  // gives 1024, selector 4 gives 0.
  if (held & (1ULL << selector)) result = held;
}
