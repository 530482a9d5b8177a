// EvSecurityCheck: an EvSecurityMgr for a request, with the check on the
// central server's storage configuration and the checks on media movement
// objects.
//
// Media movement checks (true: allowed), each on DOMAIN (0: the local
// Domion) and an entity id; id 0 asks for the right on every entity of the
// kind (answered only by a grant for the whole domain):
//   canManageHaulMarkPolicy     right 10 on a media movement policy (0x804)
//   canManageHaulMarkLocation   right 10 on an export location (0x803)
//   canManageHaulMarkContainer  right 10 on a container (0x805)
//   canManageHaulMarkLibrary    right 20, media movement, on a library (0x801)
//   canManageHaulMarkShelf      the same, for a shelf library only: a library
//                               whose type is not 8 (or that has no row) is
//                               refused whatever the user holds.
// A refusal leaves its reason in getResponseString: the media movement text
// (0x23000721) for libraries and shelves, the shelf text (0x23000722) for a
// library that is no shelf library, the entity text (0x23000705) for the
// others.
//
// Ownership and thread-safety: as EvSecurityMgr.
#pragma once

#include "platform/security/EvSecurityMgr.h"

class EvSecurityCheck : public EvSecurityMgr {
 public:
  explicit EvSecurityCheck(long long sequenceNumber) : EvSecurityMgr(sequenceNumber) {}
  ~EvSecurityCheck() override;

  // May the user manage the storage configuration of the central server of
  // the domain (capability on the whole domain; 0: the local Domion)?
  bool canManageCentore(unsigned long userId, unsigned long domainId);

  bool canManageHaulMarkPolicy(unsigned long userId, unsigned long domainId, unsigned long policyId);
  bool canManageHaulMarkLocation(unsigned long userId, unsigned long domainId, unsigned long locationId);
  bool canManageHaulMarkContainer(unsigned long userId, unsigned long domainId, unsigned long containerId);
  bool canManageHaulMarkLibrary(unsigned long userId, unsigned long domainId, unsigned long libraryId);
  bool canManageHaulMarkShelf(unsigned long userId, unsigned long domainId, unsigned long libraryId);

  // MMLibrary.LibraryTypeId of a shelf library.
  static constexpr int kShelfLibraryType = 8;
};
