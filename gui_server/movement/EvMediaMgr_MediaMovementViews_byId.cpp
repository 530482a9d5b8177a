// Look-ups by id on the media movement action and history tables: the
// policy of an action, the policy of an action's first history row, and the
// action, policy and barcode of one history row.  They serve the rights
// checks and audit records of the commands and the action details.  Each
// reads without a transaction and resets its outputs first, so a missing
// row gives zeros (and an empty barcode): the callers then ask the right on
// policy 0.  A read that fails (not a missing row) gives the same, and
// refuses the request's writes: a record made from it would misname what
// was commanded.
#include <string>

#include "Db/Tbl/HMAction.h"
#include "Db/Tbl/HMHistory.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"

namespace {

// Reads the one row of BINDING that WHERE (with ID) selects: kOk, kNoData,
// or the failed read's code, which refuses the request's writes.
template <class Binding>
int readRow(Binding& binding, const char* where, int id) {
  int code = binding.setWhere(where, id);
  if (code == mm::db::kOk) code = getOneRow(&binding, false, -1, 0);
  if (code != mm::db::kOk && code != mm::db::kNoData)
    mm::db::failWrites(std::string("a media movement action or history row could not be read: ") +
                       binding.getErrorStr(code));
  return code;
}

}  // namespace

bool EvMediaMgr::getHMPolicyForAction(int actionId, int& policyId) {
  policyId = 0;
  HMAction action(nullptr);
  if (readRow(action, "actionId = %d", actionId) == mm::db::kOk) {
    policyId = action.getDataPtr()->PolicyId;
    return true;
  }
  EvDebug("EvMediaMgr::getHMPolicyForAction")
      .debug("Failed to get HM PolicyId for actionId [%d] from HMAction table", actionId);
  return false;
}

bool EvMediaMgr::getHMHistoryByActionId(int actionId, int& policyId) {
  policyId = 0;
  HMHistory history(nullptr);
  history.setTop(1);
  if (readRow(history, "actionId = %d", actionId) == mm::db::kOk) {
    policyId = history.getDataPtr()->PolicyId;
    return true;
  }
  EvDebug("EvMediaMgr::getHMHistoryByActionId")
      .debug("Failed to get history information for actionId [%d] in HMHistory table", actionId);
  return false;
}

bool EvMediaMgr::getHMHistoryByHistoryId(int historyId, int& actionId, int& policyId, std::string& barcode) {
  actionId = 0;
  policyId = 0;
  barcode.clear();
  HMHistory history(nullptr);
  history.setTop(1);
  if (readRow(history, "historyId = %d", historyId) == mm::db::kOk) {
    actionId = history.getDataPtr()->ActionId;
    policyId = history.getDataPtr()->PolicyId;
    barcode = history.getDataPtr()->BarCode;
    return true;
  }
  EvDebug("EvMediaMgr::getHMHistoryByHistoryId")
      .debug("Failed to get history information for historyId [%d] in HMHistory table", historyId);
  return false;
}
