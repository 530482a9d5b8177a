// EvSecurityCheck: an EvSecurityMgr for a request, with the check on the
// central server's storage configuration.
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
};
