// EvSecurityNew: the transaction it holds from construction to destruction,
// and the entity permission question on it.
#include "platform/security/EvSecurityNew.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/security/GrantedRights.h"
#include "platform/security/RightsQuery.h"
#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

using mm::security::Answer;

namespace {

// Whether USER may see the entity: the visibility view of its kind holds the
// pair.  (View, id column) per entity code.
Answer maySee(mm::db::ReadSession& session, int entityCode, long long user, long long id, int* errorCode) {
  // Both texts are string literals because rememberVisible keeps the pointer, not a copy; a query
  // built in a local buffer would dangle there. Any code other than the media agent's falls to the
  // storage policy view, so a new entity kind needs its own branch.
  const char* sql = entityCode == mm::security::kEntityMediaAgent
                        ? "SELECT 1 FROM SecVisibleMediaAgents WHERE UserId = ?1 AND ClientId = ?2 LIMIT 1"
                        : "SELECT 1 FROM SecVisibleStoragePolicies WHERE UserId = ?1 AND ArchGroupId = ?2 LIMIT 1";
  const mm::db::SqlResult r = session.exec(sql, {user, id});
  if (r.code == mm::db::kOk) {
    mm::security::rememberVisible(sql, user, id);
    return Answer::Yes;
  }
  if (r.code == mm::db::kNoData) return Answer::No;
  *errorCode = r.code;
  // The code is written on this path alone, so the caller's 0 survives a Yes or a No.
  return Answer::Error;
}

}  // namespace

// A transaction that fails to open is not thrown but kept in m_tranStatus, which both public
// questions test before touching the database.
EvSecurityNew::EvSecurityNew(DBtran* transaction, int localeId)
    : m_localeId(localeId), m_event("EvSecurityNew"), m_tran(transaction, "EvSecurityNew") {
  std::string ignored;  // ensureTran logs its own failure
  m_tranStatus = m_tran.ensureTran(ignored);
}

EvSecurityNew::~EvSecurityNew() {
  std::string ignored;  // commitIfOwnTran logs its own failure
  m_tran.commitIfOwnTran(ignored);
}

void EvSecurityNew::refuseUnreadable(int user) {
  char text[1024];
  EvGetLocText(mm::security::kMsgRightsUnreadable, text, sizeof text, static_cast<unsigned long>(m_localeId), user);
  m_error = text;
}

void EvSecurityNew::refuse(unsigned long messageId, int user, int entity) {
  char text[1024];
  EvGetLocText(messageId, text, sizeof text, static_cast<unsigned long>(m_localeId), user, entity);
  m_error = text;
}

// Works from the cheapest refusal to the dearest: transaction state, supported type, session, copy
// to policy, domain, then the right. ALLOWED is cleared first and set on a single path, so every
// early return refuses. A return of 0 with ALLOWED false is a decided no; any other return means
// nothing was decided.
int EvSecurityNew::hasPermissionForUserOnEntity(bool& allowed, int right, int user, int type, int id, int parent1,
                                                int parent2, int parent3, int parent4, int parent5, int parent6,
                                                int parent7, int parent8) {
  const char* tag = "EvSecurityNew::hasPermissionForUserOnEntity";
  allowed = false;
  if (m_tranStatus != 0) {
    refuseUnreadable(user);
    return m_tranStatus;
  }
  // One OR tests all eight parents at once, since a set bit in any of them survives, negative
  // values included: parent2 = 4 with the rest 0 gives 4 and is refused.
  if ((type != kTypeMediaAgent && type != kTypeStoragePolicyCopy) ||
      (parent1 | parent2 | parent3 | parent4 | parent5 | parent6 | parent7 | parent8) != 0) {
    m_event.Error(tag, "right [%d] on entity [%d/%d]: entity type or parent ids not supported", right, type, id);
    refuse(mm::security::kMsgNoRight, user, id);
    return 0;
  }
  // The session reads inside the transaction ensured above.
  mm::db::ReadSession session;
  if (session.status() != 0) {
    refuseUnreadable(user);
    return session.status();
  }
  int entityCode = mm::security::kEntityMediaAgent;
  long long entityId = id;
  // Rights are kept on the policy, not on its copies, so a copy is first turned into its policy.
  // Copy 7 with archGroupId 3 is asked as policy 3.
  if (type == kTypeStoragePolicyCopy) {
    entityCode = mm::security::kEntityStoragePolicy;
    const mm::db::SqlResult copy =
        session.exec("SELECT archGroupId FROM archGroupCopy WHERE id = ?1", {static_cast<int64_t>(id)});
    // A copy without a row is a decided no and returns 0; other failures below return their code,
    // because then the rights were never looked at.
    if (copy.code == mm::db::kNoData) {
      refuse(mm::security::kMsgNoRight, user, id);
      return 0;
    }
    if (copy.code != mm::db::kOk) {
      refuseUnreadable(user);
      return copy.code;
    }
    entityId = mm::db::asInt(copy.rows[0][0]);
  }
  Answer answer = Answer::No;
  int errorCode = 0;
  // A user of 0 or less skips both reads and keeps the No. The test also protects the casts below,
  // where -1 would become a huge unsigned id.
  if (user > 0) {
    // A media agent or policy this domain does not keep is refused first.
    answer = mm::security::entityInDomain(session, entityCode, static_cast<unsigned long>(entityId), &errorCode);
    // Right 0 is no row in the rights table, so it goes to the visibility view; other rights are
    // asked in domain 0, the local one, with the user's groups counted.
    if (answer == Answer::Yes)
      answer = right == kRightSee
                   ? maySee(session, entityCode, user, entityId, &errorCode)
                   : mm::security::holdsEntityRight(session,
                                                    {static_cast<unsigned long>(user), right, entityCode,
                                                     static_cast<unsigned long>(entityId), 0, true},
                                                    &errorCode);
  }
  if (answer == Answer::Yes) {
    allowed = true;
    return 0;
  }
  // The error may come from the domain read or from the right itself; both fill the same
  // errorCode.
  if (answer == Answer::Error) {
    refuseUnreadable(user);
    return errorCode;
  }
  // Names the id the caller passed, not entityId, so a refusal on a copy speaks of the copy and
  // not of its policy.
  refuse(mm::security::kMsgNoRight, user, id);
  return 0;
}

int EvSecurityNew::setStoragePolicyCreatorPermissions(unsigned long userId, long long policyId, bool /*check*/,
                                                      DBtran* /*tran*/) {
  const char* tag = "EvSecurityNew::setStoragePolicyCreatorPermissions";
  if (m_tranStatus != 0) return m_tranStatus;
  // The policy must have a row before rights are written on it; otherwise the read's own code,
  // kNoData included, goes back and nothing is granted.
  const mm::db::SqlResult policy =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM archGroup WHERE id = ?1", {int64_t{policyId}});
  if (policy.code != mm::db::kOk) {
    m_event.Error(tag, "storage policy [%lld] cannot be read: %s", policyId,
                  policy.code == mm::db::kNoData ? "no such policy" : policy.error.c_str());
    return policy.code;
  }
  const int code = mm::security::grantEntityRights(
      userId, mm::security::kEntityStoragePolicy, static_cast<unsigned long>(policyId),
      {mm::security::kRightManage, mm::security::kRightDedupOperations, mm::security::kRightDedupRecovery});
  if (code != mm::db::kOk)
    m_event.Error(tag, "creator rights of user [%lu] on storage policy [%lld] not written: error [%d]", userId,
                  policyId, code);
  return code;
}
