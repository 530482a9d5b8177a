// KVMMDBMediaAgent: bound SQL over MMHost.Attribute.
#include "platform/mm/KVMMDBMediaAgent.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

namespace {

// Reads and partly rewrites the attribute word of one media agent, each call being a single bound
// statement. Both methods turn the statement's code into 0 or -1 and keep a text that starts with
// the client id.
std::string about(int clientId) { return "attribute of media agent [" + std::to_string(clientId) + "]"; }

}  // namespace

int KVMMDBMediaAgent::getMediaAgentAttribute(int clientId, unsigned int& attribute) {
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT Attribute FROM MMHost WHERE ClientId = ?1", {int64_t{clientId}});
  if (r.code == mm::db::kOk) {
    attribute = static_cast<unsigned int>(mm::db::asInt(r.rows[0][0]));
    setDBError(0);
    return 0;
  }
  setDBError(r.code, about(clientId) + ": " + (r.code == mm::db::kNoData ? "it has no host row" : r.error));
  return -1;
}

int KVMMDBMediaAgent::setMediaAgentAttributeByMask(int clientId, unsigned int attribute, unsigned int mask,
                                                   DBtran* /*tran*/) {
  // Merging inside the statement leaves no gap between read and write. With a word of 1100, mask
  // 0110 and attribute 0011 (binary), 1000 is kept, 0010 is taken over, and 1010 is stored.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMHost SET Attribute = (Attribute & ~?2) | (?3 & ?2) WHERE ClientId = ?1",
                                 {int64_t{clientId}, int64_t{mask}, int64_t{attribute}});
  if (r.code == mm::db::kOk) {
    setDBError(0);
    return 0;
  }
  // The reader keeps kNoData for a missing host row; this writer keeps kErrNoRowChanged instead.
  setDBError(r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code,
             about(clientId) + ": " + (r.code == mm::db::kNoData ? "it has no host row" : r.error));
  return -1;
}
