// Client facts from APP_Client, APP_Platform and the ClientProperty table.
#include "platform/clients/KVClient.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/clients/PropertyTable.h"
#include "platform/db/SqlExec.h"

namespace {

// Leaves FLAG untouched and returns -1 when the property cannot be read as a number; otherwise any
// non-zero number, a negative one too, reads as true.
int readFlag(int clientId, const char* name, bool& flag) {
  long long n = 0;
  if (!mm::clients::readNumberProperty(mm::clients::PropertyOwner::Client, clientId, name, n)) {
    return -1;
  }
  flag = n != 0;
  return 0;
}

}  // namespace

// Keeps the reason and hands CODE back, so that a caller can record and return in one statement;
// fail(0, "") is the success form and clears an older reason.
int KVClient::fail(int code, const std::string& error) {
  error_ = error;
  return code;
}

// Both forms query the table, so an id given to the constructor is also checked for an existing
// row. When several clients match the name without regard to case, say ids 4 and 9, the lowest, 4,
// is taken every time.
int KVClient::resolve(int& id) {
  const auto r = byName_ ? mm::db::execSql(mm::db::DbFile::Main,
                                           "SELECT id FROM APP_Client WHERE name = ?1 COLLATE NOCASE ORDER BY id LIMIT 1",
                                           {name_})
                         : mm::db::execSql(mm::db::DbFile::Main, "SELECT id FROM APP_Client WHERE id = ?1",
                                           {int64_t{clientId_}});
  // No row is told apart from a database error only to give a readable reason; the code is passed
  // on either way.
  if (r.code == mm::db::kNoData) {
    return fail(r.code, byName_ ? "no client is named [" + name_ + "]"
                                : "no client has the id [" + std::to_string(clientId_) + "]");
  }
  if (r.code != mm::db::kOk) return fail(r.code, r.error);
  id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return fail(0, "");
}

int KVClient::propertyFlag(const char* property, bool& flag) {
  // A client named by id needs no APP_Client row for its properties.
  int id = clientId_;
  // Properties are keyed by client id, so a client known by name must be resolved first, and fails
  // here when no row has that name.
  if (byName_) {
    if (int code = resolve(id)) return code;
  }
  return readFlag(id, property, flag);
}

int KVClient::isNASClient(bool& flag, void* /*context*/) { return propertyFlag("IsNASClient", flag); }

int KVClient::isNonNDMPClient(bool& flag, void* /*context*/) { return propertyFlag("IsNonNDMPClient", flag); }

int KVClient::isDummyClient(bool& flag, void* /*context*/) { return propertyFlag("IsDummyClient", flag); }

int KVClient::getOperatingSystemId(int& osId, void* /*context*/) {
  int id = 0;
  if (int code = resolve(id)) return code;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT simOperatingSystemId FROM APP_Client WHERE id = ?1",
                                 {int64_t{id}});
  // Anything but kOk, no row included, must leave here, because the next line reads the first row
  // unchecked.
  if (r.code != mm::db::kOk) return fail(r.code, r.error);
  osId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return 0;
}

int KVClient::getORdPlatformTypes(int& types, void* /*context*/) {
  int id = 0;
  if (int code = resolve(id)) return code;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT platformType FROM APP_Platform WHERE clientId = ?1",
                                 {int64_t{id}});
  // ok() also lets the no-row result through, unlike the kOk tests elsewhere in this class: a
  // client without platforms gets 0, not an error.
  if (!r.ok()) return fail(r.code, r.error);
  int ored = 0;
  // Types are bit masks: rows holding 1, 4 and 4 give 5, so repeated types and row order do not
  // matter.
  for (const auto& row : r.rows) ored |= static_cast<int>(mm::db::asInt(row[0]));
  types = ored;
  return 0;
}

int KVClient::getjobResultDirectory(std::string& directory, void* /*context*/) {
  int id = 0;
  if (int code = resolve(id)) return code;
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT jobResultDir FROM APP_Client WHERE id = ?1", {int64_t{id}});
  if (r.code != mm::db::kOk) return fail(r.code, r.error);
  directory = mm::db::asText(r.rows[0][0]);
  return 0;
}

int KVClient::getNetworkHostnameMangled(std::string& name, void* /*context*/) {
  int id = 0;
  if (int code = resolve(id)) return code;
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT net_hostname, name FROM APP_Client WHERE id = ?1", {int64_t{id}});
  if (r.code != mm::db::kOk) return fail(r.code, r.error);
  // The form that DemangleHostName takes apart: host "h1" and client "c1" give "h1*c1". The host
  // must come first, as the split is made at the first '*'.
  name = mm::db::asText(r.rows[0][0]) + "*" + mm::db::asText(r.rows[0][1]);
  return 0;
}

// Shared by the single-column getters, which convert VALUE to their own type. It resolves the
// client first, so each getter works for objects made by id or by name.
int KVClient::column(const char* column, mm::db::SqlValue& value) {
  int id = 0;
  if (int code = resolve(id)) return code;
  // A column name cannot be a bound parameter, so it is joined into the SQL text; pass only fixed
  // names here, while the id stays bound.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, std::string("SELECT ") + column + " FROM APP_Client WHERE id = ?1",
                                 {int64_t{id}});
  if (r.code != mm::db::kOk) return fail(r.code, r.error);
  value = r.rows[0][0];
  return 0;
}

int KVClient::lookup(void* /*context*/) {
  int id = 0;
  return resolve(id);
}

// Gives the id stored in the row, which is how a caller turns a client name into its id.
int KVClient::getClientId(int& id, void* /*context*/) {
  int found = 0;
  if (int code = resolve(found)) return code;
  id = found;
  return 0;
}

int KVClient::getReleaseId(int& releaseId, void* /*context*/) {
  mm::db::SqlValue v;
  if (int code = column("releaseId", v)) return code;
  releaseId = static_cast<int>(mm::db::asInt(v));
  return 0;
}

int KVClient::getName(std::string& name, void* /*context*/) {
  mm::db::SqlValue v;
  if (int code = column("name", v)) return code;
  name = mm::db::asText(v);
  return 0;
}

int KVClient::getShortName(std::string& name, void* context) { return getName(name, context); }

int KVClient::getNetworkHostname(std::string& name, void* /*context*/) {
  mm::db::SqlValue v;
  if (int code = column("net_hostname", v)) return code;
  name = mm::db::asText(v);
  return 0;
}

int KVClient::getClientDescription(std::string& description, void* /*context*/) {
  mm::db::SqlValue v;
  if (int code = column("clientDescription", v)) return code;
  description = mm::db::asText(v);
  return 0;
}

int KVClient::getCTHostname(std::string& name, void* /*context*/) {
  mm::db::SqlValue v;
  if (int code = column("ctHostName", v)) return code;
  name = mm::db::asText(v);
  return 0;
}

// Null is held as the empty text, not as "nothing to write", so update will then blank the column.
// Unlike the name setters, no length is checked.
void KVClient::setClientDescription(const char* description) { description_ = description ? description : ""; }

int KVClient::hold(std::optional<std::string>& held, const char* column, const char* name) {
  const std::string value = name ? name : "";
  // The column width counts the NUL, so with 511 a name of 510 bytes is accepted and one of 511 is
  // refused. size() counts bytes, not characters.
  if (value.size() >= kNameColumnSize) {
    return fail(kErrTooLong, std::string("the new ") + column + " is longer than its " +
                                 std::to_string(kNameColumnSize - 1) + " bytes");
  }
  // Reached only by a name that fits; a refused one leaves the value held earlier in place, and
  // update would still write that.
  held = value;
  return fail(0, "");
}

int KVClient::setName(const char* name) { return hold(newName_, "name", name); }
int KVClient::setNetworkHostname(const char* name) { return hold(newNetworkHostname_, "net_hostname", name); }
int KVClient::setCTHostname(const char* name) { return hold(newCTHostname_, "ctHostName", name); }

int KVClient::update(void* /*context*/) {
  // The held values and their columns (fixed names of this class).
  const std::pair<const char*, std::optional<std::string>*> held[] = {{"clientDescription", &description_},
                                                                      {"name", &newName_},
                                                                      {"net_hostname", &newNetworkHostname_},
                                                                      {"ctHostName", &newCTHostname_}};
  // Returns before the client is resolved, so update with nothing held succeeds even for a client
  // that does not exist. It also keeps an empty SET list out of the statement below.
  if (std::none_of(std::begin(held), std::end(held), [](const auto& entry) { return entry.second->has_value(); }))
    return fail(0, "");
  int id = 0;
  if (int code = resolve(id)) return code;
  std::string setList;
  // The id takes the first place, ?1, which the WHERE clause relies on; held values are numbered
  // from ?2.
  std::vector<mm::db::SqlValue> params{int64_t{id}};
  for (const auto& [column, value] : held) {
    if (!*value) continue;
    // Must come before the text is built, because the new size of params is the number of this
    // value's placeholder. With only name and ctHostName held, the list becomes "name = ?2,
    // ctHostName = ?3".
    params.emplace_back(**value);
    setList += (setList.empty() ? "" : ", ") + std::string(column) + " = ?" + std::to_string(params.size());
  }
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE APP_Client SET " + setList + " WHERE id = ?1", params);
  if (r.code != mm::db::kOk) return fail(r.code, r.code == mm::db::kNoData ? "the client has no row" : r.error);
  // Dropped only after the write succeeded, so after a failure the same update can be called
  // again.
  for (const auto& entry : held) entry.second->reset();
  return fail(0, "");
}
