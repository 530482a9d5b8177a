// The requesting user of a test request (see the header).
#include "support/RequestUser.h"

#include "platform/db/SqlExec.h"

namespace mm::test {

void setRequestUser(MessageInfo& info, int userId) {
  info.userId = userId;
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = ?1", {int64_t{userId}});
  info.setUserName(r.code == mm::db::kOk && !r.rows.empty() ? mm::db::asText(r.rows[0][0]).c_str() : "");
}

}  // namespace mm::test
