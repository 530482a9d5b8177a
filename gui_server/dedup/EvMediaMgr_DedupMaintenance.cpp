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

mm::request::Refusal copyOperationsRefusal(EvMediaMgr& mgr, const mm::request::Identity& who, int copyId,
                                           unsigned long domainId, int policyId) {
  const mm::request::Refusal refused = EvMediaMgr::copyRightRefusal(who, mm::security::kRightDedupOperations, copyId);
  if (!refused || !mgr.doMACheck()) return refused;
  // The media agent rule: a yes grants; a no leaves the copy right's answer
  // (a failure to read it included), unless the rule itself could not be read.
  EvSecurityCheck check(who.sequence);
  if (check.canManageMediaAgentForSP(static_cast<unsigned long>(who.user), domainId,
                                     static_cast<unsigned long>(policyId)) == 1)
    return {};
  return check.readFailed() ? mm::request::Refusal::readFailure(who.locale) : refused;
}

}  // namespace mm::dedupmaintenance
