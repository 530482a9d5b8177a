// Client group facts from APP_ClientGroup.
#include "platform/clients/KVClientGroup.h"

#include "platform/db/SqlExec.h"

// Looks up one client group and hands back both its id and its name, whichever of the two it was
// made with. The public getters share this one query and each keeps the half it needs. The out
// values are written only after both failure checks have passed, and each call queries again, so
// nothing is cached.
int KVClientGroup::read(int& id, std::string& name) {
  // Of two groups of one name, the lowest id (an explicit order).
  const auto r = byName_ ? mm::db::execSql(mm::db::DbFile::Main,
                                           "SELECT id, name FROM APP_ClientGroup WHERE name = ?1 COLLATE NOCASE "
                                           "ORDER BY id LIMIT 1",
                                           {name_})
                         : mm::db::execSql(mm::db::DbFile::Main, "SELECT id, name FROM APP_ClientGroup WHERE id = ?1",
                                           {int64_t{groupId_}});
  if (r.code == mm::db::kNoData) {
    error_ = byName_ ? "no client group is named [" + name_ + "]"
                     : "no client group has the id [" + std::to_string(groupId_) + "]";
    return r.code;
  }
  if (r.code != mm::db::kOk) {
    error_ = r.error;
    return r.code;
  }
  id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  name = mm::db::asText(r.rows[0][1]);
  // Clears the reason of an earlier failed read.
  error_.clear();
  return 0;
}

int KVClientGroup::getClientGroupId(int& id, void* /*context*/) {
  int found = 0;
  std::string name;
  // The name is read too but dropped here; getName does the reverse.
  if (const int code = read(found, name)) return code;
  id = found;
  return 0;
}

int KVClientGroup::getName(std::string& name, void* /*context*/) {
  int id = 0;
  std::string found;
  if (const int code = read(id, found)) return code;
  name = found;
  return 0;
}
