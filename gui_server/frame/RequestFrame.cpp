// RequestFrame (RequestFrame.h).
#include "gui_server/frame/RequestFrame.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvDebug.h"

namespace mm::request {
namespace {

constexpr const char* kTag = "EvMediaMgr::RequestFrame";

}  // namespace

bool RequestFrame::settle(const std::function<bool()>& failed, std::string* xmlText, unsigned long long typeCode) {
  // Nothing to end, unless an earlier commit undid work the request did.
  if (!mm::db::requestTranOpen() && !mm::db::requestWorkLost()) return true;
  std::string error;
  if (writes_.finish(!failed(), error) == 0) return true;
  EvDebug(kTag).Error(kTag, "the request's changes could not be committed and are undone: %s", error.c_str());
  replies_.drop();
  answerFailure(xmlText, typeCode);
  return false;
}

void RequestFrame::answerFailure(std::string* xmlText, unsigned long long typeCode) {
  const Identity who = mgr_.identity();
  if (xmlText != nullptr) {
    EvMediaMgr::setXmlFailure(*xmlText, typeCode, who.sequence);
  } else {
    const std::string text = locText(kMsgDatabaseFailure, who.locale);
    sendResponse(who.sequence, &who.connection, 0, text.c_str(), nullptr);
  }
  mgr_.markAnsweredWithFailure();
}

}  // namespace mm::request
