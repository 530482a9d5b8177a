// EvVisibilityCheck: an EvSecurityMgr for what a user may see.
//
// Ownership and thread-safety: as EvSecurityMgr.
#pragma once

#include "platform/security/EvSecurityMgr.h"

class EvVisibilityCheck : public EvSecurityMgr {
 public:
  explicit EvVisibilityCheck(long long sequenceNumber) : EvSecurityMgr(sequenceNumber) {}
  ~EvVisibilityCheck() override;

 private:
  long long m_visibility = 0;
};
