// RequestFrame (RequestFrame.h).
#include "gui_server/frame/RequestFrame.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"

namespace mm::request {
namespace {

constexpr const char* kTag = "EvMediaMgr::RequestFrame";

// "The database cannot be written: the request was not run."
constexpr unsigned long kMsgDatabaseNotWritable = 0x230007a4;

}  // namespace

bool RequestFrame::mayRun(std::string* xmlText, unsigned long long typeCode) {
  if (writes_.beginCode() != mm::db::kErrReadOnly) return true;
  EvDebug(kTag).Error(kTag, "request not run: %s", writes_.beginError().c_str());
  answerFailure(xmlText, typeCode, kMsgDatabaseNotWritable);
  return false;
}

bool RequestFrame::settle(const std::function<bool()>& failed, std::string* xmlText, unsigned long long typeCode) {
  // Nothing to end, unless an earlier commit undid work the request did.
  if (!mm::db::requestTranOpen() && !mm::db::requestWorkLost()) return true;
  std::string error;
  if (writes_.finish(!failed(), error) == 0) return true;
  EvDebug(kTag).Error(kTag, "the request's changes could not be committed and are undone: %s", error.c_str());
  replies_.drop();
  answerFailure(xmlText, typeCode, kMsgDatabaseFailure);
  return false;
}

void RequestFrame::answerFailure(std::string* xmlText, unsigned long long typeCode, unsigned long message) {
  const Identity who = mgr_.identity();
  if (xmlText != nullptr && message == kMsgDatabaseFailure) {
    EvMediaMgr::setXmlFailure(*xmlText, typeCode, who.sequence);
  } else if (xmlText != nullptr) {
    // The generic failure response, with the text that says why.
    std::string failure =
        mm::xmlfailure::genericError(typeCode, mm::xmlfailure::kRequestFailed, locText(message, who.locale));
    if (failure.empty()) {
      EvMediaMgr::setXmlFailure(*xmlText, typeCode, who.sequence);
    } else {
      xmlText->swap(failure);
    }
  } else {
    const std::string text = locText(message, who.locale);
    sendResponse(who.sequence, &who.connection, 0, text.c_str(), nullptr);
  }
  mgr_.markAnsweredWithFailure();
}

}  // namespace mm::request
