// EvSecurityCheck: the central server check.
#include "platform/security/EvSecurityCheck.h"

#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

EvSecurityCheck::~EvSecurityCheck() = default;

bool EvSecurityCheck::canManageCentore(unsigned long userId, unsigned long domainId) {
  using mm::security::Answer;
  const Answer answer = getStatus() == 0
                            ? mm::security::holdsCapability(session(), userId,
                                                            mm::security::kCapabilityManageStorage, domainId)
                            : Answer::Error;
  if (answer == Answer::Yes) return true;
  refuse(answer, mm::security::kMsgNoManageStorage, userId,
         static_cast<unsigned long>(mm::security::effectiveDomain(domainId)));
  return false;
}
