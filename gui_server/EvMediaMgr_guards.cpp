// The access guards that control handlers call before they change a media
// agent, the central server's storage configuration or a library.  A
// refusal raises the caller's alert with condition 12 naming the user and
// the refusal text, written at once: it tells of the refused attempt, which
// stands even when the request's transaction is rolled back.  The refusal
// text is only ever logged as a text.
#include <string>

#include "gui_server/EvMediaMgr.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/log/EvDebug.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

constexpr long kConditionAccessRefused = 12;

void raiseRefusal(EvAlertEx& alert, int userId, const std::string& text) {
  alert.setCondition(kConditionAccessRefused);
  alert.setWhomId(userId, nullptr);
  alert.getMsgString() = text;
  alert.sendAlertAtOnce();
}

}  // namespace

bool EvMediaMgr::OKtoModifyMsgMediaAgentControl(EvSecurityCheck* check, MessageInfo* context, EvAlertEx& alert,
                                                const char* tag, long, long domainId, long mediaAgentId) {
  const int userId = context->userId;
  if (check->canManageMediaAgent(static_cast<unsigned long>(userId), static_cast<unsigned long>(domainId),
                                 static_cast<unsigned long>(mediaAgentId)))
    return true;
  const std::string text = check->getResponseString();
  raiseRefusal(alert, userId, text);
  EvDebug().Error(tag ? tag : "", "%s", text.c_str());
  return false;
}

bool EvMediaMgr::OKtoModifyStorageResource(EvSecurityCheck* check, const MessageInfo* context, EvAlertEx& alert,
                                           const char* tag, long domainId) {
  const int userId = context->userId;
  if (check->canManageCentore(static_cast<unsigned long>(userId), static_cast<unsigned long>(domainId)))
    return true;
  const std::string text = check->getResponseString();
  raiseRefusal(alert, userId, text);
  EvDebug().Error(tag ? tag : "", "%s", text.c_str());
  sendResponse(context->header.sequenceNumber, &context->connection, 0, text.c_str(), nullptr);
  return false;
}

bool EvMediaMgr::OKtoModifyMsgLibraryControl(EvSecurityCheck* /*check*/, MessageInfo* context, EvAlertEx& alert,
                                             const char* /*tag*/, long, long domainId, long libraryId,
                                             std::string& refusal) {
  const int userId = context->userId;
  if (canAdminLibraryMA(static_cast<unsigned long>(userId), static_cast<unsigned long>(domainId),
                        static_cast<unsigned long>(libraryId), 0, context->localeId(), refusal))
    return true;
  raiseRefusal(alert, userId, refusal);
  return false;
}
