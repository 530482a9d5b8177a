// An agent type on a client, read from the client's applications
// (KVApplicationType.h).
#include "platform/clients/KVApplicationType.h"

#include "platform/db/SqlExec.h"

int KVApplicationType::lookup(DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM APP_Application WHERE clientId = ?1 AND appTypeId = ?2 LIMIT 1",
                                 {int64_t{clientId_}, int64_t{appType_}});
  if (r.code == mm::db::kOk) {
    error_.clear();
  } else {
    error_ = r.code == mm::db::kNoData ? "the client has no agent of the type [" + std::to_string(appType_) + "]"
                                       : r.error;
  }
  return r.code;
}
