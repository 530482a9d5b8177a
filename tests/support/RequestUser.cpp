// The requesting user of a test request (see the header).
#include "support/RequestUser.h"

#include "platform/db/SqlExec.h"
#include "platform/security/SecurityRights.h"
#include "support/TestDb.h"

namespace mm::test {

// Gives a test request its user id and the login name that belongs to it, and grants rights by
// inserting rows into SecEntityRights. The name is read when the user is set, so the SecUsers row
// must exist by then.
void setRequestUser(MessageInfo& info, int userId) {
  info.userId = userId;
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = ?1", {int64_t{userId}});
  // A failed query and a missing row both lead to an empty name.
  info.setUserName(r.code == mm::db::kOk && !r.rows.empty() ? mm::db::asText(r.rows[0][0]).c_str() : "");
}

void grantRight(TestDb& db, int user, int right, int entityCode, int entityId) {
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", user},
                                {"RightId", right},
                                {"EntityCode", entityCode},
                                {"EntityId", entityId},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
}

}  // namespace mm::test
