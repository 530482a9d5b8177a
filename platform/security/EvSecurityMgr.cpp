// EvSecurityMgr: rights questions on a read-only session, with the refusal
// texts of the check's locale.
#include "platform/security/EvSecurityMgr.h"

#include "platform/db/RequestGrants.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

using mm::security::Answer;
using mm::security::EntityRightQuestion;

// Answers rights questions in three steps: the domain must be local, the user's rights are read,
// and a refusal gets its text. Most questions go through ask, and the storage policy check calls
// it once per media agent until one settles the matter. Answers stay three-valued until the end,
// so that a failed read is not reported as a lacking right. The text and the two flags, read
// failed and entity missing, are shared state that later questions overwrite, so callers must read
// them before asking again.
unsigned long mm::security::missingEntityMessage(int entityCode) {
  switch (entityCode) {
    case kEntityMediaAgent: return kMsgNoSuchMediaAgent;
    case kEntityClient: return kMsgNoSuchClient;
    case kEntityExportLocation: return kMsgNoSuchExportLocation;
    case kEntityMovementPolicy: return kMsgNoSuchMovementPolicy;
    case kEntityContainer: return kMsgNoSuchContainer;
    case kEntityLibrary: return kMsgNoSuchLibrary;
    default: return 0;
  }
}

EvSecurityMgr::EvSecurityMgr(long long sequenceNumber)
    : EvReturnData(),
      m_localDomionId(mm::security::kLocalDomionId),
      m_localeId(EvReturnData::returnLocaleId(sequenceNumber)) {
  // Taken once, at construction: when it is not 0, ask and canManageMediaAgentForSP refuse with
  // Error without running a query.
  m_status = m_session.status();
}

EvSecurityMgr::~EvSecurityMgr() = default;

// Both flags are set afresh, so a mark left by an earlier question cannot survive. The text for
// unreadable rights takes only the user id, while a refusal text also gets the entity id.
void EvSecurityMgr::refuse(Answer answer, unsigned long refusalId, unsigned long userId, unsigned long entityId) {
  m_readFailed = answer == Answer::Error;
  m_entityMissing = false;
  char text[1024];
  if (answer == Answer::Error)
    EvGetLocText(mm::security::kMsgRightsUnreadable, text, sizeof text, m_localeId, userId);
  else
    EvGetLocText(refusalId, text, sizeof text, m_localeId, userId, entityId);
  m_response = text;
}

// For refusal texts that take the user id alone; otherwise it keeps the same state as refuse.
void EvSecurityMgr::refuseNamingUser(Answer answer, unsigned long refusalId, unsigned long userId) {
  m_readFailed = answer == Answer::Error;
  m_entityMissing = false;
  char text[1024];
  EvGetLocText(answer == Answer::Error ? mm::security::kMsgRightsUnreadable : refusalId, text, sizeof text, m_localeId,
               userId);
  m_response = text;
}

bool EvSecurityMgr::asksLocalDomain(unsigned long domainId) {
  // Cleared before the test because a question that ends in yes never reaches refuse. The response
  // is not cleared here, so after a yes it may still hold an older refusal.
  m_readFailed = false;
  m_entityMissing = false;
  if (mm::security::isLocalDomain(domainId)) return true;
  // For example, 4294967295 is shown as -1.
  char text[1024];
  // Request domains are 32-bit values: shown signed, as the request gave them.
  EvGetLocText(mm::security::kMsgForeignDomain, text, sizeof text, m_localeId,
               static_cast<long>(static_cast<int>(static_cast<unsigned int>(domainId))));
  m_response = text;
  return false;
}

// Yes means the refusal has been worded as a missing entity, No that the ordinary refusal applies,
// and Error that a read failed.
Answer EvSecurityMgr::refuseAsMissing(const EntityRightQuestion& q) {
  const unsigned long missing = mm::security::missingEntityMessage(q.entityCode);
  // Id 0 stands for every entity, so nothing can be missing, and a kind without a text of its own
  // keeps the ordinary refusal.
  if (q.entityId == 0 || missing == 0) return Answer::No;
  const Answer inDomain = mm::security::entityInDomain(m_session, q.entityCode, q.entityId);
  // An entity that exists in the domain was refused for lack of the right, so the ordinary text is
  // the true one.
  if (inDomain != Answer::No) return inDomain == Answer::Error ? Answer::Error : Answer::No;
  // Only a user with the right on every entity of the kind is told that the id does not exist.
  // Anyone else gets the same text as for an existing entity, which keeps the answer from
  // revealing which ids are in use.
  EntityRightQuestion everyEntity = q;
  everyEntity.entityId = 0;
  // Asked to word the refusal: its yes grants nothing.
  const mm::db::NotAGrant wording;
  const Answer onEvery = mm::security::holdsEntityRight(m_session, everyEntity);
  if (onEvery != Answer::Yes) return onEvery;
  char text[1024];
  EvGetLocText(missing, text, sizeof text, m_localeId, q.entityId);
  m_response = text;
  m_entityMissing = true;
  return Answer::Yes;
}

bool EvSecurityMgr::ask(const EntityRightQuestion& q, unsigned long refusalId) {
  if (!asksLocalDomain(q.domainId)) return false;
  Answer answer = m_status == 0 ? mm::security::holdsEntityRight(m_session, q) : Answer::Error;
  if (answer == Answer::Yes) return true;
  if (answer == Answer::No) {
    const Answer missing = refuseAsMissing(q);
    // The response is already written; going on to refuse would replace it and clear the missing
    // mark.
    if (missing == Answer::Yes) return false;
    // The No cannot be worded reliably once a follow-up read has failed, so the whole question is
    // reported as unreadable.
    if (missing == Answer::Error) answer = Answer::Error;
  }
  refuse(answer, refusalId, q.userId, q.entityId);
  return false;
}

bool EvSecurityMgr::canManageMediaAgent(unsigned long userId, unsigned long domainId, unsigned long mediaAgentId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityMediaAgent, mediaAgentId, domainId, true},
             mm::security::kMsgNoManageMediaAgent);
}

bool EvSecurityMgr::canManageLibrary(unsigned long userId, unsigned long domainId, unsigned long libraryId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityLibrary, libraryId, domainId, true},
             mm::security::kMsgNoManageLibrary);
}

bool EvSecurityMgr::canManageClient(unsigned long userId, unsigned long domainId, unsigned long clientId) {
  return ask({userId, mm::security::kRightManage, mm::security::kEntityClient, clientId, domainId, true},
             mm::security::kMsgNoManageClient);
}

bool EvSecurityMgr::canAdminLibrary(unsigned long userId, unsigned long domainId, unsigned long libraryId) {
  return ask({userId, mm::security::kRightAdminister, mm::security::kEntityLibrary, libraryId, domainId, true},
             mm::security::kMsgNoAdminLibrary);
}

bool EvSecurityMgr::userHasRight(unsigned long userId, int right, bool /*inherit*/, int entityCode,
                                 unsigned long entityId, unsigned long parent1, unsigned long parent2,
                                 unsigned long parent3, unsigned long parent4, unsigned long parent5,
                                 unsigned long parent6, unsigned long scope, bool throughGroups) {
  // The OR is nonzero as soon as one parent id is given. Such a call is refused because ignoring
  // the parents would answer a different question from the one asked.
  if ((parent1 | parent2 | parent3 | parent4 | parent5 | parent6) != 0) {
    EvDebug().Error("EvSecurityMgr::userHasRight", "right [%d] on entity [0x%x/%lu]: parent ids are not supported",
                    right, entityCode, entityId);
    refuse(Answer::No, mm::security::kMsgNoRight, userId, entityId);
    return false;
  }
  return ask({userId, right, entityCode, entityId, scope, throughGroups}, mm::security::kMsgNoRight);
}

// Returns 1 when the user may manage at least one media agent that hosts a data path of the
// policy's copies.
int EvSecurityMgr::canManageMediaAgentForSP(unsigned long userId, unsigned long domainId,
                                            unsigned long storagePolicyId) {
  if (!asksLocalDomain(domainId)) return 0;
  if (m_status != 0) {
    refuse(Answer::Error, mm::security::kMsgNoManageMediaAgent, userId, 0);
    return 0;
  }
  // DISTINCT asks about a host once, however many paths it serves. Hosts of 0 must stay out, since
  // id 0 would turn the question into one about every media agent.
  const mm::db::SqlResult agents = m_session.exec(
      "SELECT DISTINCT d.HostClientId FROM MMDataPath d JOIN archGroupCopy c ON c.id = d.CopyId"
      " WHERE c.archGroupId = ?1 AND d.HostClientId > 0 ORDER BY d.HostClientId",
      {static_cast<int64_t>(storagePolicyId)});
  // A policy without such a host is refused for everyone, even a user with the right on all
  // agents.
  if (agents.code == mm::db::kNoData) {
    refuse(Answer::No, mm::security::kMsgNoManageMediaAgent, userId, 0);
    return 0;
  }
  if (agents.code != mm::db::kOk) {
    refuse(Answer::Error, mm::security::kMsgNoManageMediaAgent, userId, 0);
    return 0;
  }
  for (const mm::db::SqlRow& row : agents.rows) {
    const auto agent = static_cast<unsigned long>(mm::db::asInt(row[0]));
    // With agents 3, 5 and 9, a no on 3 and a yes on 5 return 1 without asking about 9.
    if (ask({userId, mm::security::kRightManage, mm::security::kEntityMediaAgent, agent, domainId, true},
            mm::security::kMsgNoManageMediaAgent)) {
      // Drops the refusal an earlier agent may have left, so that a yes carries no text.
      m_response.clear();
      return 1;
    }
    // A right that could not be read decides nothing: no later agent's no
    // may stand for it.
    if (m_readFailed) return 0;
  }
  // Every agent was refused; the response is the one ask wrote for the last of them in id order.
  return 0;
}
