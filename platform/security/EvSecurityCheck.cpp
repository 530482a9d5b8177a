// EvSecurityCheck: the central server check and the media movement checks.
#include "platform/security/EvSecurityCheck.h"

#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

using mm::security::Answer;

// Turns each management question into a user, right, entity and domain, and leaves the decision to
// the inherited ask. Two checks do more: the one for the central server asks for a capability
// instead of an entity right, and the one for shelves reads the library's type before handing over
// to the library check. The refusal text stays in the object until another refusal replaces it, so
// it describes a question only right after that question returned false.
EvSecurityCheck::~EvSecurityCheck() = default;

bool EvSecurityCheck::canManageCentore(unsigned long userId, unsigned long domainId) {
  if (!asksLocalDomain(domainId)) return false;
  // A session with a nonzero status gives Error, not No, so the refusal says the rights could not
  // be read instead of claiming the user lacks them.
  const Answer answer = getStatus() == 0
                            ? mm::security::holdsCapability(session(), userId,
                                                            mm::security::kCapabilityManageStorage, domainId)
                            : Answer::Error;
  if (answer == Answer::Yes) return true;
  refuseNamingUser(answer, mm::security::kMsgNoManageStorage, userId);
  return false;
}

bool EvSecurityCheck::canManageHaulMarkPolicy(unsigned long userId, unsigned long domainId, unsigned long policyId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityMovementPolicy, policyId, domainId, true},
             mm::security::kMsgNoRight);
}

bool EvSecurityCheck::canManageHaulMarkLocation(unsigned long userId, unsigned long domainId,
                                                unsigned long locationId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityExportLocation, locationId, domainId, true},
             mm::security::kMsgNoRight);
}

bool EvSecurityCheck::canManageHaulMarkContainer(unsigned long userId, unsigned long domainId,
                                                 unsigned long containerId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityContainer, containerId, domainId, true},
             mm::security::kMsgNoRight);
}

bool EvSecurityCheck::canManageHaulMarkLibrary(unsigned long userId, unsigned long domainId,
                                               unsigned long libraryId) {
  return ask({userId, mm::security::kRightMediaMovement, mm::security::kEntityLibrary, libraryId, domainId, true},
             mm::security::kMsgNoMoveMedia);
}

bool EvSecurityCheck::canManageHaulMarkShelf(unsigned long userId, unsigned long domainId, unsigned long libraryId) {
  if (!asksLocalDomain(domainId)) return false;
  // Id 0 names no single library, so there is no type to test and the question goes straight to
  // the right on every library.
  if (libraryId != 0) {
    // Only a shelf library passes; its type is read on the check's session.
    Answer answer = Answer::Error;
    // Error stands unless the read proves otherwise: type 8 turns it into Yes, another type or no
    // row into No.
    if (getStatus() == 0) {
      const mm::db::SqlResult r = session().exec("SELECT LibraryTypeId FROM MMLibrary WHERE LibraryId = ?1",
                                                 {static_cast<int64_t>(libraryId)});
      if (r.code == mm::db::kOk)
        answer = mm::db::asInt(r.rows[0][0]) == kShelfLibraryType ? Answer::Yes : Answer::No;
      else if (r.code == mm::db::kNoData)
        answer = Answer::No;
    }
    if (answer != Answer::Yes) {
      refuse(answer, mm::security::kMsgNotShelfLibrary, userId, libraryId);
      return false;
    }
  }
  // Being a shelf library grants nothing by itself; the user's right is decided here.
  return canManageHaulMarkLibrary(userId, domainId, libraryId);
}
