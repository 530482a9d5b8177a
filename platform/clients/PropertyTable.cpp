// Property reads with bound ids and names over ClientProperty and
// InstanceProperty.
#include "platform/clients/PropertyTable.h"

#include <cerrno>
#include <cstdlib>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

namespace mm::clients {

int readPropertyResult(PropertyOwner owner, int id, const char* name, std::string& value) {
  // SQLite numbers named parameters by first appearance, so :id is the first and :name the second;
  // the value list below must keep that order.
  const char* sql = owner == PropertyOwner::Client
                        ? "SELECT Value FROM ClientProperty WHERE ClientId = :id AND Name = :name"
                        : "SELECT Value FROM InstanceProperty WHERE InstanceId = :id AND Name = :name";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{id}, std::string(name)});
  // An empty result under a success code is folded into kNoData, so the row access further down
  // has a row to read. VALUE stays untouched here and on an error.
  if (r.code == mm::db::kNoData || (r.code == mm::db::kOk && r.rows.empty())) return mm::db::kNoData;
  if (r.code != mm::db::kOk) return r.code;
  value = mm::db::asText(r.rows[0][0]);
  return 0;
}

bool readProperty(PropertyOwner owner, int id, const char* name, std::string& value) {
  return readPropertyResult(owner, id, name, value) == 0;
}

bool readNumberProperty(PropertyOwner owner, int id, const char* name, long long& value) {
  std::string text;
  if (!readProperty(owner, id, name, text)) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  // Three cases are refused: no digits at all (""), something after the number ("12abc" stops at
  // the "a"), and a number outside the long long range. VALUE then keeps what the caller had in
  // it.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) {
    EvDebug().Error("readNumberProperty", "The property %s of %s %d is not a number", name,
                    owner == PropertyOwner::Client ? "client" : "instance", id);
    return false;
  }
  value = n;
  return true;
}

int writeClientProperty(int clientId, const char* name, const std::string& value, std::string& error) {
  // Only a client that exists gets properties: the insert selects its row.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "INSERT INTO ClientProperty (ClientId, Name, Value)"
                                 " SELECT c.id, :name, :value FROM APP_Client c WHERE c.id = :id"
                                 " ON CONFLICT (ClientId, Name) DO UPDATE SET Value = excluded.Value",
                                 {std::string(name), value, int64_t{clientId}});
  // The SELECT yields no row for an unknown client, so nothing is inserted and kNoData can be
  // reported as a missing client.
  error = r.code == mm::db::kNoData ? "no client has the id [" + std::to_string(clientId) + "]" : r.error;
  return r.code;
}

}  // namespace mm::clients
