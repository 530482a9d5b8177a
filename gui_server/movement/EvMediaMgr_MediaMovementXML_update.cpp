// The update of a media movement policy in XML: after the right to manage
// the policy and, when the update changes the policy's rule (its sources
// or its criteria), the rights on every source the rule then takes media
// from, whatever right on policies the user holds (the libraries named,
// mm::movement::sourcesRefusal, and the sources of the stored rule that
// stay, EvMediaMgr::ruleSourcesRefusal), and the rights on where the
// update sends media (EvMediaMgr::placesRefusal: the destination library
// or export location and the in-transit location it names by id; every id
// it names, the destination's library too, must fit 32 bits) and the add
// right of export location control for a location it names by name only
// (mm::request::ExportLocations, the one place of export locations), the
// destination and in-transit export locations that the request names by
// name only are created (each audited) and their ids written into the
// request; the request text then goes, as a bound value,
// to the update procedure MMS2UpdateHaulMarkPolicyDetails, which applies
// the change and answers a code and a text.  A successful update is
// audited with the request text (KvXmlDiffManagedAudit), by a record that
// names the policy updated.
//
// The export locations created and the update are the request transaction
// (no outside call is made), which the frame commits when the update
// procedure answers success: a failure leaves no location and no audit
// record of one.
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "Db/Proc/MMS2UpdateHaulMarkPolicyDetails.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementXML.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DbResult.h"
#include "platform/audit/KvXmlDiffManagedAudit.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement::xml;

const char kTag[] = "EvMediaMgr::onMsgUpdateHMPolicyXML";
const char kLevelTag[] = "onMsgUpdateHMPolicyXML";

constexpr int kAuditPolicyUpdated = 0x54000098;
// Destination kinds of Api::DestinationLocation.
constexpr int64_t kKindLibrary = 1;
constexpr int64_t kKindExportLocation = 2;
constexpr int64_t kKindShelf = 3;
// A source library: a library that is no shelf library.
constexpr unsigned int kSourceLibraryFlags = 0x11;

// A rule's source criterion, and the kinds of those that name a library
// (a library, a shelf library): the update procedure replaces these when
// the request names the rule's libraries, and keeps the others.
constexpr int kCriterionSource = 2;
constexpr int kLibraryKinds = 0x1 | 0x4;

// The stored sources that the rule of POLICYID keeps through an update
// that changes it (NAMESLIBRARIES: the request names its libraries), in
// KEPT: those of the policy's rule of lowest id, the one the update
// procedure changes (or copies for the policy when other policies share
// it).  False (logged) when they could not be read.
bool keptSources(int policyId, bool namesLibraries, std::list<tRuleToSchema>& kept) {
  std::vector<int> ruleIds;
  if (mm::movement::policyRuleIds(policyId, ruleIds, kTag) != mm::db::kNoData) return false;
  if (ruleIds.empty()) return true;
  if (!mm::movement::storedCriteria(ruleIds.front(), kept, kTag)) return false;
  kept.remove_if([&](const tRuleToSchema& c) {
    return c.schemaType != kCriterionSource || (namesLibraries && (c.flag & kLibraryKinds) != 0);
  });
  return true;
}

}  // namespace

long EvMediaMgr::onMsgUpdateHMPolicyXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EvSecurityCheck check(who.sequence);
  Api::UpdateHaulMarkPolicyReq request;
  GenericAnswer answer;

  [&] {
    if (const int unread = request.unserialize(text); unread != 0) {
      log.error("Error [%d] return from Api::UpdateHaulMarkPolicyReq::unserialize.", unread);
      answer.fail(kMsgRequestNotRead, responder.text(kMsgRequestNotRead));
      return;
    }
    const Header header = readHeader(request, who.locale);
    int user = 0;
    if (!requestUser(responder, header, user, answer)) return;
    // Parts the request lacks read as empty and are never added to it.
    const VLMessageBase* policy = request.findObject(1);
    const VLMessageBase* entity = policy != nullptr ? policy->findObject(1) : nullptr;
    const VLMessageBase* target = policy != nullptr ? policy->findObject(5) : nullptr;
    const VLMessageBase* destination = target != nullptr ? target->findObject(3) : nullptr;
    const VLMessageBase* inTransit = policy != nullptr ? policy->findObject(4) : nullptr;
    // The destination's library: field 2 of a kind 1 destination, field 4
    // of a kind 3 (a shelf), as the update procedure reads them.
    const VLMessageBase* library = target != nullptr ? target->findObject(2) : nullptr;
    const VLMessageBase* shelf = target != nullptr ? target->findObject(4) : nullptr;
    const int64_t asked = entity != nullptr ? entity->getInt(0) : 0;
    const int64_t destinationAsked = destination != nullptr ? destination->getInt(0) : 0;
    const int64_t inTransitAsked = inTransit != nullptr ? inTransit->getInt(0) : 0;
    const int64_t libraryAsked = library != nullptr ? library->getInt(0) : 0;
    const int64_t shelfAsked = shelf != nullptr ? shelf->getInt(0) : 0;
    for (const int64_t id : {asked, destinationAsked, inTransitAsked, libraryAsked, shelfAsked}) {
      if (mm::request::toId32(id)) continue;
      log.error("Id [%lld] of the request does not fit an id", static_cast<long long>(id));
      answer.fail(mm::request::kMsgIdDoesNotFit,
                  mm::request::locText(mm::request::kMsgIdDoesNotFit, header.locale, static_cast<unsigned long>(id)));
      return;
    }
    // The libraries the rule is to take media from (their ids read whole).
    std::list<tmSourceItem> sources;
    const VLMessageBase* rule = policy != nullptr ? policy->findObject(3) : nullptr;
    if (const MessageList* libraries = rule != nullptr ? rule->findList(1) : nullptr) {
      for (const VLMessageBase& library : *libraries) {
        const std::optional<int> libraryId = mm::request::toId32(library.getInt(0));
        if (!libraryId) {
          log.error("Id [%lld] of the request does not fit an id", static_cast<long long>(library.getInt(0)));
          answer.fail(mm::request::kMsgIdDoesNotFit,
                      mm::request::locText(mm::request::kMsgIdDoesNotFit, header.locale,
                                           static_cast<unsigned long>(library.getInt(0))));
          return;
        }
        tmSourceItem source;
        source.locationId = *libraryId;
        source.locationFlags = kSourceLibraryFlags;
        sources.push_back(source);
      }
    }
    const int policyId = static_cast<int>(asked);
    const long domain = static_cast<long>(check.getLocalDomionId());
    mm::request::Refusal refused =
        EvMediaMgr::movementPolicyRefusal(check, who, domain, static_cast<unsigned int>(policyId));
    // An update that changes the rule asks for every source the rule then
    // has, as a policy change that rewrites it asks for its sources.
    const bool namesLibraries = rule != nullptr && rule->findList(1) != nullptr;
    if (!refused && (namesLibraries || (rule != nullptr && rule->findObject(4) != nullptr))) {
      std::list<tRuleToSchema> kept;
      if (!keptSources(policyId, namesLibraries, kept)) {
        answer.fail(-1, mm::request::locText(kMsgPolicyNotUpdated, header.locale));
        return;
      }
      refused = mm::movement::sourcesRefusal(check, who, sources);
      if (!refused) refused = EvMediaMgr::ruleSourcesRefusal(check, who, domain, kept);
    }
    // Where the policy is to send media, whatever right on policies the
    // user holds: the destination the procedure stores (a library of kind
    // 1 or 3, an export location of kind 2 named by id) and the in-transit
    // location named by id.
    if (!refused) {
      EvMediaMgr::MovementPlaces places;
      const int64_t kind = target != nullptr && target->isSet(1) ? target->getInt(1) : 0;
      if (kind == kKindLibrary) places.library = static_cast<long>(libraryAsked);
      if (kind == kKindShelf) places.library = static_cast<long>(shelfAsked);
      if (kind == kKindExportLocation) places.destinationLocation = static_cast<long>(destinationAsked);
      places.inTransitLocation = static_cast<long>(inTransitAsked);
      refused = EvMediaMgr::placesRefusal(check, who, domain, places);
    }
    const std::string inTransitName = inTransit != nullptr ? inTransit->getText(1) : "";
    const std::string destinationName = destination != nullptr ? destination->getText(1) : "";
    const bool newDestination = target != nullptr && target->getInt(1) == kKindExportLocation &&
                                destinationAsked <= 0 && !destinationName.empty();
    const bool newInTransit = inTransitAsked <= 0 && !inTransitName.empty();
    mm::request::ExportLocations locations(check, who, domain);
    // The locations the update makes: the add right, before anything.
    if (!refused && (newDestination || newInTransit)) refused = locations.toMake();
    if (refused) {
      log.error("%s", refused.text().c_str());
      log.error("User [%d] has no rights to update haul mark policy [%d]: %s", who.user, policyId,
                refused.text().c_str());
      answer.fail(kRefused, refused.text());
      return;
    }
    bool created = false;
    // Creates the location NAME of KIND and writes its id into the entity
    // that ENTITY reaches in the request.
    auto create = [&](const std::string& name, mm::request::ExportLocations::Kind kind,
                      VLMessageBase* (*entityOf)(Api::UpdateHaulMarkPolicyReq&)) {
      int id = 0;
      std::string failure;
      if (const int code = locations.make(responder, name, kind, id, failure); code != 0) {
        answer.fail(code, failure);
        return false;
      }
      entityOf(request)->setInt(0, id);
      created = true;
      return true;
    };
    if (newDestination && !create(destinationName, mm::request::ExportLocations::Kind::Destination,
                                  [](Api::UpdateHaulMarkPolicyReq& r) { return r.object(1)->object(5)->object(3); }))
      return;
    if (newInTransit &&
        !create(inTransitName, mm::request::ExportLocations::Kind::InTransit,
                [](Api::UpdateHaulMarkPolicyReq& r) { return r.object(1)->object(4); }))
      return;
    if (created) {
      // From here on the request text carries the new locations' ids.
      if (const int code = request.serialize(text); code != 0) {
        log.error("Error [%d] return from Api::UpdateHaulMarkPolicyReq::serialize.", code);
        answer.fail(-1, mm::request::locText(kMsgRequestNotSerialized, header.locale));
        return;
      }
    }
    MMS2UpdateHaulMarkPolicyDetails update(nullptr);
    update.setIsolationType(4);
    update.setValues(text.c_str());
    if (getOneRow(&update, false, -1, 0) != 0) {
      log.error("Failed to update haul mark policyId[%d].", policyId);
      answer.fail(-1, mm::request::locText(kMsgPolicyNotUpdated, header.locale));
      return;
    }
    const MMS2UpdateHaulMarkPolicyDetails_t& row = *update.getDataPtr();
    answer.fail(row.o_errorCode, row.o_errorString != nullptr ? row.o_errorString : "");
    if (row.o_errorCode != 0) return;
    const int64_t auditId = KvXmlDiffManagedAudit(kAuditPolicyUpdated, user, "", text, 0, 1, 0,
                                                  mm::movement::kEntityPolicy, policyId);
    EvDebug(kLevelTag).debugLvl(8, "The Audit Operation Id for Updating Haul mark policy [%d]",
                                static_cast<int>(auditId));
  }();

  responder.answerSerialized(answer.message(), text, answer.failed(),
                             "Error [%d] return from Api::GenericResp::serialize.");
  EvDebug(kLevelTag).debugLvl(8, "Response from updating haul mark policy [%s].", text.c_str());
  return 0;
}
