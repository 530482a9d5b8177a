// The access guards that control handlers call before they change a media
// agent, a client, the central server's storage configuration or a library.  A
// refusal raises the caller's alert with condition 12 naming the user and
// the refusal text, written at once: it tells of the refused attempt, which
// stands even when the request's transaction is rolled back.  The refusal
// text is only ever logged as a text.
//
// Every entity this central server keeps (its libraries, media agents and
// storage configuration) belongs to its own domain, the local Domion: a
// guard asked about another domain refuses, whatever right the user holds
// there, so that a right held in one domain never passes for the entities
// of another (the rights layer answers so too: platform/security).
//
// A question whose rights could not be read (the database failed, or
// stayed locked past the busy time-out) is no refusal: the guard raises no
// alert, logs the failure and answers Refusal::readFailure, so the request
// is answered as the database failure it met.  Nor is a question about an
// entity with no row that the rights layer answers as such (to a user who
// would see the entity: platform/security/README.md): the guard logs it and
// answers Refusal::noSuchEntity, with no alert.
//
// Each guard has two forms: the Refusal form (a value; the caller answers)
// and the OKtoModify form that the handlers' contracts name.  The media
// movement guards (a rule's sources and what a policy or an export sends
// media to among them), the library management
// guard and the media agent question without alert raise no alert; their
// callers raise the alert their request raises, if any.
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/log/EvDebug.h"
#include "platform/movement/MovementRecords.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/EvSecurityNew.h"
#include "platform/security/SecurityRights.h"

namespace {

using mm::request::Identity;
using mm::request::Refusal;

constexpr long kConditionAccessRefused = 12;
constexpr long kAlertId = 2001;
constexpr long kAlertCondition = 7;
constexpr unsigned long kMsgForeignDomain = 0x23000731;  // the domain

// Sends a copy of the caller's ALERT as the refusal alert: the caller's
// alert goes on telling of what its request does, with the condition of
// that (a request served after a refused element does not report the
// refusal's condition).
void raiseRefusal(const EvAlertEx& alert, int userId, const std::string& text) {
  EvAlertEx refusal = alert;
  refusal.setCondition(kConditionAccessRefused);
  refusal.setWhomId(userId, nullptr);
  refusal.getMsgString() = text;
  refusal.sendAlertAtOnce();
}

// The answer of a guard whose CHECK could not read the rights it asked:
// the failure, logged under TAG with the check's reason.
Refusal unreadRights(const EvSecurityMgr& check, const char* tag) {
  EvDebug(tag).error("the rights could not be read, nothing is decided: %s", check.getResponseString());
  return Refusal::readFailure(check.getLocaleId());
}

// The answer of a guard with an alert whose CHECK answered its question
// no: the failure of rights that could not be read; an entity with no row
// said so, logged under TAG, no alert; else the refusal, its alert raised
// and its text logged.
Refusal refusedBy(const EvSecurityMgr& check, const Identity& who, const EvAlertEx& alert, const char* tag) {
  if (check.readFailed()) return unreadRights(check, tag);
  const std::string text = check.getResponseString();
  EvDebug(tag).error("%s", text.c_str());
  if (check.entityMissing()) return Refusal::noSuchEntity(text);
  raiseRefusal(alert, who.user, text);
  return Refusal::because(text);
}

// The refusal of a question about DOMAINID when it is not the local Domion.
bool foreignDomain(long domainId, unsigned long localeId, std::string& refusal) {
  if (mm::security::effectiveDomain(static_cast<unsigned long>(domainId)) == mm::security::kLocalDomionId)
    return false;
  refusal = mm::request::locText(kMsgForeignDomain, localeId, domainId);
  return true;
}

Identity identityOf(const MessageInfo& context) {
  Identity who;
  who.user = context.userId;
  who.sequence = context.header.sequenceNumber;
  who.locale = context.localeId();
  who.connection = context.connection;
  return who;
}

}  // namespace

Refusal EvMediaMgr::mediaAgentRefusal(EvSecurityCheck& check, const Identity& who, EvAlertEx& alert,
                                      const char* tag, long domainId, long mediaAgentId) {
  std::string text;
  if (!foreignDomain(domainId, check.getLocaleId(), text)) {
    if (check.canManageMediaAgent(static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId),
                                  static_cast<unsigned long>(mediaAgentId)))
      return {};
    return refusedBy(check, who, alert, tag);
  }
  raiseRefusal(alert, who.user, text);
  EvDebug(tag).error("%s", text.c_str());
  return Refusal::because(text);
}

Refusal EvMediaMgr::storageRefusal(EvSecurityCheck& check, const Identity& who, EvAlertEx& alert, const char* tag,
                                   long domainId) {
  std::string text;
  if (!foreignDomain(domainId, check.getLocaleId(), text)) {
    if (check.canManageCentore(static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId))) return {};
    return refusedBy(check, who, alert, tag);
  }
  raiseRefusal(alert, who.user, text);
  EvDebug(tag).error("%s", text.c_str());
  return Refusal::because(text);
}

Refusal EvMediaMgr::storageRefusal(const Identity& who, const char* tag, long domainId) {
  EvSecurityCheck check(who.sequence);
  EvAlertEx alert;
  alert.setAlert(kAlertId);
  alert.setCondition(kAlertCondition);
  alert.setDomionId(check.getLocalDomionId(), nullptr);
  alert.setWhomId(who.user, nullptr);
  return storageRefusal(check, who, alert, tag, domainId);
}

Refusal EvMediaMgr::clientRefusal(EvSecurityCheck& check, const Identity& who, EvAlertEx& alert, const char* tag,
                                  long domainId, long clientId) {
  std::string text;
  if (!foreignDomain(domainId, check.getLocaleId(), text)) {
    if (check.canManageClient(static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId),
                              static_cast<unsigned long>(clientId)))
      return {};
    return refusedBy(check, who, alert, tag);
  }
  raiseRefusal(alert, who.user, text);
  EvDebug(tag).error("%s", text.c_str());
  return Refusal::because(text);
}

Refusal EvMediaMgr::libraryAdminRefusal(const Identity& who, long domainId, long libraryId) {
  std::string text;
  if (foreignDomain(domainId, who.locale, text)) return Refusal::because(text);
  return libraryRightRefusal(false, static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId),
                             static_cast<unsigned long>(libraryId), 0, who.locale);
}

Refusal EvMediaMgr::libraryManageRefusal(const Identity& who, long domainId, long libraryId, long mediaAgentId) {
  std::string text;
  if (foreignDomain(domainId, who.locale, text)) return Refusal::because(text);
  return libraryRightRefusal(true, static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId),
                             static_cast<unsigned long>(libraryId), static_cast<unsigned long>(mediaAgentId),
                             who.locale);
}

namespace {

using MovementRight = bool (EvSecurityCheck::*)(unsigned long, unsigned long, unsigned long);

// A rule's source criterion and its kinds (the criterion's flag): the
// engine takes the media of the library Param of a flag with 0x1 (a
// library) or 0x4 (a shelf library), those at the export location Param of
// a flag with 0x2.
constexpr int kCriterionSource = 2;
constexpr int kSourceKindLibrary = 0x1 | 0x4;
constexpr int kSourceKindExportLocation = 0x2;

// A right of CHECK on one entity, as a refusal (the failure when it could
// not be read).
Refusal movementRefusal(EvSecurityCheck& check, MovementRight right, const Identity& who, long domainId, long id) {
  if ((check.*right)(static_cast<unsigned long>(who.user), static_cast<unsigned long>(domainId),
                     static_cast<unsigned long>(id)))
    return {};
  if (check.readFailed()) return unreadRights(check, "EvMediaMgr::movementRefusal");
  if (check.entityMissing()) return Refusal::noSuchEntity(check.getResponseString());
  return Refusal::because(check.getResponseString());
}

}  // namespace

Refusal EvMediaMgr::libraryMovementRefusal(EvSecurityCheck& check, const Identity& who, long domainId,
                                           long libraryId) {
  return movementRefusal(check, &EvSecurityCheck::canManageHaulMarkLibrary, who, domainId, libraryId);
}

Refusal EvMediaMgr::shelfMovementRefusal(EvSecurityCheck& check, const Identity& who, long domainId, long libraryId) {
  return movementRefusal(check, &EvSecurityCheck::canManageHaulMarkShelf, who, domainId, libraryId);
}

Refusal EvMediaMgr::movementPolicyRefusal(EvSecurityCheck& check, const Identity& who, long domainId, long policyId) {
  return movementRefusal(check, &EvSecurityCheck::canManageHaulMarkPolicy, who, domainId, policyId);
}

Refusal EvMediaMgr::exportLocationRefusal(EvSecurityCheck& check, const Identity& who, long domainId,
                                          long locationId) {
  return movementRefusal(check, &EvSecurityCheck::canManageHaulMarkLocation, who, domainId, locationId);
}

Refusal EvMediaMgr::containerRefusal(EvSecurityCheck& check, const Identity& who, long domainId, long containerId) {
  return movementRefusal(check, &EvSecurityCheck::canManageHaulMarkContainer, who, domainId, containerId);
}

Refusal EvMediaMgr::ruleSourcesRefusal(EvSecurityCheck& check, const Identity& who, long domainId,
                                       const std::list<tRuleToSchema>& criteria) {
  for (const tRuleToSchema& c : criteria) {
    if (c.schemaType != kCriterionSource) continue;
    // What the engine takes media from by the source's kind: the media of
    // the library (a shelf library is a library: the same right on its
    // row), those at the export location, or, for a kind of neither, none.
    if ((c.flag & kSourceKindLibrary) != 0)
      if (Refusal refused = libraryMovementRefusal(check, who, domainId, c.param)) return refused;
    if ((c.flag & kSourceKindExportLocation) != 0)
      if (Refusal refused = mm::request::ExportLocations(check, who, domainId).byId(c.param)) return refused;
  }
  return {};
}

Refusal EvMediaMgr::placesRefusal(EvSecurityCheck& check, const Identity& who, long domainId,
                                  const MovementPlaces& places) {
  if (places.library > 0)
    if (Refusal refused = libraryMovementRefusal(check, who, domainId, places.library)) return refused;
  mm::request::ExportLocations locations(check, who, domainId);
  for (long location : {places.destinationLocation, places.inTransitLocation})
    if (location > 0)
      if (Refusal refused = locations.byId(location)) return refused;
  if (places.container > 0) return containerRefusal(check, who, domainId, places.container);
  return {};
}

Refusal EvMediaMgr::copyRightRefusal(const Identity& who, int right, int copyId) {
  bool allowed = false;
  // The check's transaction ends with it, before anything else runs.
  EvSecurityNew security(nullptr, static_cast<int>(who.locale));
  const int read = security.hasPermissionForUserOnEntity(allowed, right, who.user,
                                                         EvSecurityNew::kTypeStoragePolicyCopy, copyId, 0, 0, 0, 0, 0,
                                                         0, 0, 0);
  if (allowed) return {};
  if (read != 0) {
    EvDebug("EvMediaMgr::copyRightRefusal")
        .error("the rights could not be read, nothing is decided: %s", security.getUTF8ErrorMessage().c_str());
    return Refusal::readFailure(who.locale);
  }
  return Refusal::because(security.getUTF8ErrorMessage());
}

Refusal EvMediaMgr::mediaAgentManageRefusal(EvSecurityCheck& check, const Identity& who, long domainId,
                                            long mediaAgentId) {
  std::string text;
  if (foreignDomain(domainId, check.getLocaleId(), text)) return Refusal::because(text);
  return movementRefusal(check, &EvSecurityCheck::canManageMediaAgent, who, domainId, mediaAgentId);
}

void EvMediaMgr::raiseRefusalAlert(const EvAlertEx& alert, const Identity& who, const Refusal& refused) {
  if (refused.deniesRight()) raiseRefusal(alert, who.user, refused.text());
}

Refusal EvMediaMgr::libraryRefusal(const Identity& who, EvAlertEx& alert, long domainId, long libraryId) {
  Refusal refused = libraryAdminRefusal(who, domainId, libraryId);
  if (refused.deniesRight()) raiseRefusal(alert, who.user, refused.text());
  return refused;
}

bool EvMediaMgr::OKtoModifyMsgMediaAgentControl(EvSecurityCheck* check, MessageInfo* context, EvAlertEx& alert,
                                                const char* tag, long, long domainId, long mediaAgentId) {
  return !mediaAgentRefusal(*check, identityOf(*context), alert, tag ? tag : "", domainId, mediaAgentId);
}

bool EvMediaMgr::OKtoModifyStorageResource(EvSecurityCheck* check, const MessageInfo* context, EvAlertEx& alert,
                                           const char* tag, long domainId) {
  const Refusal refused = storageRefusal(*check, identityOf(*context), alert, tag ? tag : "", domainId);
  if (!refused) return true;
  markAnsweredWithFailure();
  sendResponse(context->header.sequenceNumber, &context->connection, 0, refused.text().c_str(), nullptr);
  return false;
}

bool EvMediaMgr::OKtoModifyMsgLibraryControl(EvSecurityCheck* /*check*/, MessageInfo* context, EvAlertEx& alert,
                                             const char* /*tag*/, long, long domainId, long libraryId,
                                             std::string& refusal) {
  const Refusal refused = libraryRefusal(identityOf(*context), alert, domainId, libraryId);
  refusal = refused.text();
  return !refused;
}
