// Rights questions over SecUsers, SecUserGroups, SecGroupMembers,
// SecEntityRights and SecCapabilities.
#include "platform/security/RightsQuery.h"

#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"
#include "platform/security/GrantedRights.h"
#include "platform/security/SecurityRights.h"

namespace mm::security {
namespace {

// The user's own rows, and with :groups = 1 the rows of the enabled groups
// the user belongs to; only an enabled user holds anything.
constexpr const char* kPrincipalClause =
    " AND EXISTS (SELECT 1 FROM SecUsers u WHERE u.UserId = :user AND u.Enabled = 1)"
    " AND ((r.PrincipalType = 1 AND r.PrincipalId = :user)"
    "   OR (:groups = 1 AND r.PrincipalType = 2 AND r.PrincipalId IN"
    "       (SELECT m.GroupId FROM SecGroupMembers m JOIN SecUserGroups g ON g.GroupId = m.GroupId"
    "         WHERE m.UserId = :user AND g.Enabled = 1)))";

// The administrator is a single user id from a host setting; 0, the default, means there is none.
// The sign is tested before the cast, since a negative setting would turn into a huge unsigned id.
// The questions below ask this before their SQL, so for this user neither a rights row nor the
// Enabled flag is consulted.
bool isAdministrator(unsigned long userId) {
  const long long admin = mm::db::hostSettingInt(kAdministratorSetting, 0);
  return admin > 0 && static_cast<unsigned long long>(admin) == userId;
}

// Keeps "no such row" apart from "could not be read", so that a failed query is not taken for a
// plain No. ERRORCODE is written only for Error, so callers must look at the answer before the
// code.
Answer answerOf(const mm::db::SqlResult& result, int* errorCode = nullptr) {
  if (result.code == mm::db::kOk) return Answer::Yes;
  if (result.code == mm::db::kNoData) return Answer::No;
  if (errorCode) *errorCode = result.code;
  return Answer::Error;
}

// The row of an entity of ENTITYCODE by id, or null for a code whose
// entities this server does not keep.  The texts are made once: every
// rights question runs one.
const std::string* entityRowQuery(int entityCode) {
  // A media agent counts as kept when either table has its id; LIMIT 1 ends the search at the
  // first hit.
  static const std::string mediaAgent =
      "SELECT 1 FROM APP_Client WHERE id = ?1 UNION ALL SELECT 1 FROM MMHost WHERE ClientId = ?1 LIMIT 1";
  static const std::string client = "SELECT 1 FROM APP_Client WHERE id = ?1";
  static const std::string library = "SELECT 1 FROM MMLibrary WHERE LibraryId = ?1";
  static const std::string storagePolicy = "SELECT 1 FROM archGroup WHERE id = ?1";
  static const std::string exportLocation = "SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1";
  static const std::string movementPolicy = "SELECT 1 FROM HMPolicy WHERE PolicyId = ?1";
  static const std::string container = "SELECT 1 FROM MMContainer WHERE ContainerId = ?1";
  switch (entityCode) {
    case kEntityMediaAgent: return &mediaAgent;
    case kEntityClient: return &client;
    case kEntityLibrary: return &library;
    case kEntityStoragePolicy: return &storagePolicy;
    case kEntityExportLocation: return &exportLocation;
    case kEntityMovementPolicy: return &movementPolicy;
    case kEntityContainer: return &container;
    default: return nullptr;
  }
}

}  // namespace

Answer entityInDomain(mm::db::ReadSession& session, int entityCode, unsigned long entityId, int* errorCode) {
  // Id 0 stands for all entities of a kind and has no row to find. It is answered before the code
  // is looked up, so the answer is Yes even for a code without a query.
  if (entityId == 0) return Answer::Yes;
  const std::string* sql = entityRowQuery(entityCode);
  if (sql == nullptr) return Answer::No;
  return answerOf(session.exists(*sql, {static_cast<int64_t>(entityId)}), errorCode);
}

Answer holdsEntityRight(mm::db::ReadSession& session, const EntityRightQuestion& q, int* errorCode) {
  // No user and a domain that is not local are answered No without touching the database.
  if (q.userId == 0 || !isLocalDomain(q.domainId)) return Answer::No;
  // The entity's existence is asked first, so an entity that is gone gives No even to the
  // administrator, whom only entityRightHeld lets through. A No or an Error is returned as it
  // came.
  if (const Answer kept = entityInDomain(session, q.entityCode, q.entityId, errorCode); kept != Answer::Yes)
    return kept;
  const Answer held = entityRightHeld(session, q, errorCode);
  // Only a Yes is remembered. entityRightHeld itself remembers nothing, so a question asked again
  // through it is not recorded a second time.
  if (held == Answer::Yes) rememberEntityRight(q);
  return held;
}

Answer entityRightHeld(mm::db::ReadSession& session, const EntityRightQuestion& q, int* errorCode) {
  if (q.userId == 0 || !isLocalDomain(q.domainId)) return Answer::No;
  if (isAdministrator(q.userId)) return Answer::Yes;
  // A rights row with EntityId 0 covers every entity of its code: asked about library 12, a row
  // for 12 or a row for 0 will do, but asked about 0, only the row for 0. The table must keep the
  // alias r, because the principal clause appended here refers to it.
  static const std::string sql =
      std::string("SELECT 1 FROM SecEntityRights r"
                  " WHERE r.RightId = :right AND r.EntityCode = :code AND r.DomainId = :domain"
                  " AND (r.EntityId = :entity OR r.EntityId = 0)") +
      kPrincipalClause + " LIMIT 1";
  // Parameters in order of first appearance: right, code, domain, entity, user, groups.
  return answerOf(session.exists(sql, {static_cast<int64_t>(q.right), static_cast<int64_t>(q.entityCode),
                                     static_cast<int64_t>(effectiveDomain(q.domainId)),
                                     static_cast<int64_t>(q.entityId), static_cast<int64_t>(q.userId),
                                     static_cast<int64_t>(q.throughGroups ? 1 : 0)}),
                  errorCode);
}

Answer holdsCapability(mm::db::ReadSession& session, unsigned long userId, int capability,
                       unsigned long domainId) {
  // As with entity rights, the asking and the remembering are separate: capabilityHeld answers
  // without recording anything.
  const Answer held = capabilityHeld(session, userId, capability, domainId);
  if (held == Answer::Yes) rememberCapability(userId, capability, domainId);
  return held;
}

Answer capabilityHeld(mm::db::ReadSession& session, unsigned long userId, int capability, unsigned long domainId) {
  if (userId == 0 || !isLocalDomain(domainId)) return Answer::No;
  if (isAdministrator(userId)) return Answer::Yes;
  static const std::string sql =
      std::string("SELECT 1 FROM SecCapabilities r WHERE r.Capability = :capability AND r.DomainId = :domain") +
      kPrincipalClause + " LIMIT 1";
  // The values follow the order in which the names first appear: capability, domain, user, groups.
  // The final 1 turns groups on, so a capability held through an enabled group counts as the
  // user's own.
  return answerOf(session.exists(sql, {static_cast<int64_t>(capability), static_cast<int64_t>(effectiveDomain(domainId)),
                                       static_cast<int64_t>(userId), int64_t{1}}));
}

Answer holdsAnyDomainRight(mm::db::ReadSession& session, unsigned long userId, unsigned long domainId) {
  if (userId == 0 || !isLocalDomain(domainId)) return Answer::No;
  if (isAdministrator(userId)) return Answer::Yes;
  // Only rows for EntityId 0 count, whatever their right or entity code. A user who manages just
  // library 12 holds no domain right through that row.
  static const std::string entitySql =
      std::string("SELECT 1 FROM SecEntityRights r WHERE r.EntityId = 0 AND r.DomainId = :domain") + kPrincipalClause +
      " LIMIT 1";
  const auto domain = static_cast<int64_t>(effectiveDomain(domainId));
  const auto user = static_cast<int64_t>(userId);
  Answer held = answerOf(session.exists(entitySql, {domain, user, int64_t{1}}));
  // Capabilities are asked only after a plain No. An Error from the first query is returned as it
  // is, so a Yes or No from the second cannot hide it.
  if (held == Answer::No) {
    static const std::string capabilitySql =
        std::string("SELECT 1 FROM SecCapabilities r WHERE r.DomainId = :domain") + kPrincipalClause + " LIMIT 1";
    held = answerOf(session.exists(capabilitySql, {domain, user, int64_t{1}}));
  }
  if (held == Answer::Yes) rememberAnyDomainRight(userId, domainId);
  return held;
}

// Stores rights for the user's own id, not for a group, in the local domain. ENTITYID 0 would
// grant them on every entity of the code, since entityRightHeld accepts such rows for any id.
int grantEntityRights(unsigned long userId, int entityCode, unsigned long entityId, std::initializer_list<int> rights) {
  if (userId == 0) return mm::db::kErrRefused;
  // The administrator already passes each question without rows, so none are written.
  if (isAdministrator(userId)) return mm::db::kOk;
  const auto user = static_cast<int64_t>(userId);
  const mm::db::SqlResult enabled =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM SecUsers WHERE UserId = ?1 AND Enabled = 1", {user});
  // No row means that the user is unknown or disabled. Both are refused, as the principal clause
  // would ignore a disabled user's rights anyway; other failures return their own code.
  if (enabled.code == mm::db::kNoData) return mm::db::kErrRefused;
  if (enabled.code != mm::db::kOk) return enabled.code;
  for (int right : rights) {
    // OR IGNORE skips a row that would break a uniqueness rule, so granting a right again need not
    // fail. The loop stops at the first error with its code, and this function does not take back
    // the rows inserted before it.
    const mm::db::SqlResult r = mm::db::execSql(
        mm::db::DbFile::Main,
        "INSERT OR IGNORE INTO SecEntityRights (PrincipalType, PrincipalId, RightId, EntityCode, EntityId, DomainId)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        {int64_t{kPrincipalUser}, user, int64_t{right}, int64_t{entityCode}, static_cast<int64_t>(entityId),
         int64_t{kLocalDomionId}});
    if (!r.ok()) return r.code;
  }
  return mm::db::kOk;
}

}  // namespace mm::security
