// The one place where a request's export location is resolved and asked
// (ExportLocations.h): by id, by stored name, or made new, with the manage
// right on a location reached and the add right on one made, which is
// recorded with it.
#include "gui_server/frame/ExportLocations.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/KVMMDBExportLocation.h"
#include "platform/movement/MMExportLocationDB.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::request {
namespace {

const char kTag[] = "mm::request::ExportLocations";

constexpr int kEntityExportLocation = 53;
constexpr int kAuditLocationAdded = 0x54000099;
constexpr int kParamLocationName = 0x55000122;
constexpr int kParamDestinationLocation = 0x55000123;
constexpr int kParamInTransitLocation = 0x55000124;

// The store's add and its look-up by name, which the platform keeps from
// every other caller.
class LocationStore : public KVMMDBExportLocation {
 public:
  using KVMMDBExportLocation::KVMMDBExportLocation;
  using KVMMDBExportLocation::addExportLocation;
};
class LocationNames : public MMExportLocationDB {
 public:
  using MMExportLocationDB::MMExportLocationDB;
  using MMExportLocationDB::getInfoByName;
};

// The answer of a question whose rights could not be read: the failure.
Refusal unread(const EvSecurityCheck& check) {
  // The rights layer's own text goes to the log only. The request gets the general read failure,
  // which a caller can tell from a plain no by failed().
  EvDebug(kTag).error("the rights could not be read, nothing is decided: %s", check.getResponseString());
  return Refusal::readFailure(check.getLocaleId());
}

}  // namespace

ExportLocations::ExportLocations(EvSecurityCheck& check, const Identity& who, long domainId)
    : check_(check), who_(who), domainId_(domainId) {}

Refusal ExportLocations::byId(long long id) {
  if (id == 0) return {};
  // The range is tested before the cast to long, which holds 32 bits on some platforms: there
  // 4294967297 (2^32 + 1) would wrap to 1, and the right would be asked on another location.
  if (id < 0 || !toId32(id))
    return Refusal::noSuchEntity(locText(kMsgIdDoesNotFit, who_.locale, static_cast<unsigned long>(id)));
  return EvMediaMgr::exportLocationRefusal(check_, who_, domainId_, static_cast<long>(id));
}

Refusal ExportLocations::byName(const std::string& name, int& id) {
  // Cleared first, so the early returns below leave 0, which byNameOrNew reads as no location
  // found.
  id = 0;
  if (name.empty()) return {};
  MMDebug debug(kTag);
  LocationNames names(debug);
  MMExportLocation_t row;
  const int read = names.getInfoByName(name.c_str(), row, nullptr);
  // No row is an answer, not a failure: it gives no refusal and ID 0, and byNameOrNew goes on from
  // there to the add right.
  if (read == mm::db::kNoData) return {};
  if (read != mm::db::kOk) {
    char text[1025] = {};
    EvDebug(kTag).error("The export location [%s] could not be read: %s", name.c_str(),
                        names.getLastError(text, sizeof text));
    return Refusal::readFailure(who_.locale);
  }
  // ID is set before the right is asked, so a refused call leaves the found id in it: look at the
  // refusal before using ID.
  id = row.ExportLocationId;
  return byId(id);
}

Refusal ExportLocations::byNameOrNew(const std::string& name, int& id, bool& make) {
  make = false;
  if (Refusal refused = byName(name, id)) return refused;
  // Without a refusal, ID 0 means either an empty NAME or one that no row has; only the second
  // goes on to be made.
  if (id != 0 || name.empty()) return {};
  make = true;
  return toMake();
}

Refusal ExportLocations::toMake() {
  Refusal refused = EvMediaMgr::exportLocationRefusal(check_, who_, domainId_, 0);
  // Only a plain no leads on to the library question. A pass ends here, and so does a failed read,
  // since it decides nothing.
  if (!refused || refused.failed()) return refused;
  if (check_.canAdminLibrary(static_cast<unsigned long>(who_.user), static_cast<unsigned long>(domainId_), 0))
    return {};
  // canAdminLibrary gives false for a failed read as well as for a no, so the two are told apart
  // before a refusal is built.
  if (check_.readFailed()) return unread(check_);
  return Refusal::because(refused.text() + " " + check_.getResponseString());
}

int ExportLocations::make(Responder& responder, const std::string& name, Kind kind, int& id, std::string& failure,
                          const std::string& description) {
  if (const Refusal refused = toMake()) {
    responder.log().error("%s", refused.text().c_str());
    failure = refused.text();
    return -1;
  }
  if (const std::optional<std::string> refused = nameRefusal(name, who_.locale)) {
    responder.log().error("%s", refused->c_str());
    failure = *refused;
    return -1;
  }
  MMDebug debug(kTag);
  LocationStore store(debug);
  // The store fills a local, so ID keeps its old value when the add fails.
  int made = 0;
  if (store.addExportLocation(made, name.c_str(), static_cast<int>(kind), description.c_str(), nullptr) != 0) {
    failure = responder.failureText(store);
    // 0 means success to the caller, so a failed add whose error code is 0 is returned as -1.
    return store.getErrorCode() != 0 ? store.getErrorCode() : -1;
  }
  id = made;
  // Written after the add because the record is keyed by the new id.
  AuditRecord(kEntityExportLocation, made, kAuditLocationAdded, who_.user)
      .param(kParamLocationName, name)
      .param(kind == Kind::Destination ? kParamDestinationLocation : kParamInTransitLocation)
      .write();
  return 0;
}

}  // namespace mm::request
