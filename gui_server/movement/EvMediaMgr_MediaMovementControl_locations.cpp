// The export location control request: export locations (MMExportLocation)
// added (1; through the one place of export locations,
// mm::request::ExportLocations, which asks the add right again and records
// the location), renamed or retyped (3) and removed (2) through the store
// KVMMDBExportLocation, each change audited on entity 53: a rename against
// the stored name, a removal naming the location by its stored name.
//
// Rights: at each operation element, the right to manage the export
// location the operation changes (the id of the location element; an add
// asks it of every location, id 0 at domain scope, whatever the element
// names), else the right to administer every library of the domain
// (library 0); both refused: the two refusal texts joined by a blank.
// Location names longer than 1,023 characters are refused, and so is a
// name an add or change would store that holds a control character
// (RequestNames.h); a change whose location element has no name keeps the
// stored name.
//
// The store's transaction object is never started here: each store call is
// whole by itself, a savepoint of the request transaction.  Each operation
// done is kept with its record at a named commit point (keepDone): a
// failure answered leaves the request's earlier operations in place.  A
// stored name a rename or removal record shows that cannot be read refuses
// the request's writes.
//
// A domain element (4106) other than this central server's is refused at
// the operation element, before anything is asked or changed: every entity
// kept here is this server's (Responder::foreignDomainRefusal).
#include <cstring>
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/movement/KVMMDBExportLocation.h"
#include "platform/movement/MMExportLocationDB.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

const char kTag[] = "EvMediaMgr::onMsgExportLocationControl";

constexpr unsigned int kAdd = 1;
constexpr unsigned int kRemove = 2;
constexpr unsigned int kUpdate = 3;

constexpr int kAuditRenamed = 0x5400009a;
constexpr int kAuditRemoved = 0x5400009b;

int typeParameter(int type) { return type == 1 ? kParamDestinationLocation : kParamInTransitLocation; }

}  // namespace

bool EvMediaMgr::onMsgExportLocationControl(MessageInfo* info) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  MMDebug debug(kTag);
  KVMMDBExportLocation store(debug);
  DBtran tran(false);
  mm::request::ElementWalk walk(*info);
  int currentId = 0;
  bool locationSeen = false;
  int elementId = 0;
  int type = 2;
  std::string name;
  std::string description;
  unsigned int code = 0;
  long long domainId = 0;  // none named: this central server's
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kRowEnd:
        break;
      case kDomainId:
        domainId = static_cast<long>(e.idNamed());  // read whole, as given
        break;
      case kDestination:
        if (e.text(8).size() > kLocationNameChars) return answerTooLong(responder, code, kLocationNameChars);
        elementId = e.word(0);
        currentId = elementId;
        type = (static_cast<unsigned int>(e.word(1)) & 0x4) != 0 ? 1 : 2;
        name = std::string(e.text(8));
        locationSeen = true;
        break;
      case kExportLocationDescription:
        description = std::string(e.text());
        break;
      case kOperation: {
        code = static_cast<unsigned int>(e.word(0));
        if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domainId))
          return responder.answerOperation(code, kFailed, *refused);
        const unsigned long domain = static_cast<unsigned long>(check.getLocalDomionId());
        // An add makes a new location, which only the right on every
        // location allows, whatever id the element names; a change or a
        // removal acts on the element's location.
        const int changedId = code == kAdd ? 0 : elementId;
        if (const mm::request::Refusal refused =
                EvMediaMgr::exportLocationRefusal(check, who, static_cast<long>(domain), changedId)) {
          const std::string first = refused.text();
          if (!check.canAdminLibrary(static_cast<unsigned long>(who.user), domain, 0)) {
            const std::string both = first + " " + check.getResponseString();
            responder.log().error("%s", both.c_str());
            return responder.answerOperation(code, kFailed, both);
          }
        }
        if (code != kAdd && code != kUpdate && code != kRemove) return answerUnknownOperation(responder, code);
        if (!locationSeen) return responder.answerOperation(code, kFailed, responder.text(kMsgMissingElement));
        if (code == kAdd || code == kUpdate) {
          if (const std::optional<std::string> refused = mm::request::nameRefusal(name, who.locale)) {
            responder.log().error("The name of export location [%d] is refused: %s", elementId, refused->c_str());
            return responder.answerOperation(code, kFailed, *refused);
          }
        }
        if (code == kAdd) {
          int newId = 0;
          std::string failure;
          mm::request::ExportLocations locations(check, who, static_cast<long>(domain));
          if (locations.make(responder, name,
                             type == 1 ? mm::request::ExportLocations::Kind::Destination
                                       : mm::request::ExportLocations::Kind::InTransit,
                             newId, failure, description) != 0)
            return responder.answerOperation(code, kFailed, failure);
          currentId = newId;
        } else if (code == kUpdate) {
          MMExportLocation_t stored{};
          if (const int read = MMExportLocationDB(debug).getInfo(elementId, stored, nullptr);
              read != mm::db::kOk && read != mm::db::kNoData)
            mm::db::failWrites("the name of export location [" + std::to_string(elementId) + "] could not be read");
          // A location named by its id alone keeps its name.
          if (mm::request::keepsStoredName(name)) name = stored.ExportLocation;
          if (store.updateExportLocation(elementId, name.c_str(), type, description.c_str(), &tran) != 0)
            return responder.answerOperation(code, kFailed, responder.failureText(store));
          if (std::strcmp(stored.ExportLocation, name.c_str()) != 0)
            mm::request::AuditRecord(kEntityExportLocation, elementId, kAuditRenamed, who.user)
                .param(kParamLocationName, std::string(stored.ExportLocation))
                .param(kParamNewName, name)
                .param(typeParameter(type))
                .write();
        } else {
          // The record names the location removed by its stored name, read
          // in the turn that removes it: the element's name is only what the
          // request carried.
          MMExportLocation_t stored;
          if (const int read = MMExportLocationDB(debug).getInfo(elementId, stored, nullptr);
              read != mm::db::kOk && read != mm::db::kNoData)
            mm::db::failWrites("the name of export location [" + std::to_string(elementId) + "] could not be read");
          if (store.removeExportLocation(elementId, &tran) != 0) {
            char text[1024];
            store.getLastError(text, sizeof text);
            responder.log().error("%s", text);
            return responder.answerOperation(code, kFailed, text);
          }
          mm::request::AuditRecord(kEntityExportLocation, elementId, kAuditRemoved, who.user)
              .param(kParamLocationName, std::string(stored.ExportLocation))
              .write();
        }
        if (const std::optional<bool> answered = keepDone(responder, code)) return *answered;
        break;
      }
      default:
        responder.logUnprocessed(walk.type());
        break;
    }
  }
  if (walk.cutShort()) return answerCutShort(responder, code, walk);
  return responder.answerOperation(code, kSucceeded, "", 0, currentId != 0 ? static_cast<unsigned long>(kDestination) : 0UL,
                                   static_cast<unsigned int>(currentId));
}
