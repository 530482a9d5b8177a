// The set-up of one request in mmhost (see the header).
#include "host/RequestSession.h"

#include "platform/db/Database.h"
#include "platform/db/SqlExec.h"

namespace mm::host {

RequestSession::RequestSession() : info_(std::make_unique<MessageInfo>()) {}

RequestSession::~RequestSession() {
  if (opened_) mm::db::closeDatabase();
}

bool RequestSession::open(const std::string& db, int userId, mm::db::RequestAccess access, std::string* error) {
  if (mm::db::openDatabase(db, error, access) != 0) return false;
  opened_ = true;
  info_->connection = recording_.socket;
  info_->userId = userId;
  // A user without a row has no name; a read that failed is no answer, and
  // the request, whose calls and records carry the name, does not run.
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT UserName FROM SecUsers WHERE UserId = ?1", {int64_t{userId}});
  // A user the rights tables do not know has no name; a read that fails is
  // no unknown user: the request does not run under a name it lacks.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    if (error != nullptr) *error = "the name of user [" + std::to_string(userId) + "] could not be read: " + r.error;
    return false;
  }
  if (r.code == mm::db::kOk && !r.rows.empty() && !mm::db::isNull(r.rows[0][0]))
    info_->setUserName(mm::db::asText(r.rows[0][0]).c_str());
  return true;
}

}  // namespace mm::host
