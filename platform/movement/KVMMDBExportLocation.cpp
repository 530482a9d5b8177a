// KVMMDBExportLocation: MMExportLocation rows.
#include "platform/movement/KVMMDBExportLocation.h"

#include <cstring>
#include <ctime>

#include "Db/Tbl/MMExportLocation.h"
#include "platform/movement/CTMLocation.h"
#include "platform/movement/MovementErrors.h"

using mm::db::SqlResult;

namespace {

// Adds, rewrites and deletes export location rows, testing arguments before any SQL runs and
// conflicts before a row is changed. Add and update share check, which looks at the arguments
// alone, and write, which runs inside the lambda given to call, so that its look-ups and its
// change belong to one engine call. Failures travel as return codes: fail gives one for a refusal,
// and after a false exec the code comes from getErrorCode.
std::string locationWhat(int id) { return "export location [" + std::to_string(id) + "]"; }

}  // namespace

int KVMMDBExportLocation::check(const char* tag, const char* name, int type, const char* description) {
  if (name == nullptr || name[0] == '\0') return fail(tag, mm::movement::kErrEmptyName, "empty export location name");
  // sizeof counts the NUL as well, hence >=: the longest name accepted is one byte shorter than
  // the field.
  if (std::strlen(name) >= sizeof(MMExportLocation_t::ExportLocation)) {
    return fail(tag, mm::movement::kErrNameTooLong, "export location name longer than 256 bytes");
  }
  // Null is refused because write builds a std::string from the pointer; an empty description
  // passes.
  if (description == nullptr) return fail(tag, mm::movement::kErrInvalidArgument, "no export location description");
  if (std::strlen(description) >= sizeof(MMExportLocation_t::Descript)) {
    return fail(tag, mm::movement::kErrNameTooLong, "export location description longer than 1024 bytes");
  }
  if (type != kTypeDestination && type != kTypeInTransit) {
    return fail(tag, mm::movement::kErrInvalidArgument, "export location type " + std::to_string(type));
  }
  return 0;
}

// Writes a new location (ID 0; NEWID set) or over location ID.
int KVMMDBExportLocation::write(const char* tag, int id, const char* name, int type, const char* description,
                                int& newId) {
  SqlResult r;
  if (id != 0) {
    if (!exec(tag, "SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1", {int64_t{id}}, r)) {
      return getErrorCode();
    }
    // An UPDATE that matches no row is no SQL error, so a missing id has to be caught here or the
    // caller would be told 0.
    if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidExportLocation, locationWhat(id) + ": no such location");
  }
  // Leaving out the location's own row lets an update keep its name: location 5 may be saved again
  // as "Vault", while location 6 asking for that name is refused.
  if (!exec(tag, "SELECT 1 FROM MMExportLocation WHERE ExportLocation = ?1 AND ExportLocationId <> ?2",
            {std::string(name), int64_t{id}}, r)) {
    return getErrorCode();
  }
  if (!r.rows.empty()) {
    return fail(tag, mm::movement::kErrExportLocationInUse,
                "export location name '" + std::string(name) + "' is used by another location");
  }
  // One list serves both statements, so its order fixes the parameter numbers: ?1 is the id, ?5
  // the time. The INSERT starts at ?2 because a new row has no id yet.
  const std::vector<mm::db::SqlValue> values = {int64_t{id}, std::string(name), int64_t{type}, std::string(description),
                                                static_cast<int64_t>(std::time(nullptr))};
  if (id == 0) {
    if (!exec(tag,
              "INSERT INTO MMExportLocation (ExportLocation, Type, Descript, ModifiedTime) VALUES (?2, ?3, ?4, ?5)",
              values, r)) {
      return getErrorCode();
    }
    newId = static_cast<int>(r.lastInsertId);
    return 0;
  }
  if (!exec(tag,
            "UPDATE MMExportLocation SET ExportLocation = ?2, Type = ?3, Descript = ?4, ModifiedTime = ?5 "
            "WHERE ExportLocationId = ?1",
            values)) {
    return getErrorCode();
  }
  return 0;
}

int KVMMDBExportLocation::addExportLocation(int& id, const char* name, int type, const char* description,
                                            DBtran* tran) {
  const char* tag = "KVMMDBExportLocation::addExportLocation";
  if (int code = check(tag, name, type, description); code != 0) return code;
  int newId = 0;
  const int code = call(tag, tran, [&] { return write(tag, 0, name, type, description, newId); });
  // The caller's id is set only after call has returned 0, so a failed add leaves it as it was.
  if (code == 0) id = newId;
  return code;
}

int KVMMDBExportLocation::updateExportLocation(int id, const char* name, int type, const char* description,
                                               DBtran* tran) {
  const char* tag = "KVMMDBExportLocation::updateExportLocation";
  // Has to come before write, which takes id 0 as a request to insert: an update of location 0
  // would otherwise add a row.
  if (id <= 0) return fail(tag, mm::movement::kErrInvalidExportLocation, locationWhat(id) + ": no such location");
  if (int code = check(tag, name, type, description); code != 0) return code;
  int unused = 0;
  return call(tag, tran, [&] { return write(tag, id, name, type, description, unused); });
}

int KVMMDBExportLocation::removeExportLocation(int id, DBtran* tran) {
  const char* tag = "KVMMDBExportLocation::removeExportLocation";
  return call(tag, tran, [&]() -> int {
    SqlResult r;
    const int64_t location = id;
    if (!exec(tag, "SELECT 1 FROM MMExportLocation WHERE ExportLocationId = ?1", {location}, r)) return getErrorCode();
    if (r.rows.empty()) return fail(tag, mm::movement::kErrInvalidExportLocation, locationWhat(id) + ": no such location");
    const int64_t exportType = CTMLocation::kKindExportLocation;
    // Adds up three kinds of use, since one refusal covers them: no policy, one rule and two media
    // give 3. A policy that matches through both its destination and its in-transit location may
    // count twice, which does no harm as only "above 0" is tested. ?2 serves both as the
    // HMLocation type and as a bit in the rule's Flag.
    if (!exec(tag,
              "SELECT (SELECT COUNT(*) FROM HMPolicy p JOIN HMLocation l "
              "          ON l.LocationId IN (p.DestinationId, p.InTransitId) WHERE l.Type = ?2 AND l.Value = ?1) "
              "     + (SELECT COUNT(*) FROM HMRuleToSchema WHERE SchemaType = 2 AND (Flag & ?2) <> 0 AND Param = ?1) "
              "     + (SELECT COUNT(*) FROM MMMedia WHERE ExportLocationId = ?1)",
              {location, exportType}, r)) {
      return getErrorCode();
    }
    if (mm::db::asInt(r.rows[0][0]) > 0) {
      return fail(tag, mm::movement::kErrExportLocationReferenced,
                  locationWhat(id) + " is used by a media movement policy, a rule or media");
    }
    if (!exec(tag, "DELETE FROM MMExportLocation WHERE ExportLocationId = ?1", {location})) return getErrorCode();
    return 0;
  });
}
