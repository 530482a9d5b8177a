// The maintenance of deduplication stores: the registrations of the area
// and the rights on a copy that its requests and the configuration request
// share.
// Each request lives in a file of its own: the reconstruction job
// (_reconstruction.cpp), partitions marked for recovery and engines marked
// for resynchronisation (_recovery.cpp), the pruning property
// (_properties.cpp), validate-and-prune and on-demand pruning
// (_pruning.cpp).
//
// Rights, each asked before anything changes:
//   - reconstruction and recovery: right 4 (deduplication recovery) on the
//     copy, asked on its storage policy; a refusal raises an alert that
//     carries only its text;
//   - the pruning property: right 226 (deduplication operations) on the
//     copy or, with the media agent rule on ("MMS2_CONFIG_CHECK_USER_MA_
//     RIGHT"), the manage right on a media agent of the copy's storage
//     policy in the store's Domion; no alert;
//   - resynchronisation, validate-and-prune and on-demand pruning: the
//     right to manage the central server's storage (the storage guard), on
//     the store's Domion for validate-and-prune, the local one for the
//     others; the guard raises its refusal alert.
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestPlacement.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityRights.h"

MM_XML_DISPATCH_AREA(DedupMaintenance) {
  MM_XML_HANDLER(table, 0x0c7d6120, onMsgDedupSyncTask, Writes);
  MM_XML_HANDLER(table, 0x0d51930b, onMsgDedupOperationReq, Writes);
  MM_XML_HANDLER(table, 0x0d9c6d79, onMsgResyncActiveDedupeEngines, Writes);
}

MM_HOST_CALL_AREA(DedupMaintenance) {
  MM_HOST_CALL(table, onMsgSetDedupDatabasePropertiesReq, Writes);
  // A success of these two leaves the request text as it came.
  MM_HOST_CALL_KEEPS_TEXT(table, onMsgValidateAndPruneAgedData, Writes);
  MM_HOST_CALL_KEEPS_TEXT(table, onMsgInitiatePruningReq, Writes);
}

namespace mm::dedupmaintenance {

// An entity another writer removed meanwhile (the entity).
constexpr unsigned long kMsgEntityRemoved = 0x230007d8;

mm::request::Refusal copyRecoveryRefusal(mm::request::Responder& responder, int copyId, const std::string& copyName,
                                         const char* operation) {
  const mm::request::Refusal refused =
      EvMediaMgr::copyRightRefusal(responder.identity(), mm::security::kRightDedupRecovery, copyId);
  // Nothing refused when the rights could not be read: no alert of a
  // refused attempt, the failure answered as it is.
  if (!refused || refused.failed()) return refused;
  const std::string& reason = refused.text();
  responder.log().error("%s", reason.c_str());
  const std::string text = std::string("Operation [") + operation + "] for Storage Policy Copy [" + copyName +
                           "] denied.\n\n" + reason + "\n";
  EvAlertEx alert;
  alert.setComment(text);
  // The alert tells of the refused attempt: it stays whatever the request
  // leaves.
  if (alert.sendAlertAtOnce() != 0) responder.log().error("The alert of the refused operation was not written.");
  return mm::request::Refusal::because(text);
}

namespace {

// The question of copyOperationsRefusal; BYRULE set when the media agent
// rule granted it.
mm::request::Refusal copyOperationsQuestion(const mm::request::Identity& who, int copyId, unsigned long domainId,
                                            int policyId, bool& byRule) {
  byRule = false;
  const mm::request::Refusal refused = EvMediaMgr::copyRightRefusal(who, mm::security::kRightDedupOperations, copyId);
  if (!refused || !EvMediaMgr::doMACheck()) return refused;
  // The media agent rule: a yes grants; a no leaves the copy right's answer
  // (a failure to read it included), unless the rule itself could not be read.
  EvSecurityCheck check(who.sequence);
  if (check.canManageMediaAgentForSP(static_cast<unsigned long>(who.user), domainId,
                                     static_cast<unsigned long>(policyId)) == 1) {
    byRule = true;
    return {};
  }
  return check.readFailed() ? mm::request::Refusal::readFailure(who.locale) : refused;
}

// Where copy COPYID lies for the question: its storage policy (as
// kPolicyFact + its id; none once the copy has no row) and, when the media
// agent rule granted it (BYRULE), the media agents on that policy's data
// paths (their client ids) and the rule's switch.
constexpr int64_t kPolicyFact = int64_t{1} << 40;

mm::db::Regrant readCopyFacts(int copyId, bool byRule, mm::db::Places& facts, std::string& why) {
  facts.clear();
  mm::db::Places policy;
  if (const mm::db::Regrant read =
          mm::request::readPlaces("SELECT archGroupId FROM archGroupCopy WHERE id = ?1", copyId, policy, why);
      read != mm::db::Regrant::Holds || policy.empty() || !byRule) {
    for (int64_t id : policy) facts.push_back(kPolicyFact + id);
    return read;
  }
  if (const mm::db::Regrant read = mm::request::readPlaces(
          "SELECT DISTINCT d.HostClientId FROM MMDataPath d JOIN archGroupCopy c ON c.id = d.CopyId"
          " WHERE c.archGroupId = ?1 AND d.HostClientId > 0",
          policy.front(), facts, why);
      read != mm::db::Regrant::Holds)
    return read;
  facts.push_back(kPolicyFact + policy.front());
  return mm::request::addMediaAgentRuleSwitch(facts, why);
}

// The storage policy among FACTS (readCopyFacts); 0 when there is none.
int policyAmong(const mm::db::Places& facts) {
  for (int64_t fact : facts)
    if (fact >= kPolicyFact) return static_cast<int>(fact - kPolicyFact);
  return 0;
}

// Hands the frame the question of copyOperationsRefusal that granted WHO
// copy COPYID, whole: asked again on the copy's policy as it is then
// whenever where the copy lies (readCopyFacts) changed.
void rememberCopy(const mm::request::Identity& who, int copyId, unsigned long domainId, bool byRule) {
  mm::db::Places facts;
  std::string ignored;
  if (readCopyFacts(copyId, byRule, facts, ignored) != mm::db::Regrant::Holds) return;
  mm::db::PlacementQuestion question;
  question.where = [copyId, byRule](mm::db::Places& now, std::string& why) {
    return readCopyFacts(copyId, byRule, now, why);
  };
  question.rightThere = [who, copyId, domainId](const mm::db::Places&, const mm::db::Places& now, std::string& why) {
    bool rule = false;
    return mm::request::regrantOf(copyOperationsQuestion(who, copyId, domainId, policyAmong(now), rule), why);
  };
  question.removed = mm::request::locText(kMsgEntityRemoved, who.locale, static_cast<long>(copyId));
  mm::db::rememberPlacement("copy operations " + std::to_string(copyId) + " " + std::to_string(domainId) +
                                (byRule ? " by rule" : ""),
                            std::move(facts), std::move(question));
}

}  // namespace

mm::request::Refusal copyOperationsRefusal(EvMediaMgr&, const mm::request::Identity& who, int copyId,
                                           unsigned long domainId, int policyId) {
  bool byRule = false;
  mm::request::Refusal refused = copyOperationsQuestion(who, copyId, domainId, policyId, byRule);
  if (!refused) rememberCopy(who, copyId, domainId, byRule);
  return refused;
}

void rememberStoreCopy(const mm::request::Identity& who, int storeId, unsigned long domainId) {
  mm::request::rememberPlaces(
      "deduplication store copy " + std::to_string(domainId),
      "SELECT CopyId FROM archCopySIDBStore WHERE SIDBStoreId = ?1", storeId,
      [who, domainId](int64_t copy) {
        mm::db::Places policy;
        std::string why;
        if (mm::request::readPlaces("SELECT archGroupId FROM archGroupCopy WHERE id = ?1", copy, policy, why) !=
            mm::db::Regrant::Holds)
          return mm::request::Refusal::readFailure(who.locale);
        bool byRule = false;
        return copyOperationsQuestion(who, static_cast<int>(copy), domainId,
                                      policy.empty() ? 0 : static_cast<int>(policy.front()), byRule);
      },
      mm::request::locText(kMsgEntityRemoved, who.locale, static_cast<long>(storeId)));
}

}  // namespace mm::dedupmaintenance
