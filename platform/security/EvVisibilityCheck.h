// EvVisibilityCheck: an EvSecurityMgr for what a user may see.
//
//   canSeeLibrary(user, library)   1 when SecVisibleLibraries holds the pair
//                                  (the rule every library list filtered by
//                                  user shares), else 0; a read failure is 0
//                                  with the reason in getResponseString.
//   canUserSeeNonRUvNode(user, bits1, bits2, domain, entityCode, id)
//                                  1 when the user may see the entity as a
//                                  node of a filtered list, with the bits the
//                                  user holds on it in both BITS1 and BITS2
//                                  (the capabilities below); else 0 with both
//                                  0.  Libraries (entity code 0x801) of the
//                                  local domain (0 or 2) only, over
//                                  SecLibraryCapabilities; any other code or
//                                  domain, and a read failure, answer 0.
//   canSeeAll(user, domain)        true when the user may see every entity
//                                  of the domain (0: the local Domion): the
//                                  user holds some right at the scope of
//                                  the whole domain, or is the configured
//                                  administrator.  Fails closed: a read
//                                  failure is false, with the reason in
//                                  getResponseString.
//   GetCapabilityBitsToLook(mode, selector, bits1, bits2, result)
//                                  the capability bits a filtered list reports
//                                  for one entity, 0 meaning "leave it out".
//
// Capability bits are the rights a user holds on an entity, bit 1 << RightId
// (SecLibraryCapabilities, SecMediaAgentCapabilities); a list asks with the
// bits of the user and of the entity (or the same bits twice).  Our rule,
// which fails closed: the selector names the right a list filters on
// (0 to 62); when MODE is not 0 and both sets hold the selector's bit, the
// result is the bits held in both sets; otherwise (mode 0, a selector out of
// range, the right missing from either set) the result is 0.
//
// Ownership and thread-safety: as EvSecurityMgr.
#pragma once

#include "platform/security/EvSecurityMgr.h"

class EvVisibilityCheck : public EvSecurityMgr {
 public:
  explicit EvVisibilityCheck(long long sequenceNumber) : EvSecurityMgr(sequenceNumber) {}
  ~EvVisibilityCheck() override;

  int canSeeLibrary(unsigned long userId, unsigned long libraryId);
  bool canSeeAll(unsigned long userId, unsigned long domainId);
  int canUserSeeNonRUvNode(unsigned long userId, unsigned long long& bits1, unsigned long long& bits2,
                           unsigned long domainId, int entityCode, unsigned long entityId);

  static void GetCapabilityBitsToLook(unsigned long mode, unsigned long selector, unsigned long long bits1,
                                      unsigned long long bits2, unsigned long long& result);

 private:
  long long m_visibility = 0;
};
