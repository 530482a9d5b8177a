// RequestFrame (RequestFrame.h).
#include "gui_server/frame/RequestFrame.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/db/RowChangeHook.h"
#include "platform/security/CallGuard.h"
#include "platform/security/RowGuard.h"
#include "platform/log/EvDebug.h"

namespace mm::request {
namespace {

constexpr const char* kTag = "EvMediaMgr::RequestFrame";

// "The database cannot be written: the request was not run."
constexpr unsigned long kMsgDatabaseNotWritable = 0x230007a4;

}  // namespace

RequestFrame::RequestFrame(EvMediaMgr& mgr, mm::db::RequestAccess access) : mgr_(mgr), writes_(access) {
  mm::security::installRowGuard();
  mm::security::installCallGuard();
  mm::db::guardStartedRequestRows();
}

bool RequestFrame::mayRun(std::string* xmlText, unsigned long long typeCode) {
  if (writes_.beginCode() != mm::db::kErrReadOnly) return true;
  EvDebug(kTag).Error(kTag, "request not run: %s", writes_.beginError().c_str());
  answerFailure(xmlText, typeCode, locText(kMsgDatabaseNotWritable, mgr_.identity().locale), true);
  return false;
}

bool RequestFrame::settle(const std::function<bool()>& failed, std::string* xmlText, unsigned long long typeCode) {
  const std::string stopped = mm::db::rightsWithdrawn();
  // Nothing to end, unless an earlier commit undid work the request did, or
  // the row guard refused one, or a change it kept waits to be put back.
  if (stopped.empty() && !mm::db::requestTranOpen() && !mm::db::requestWorkLost() &&
      mm::db::rowGuardRefusal().empty() && !putBacksHeld() && !(threw_ && xmlText == nullptr))
    return true;
  const bool success = stopped.empty() && mm::db::rowGuardRefusal().empty() && !failed();
  // A failure, a stop included, takes back what the request holds to put
  // back (a handler that answered its failure took it back already).
  if (!success) runPutBacks();
  std::string error;
  const int ended = writes_.finish(success, error);
  if (!stopped.empty()) {
    // A right granted earlier was withdrawn at a later turn: the request
    // ends as that refusal.  A handler that answered its failure said so
    // already (the Responder words it as the stop); one that answered
    // nothing, or a success, is answered here instead.
    EvDebug(kTag).Error(kTag, "the request was stopped by a right withdrawn meanwhile: %s", stopped.c_str());
    const Identity who = mgr_.identity();
    if (mgr_.answeredWithFailure()) {
      // An answer worded before the failure handling was done says now what
      // that took back.
      if (xmlText != nullptr) rewordStop(*xmlText, who.locale);
      return false;
    }
    replies_.drop();
    if (mm::db::rightsUnread() && !mm::db::stoppedAtFailedTurn()) {
      answerFailure(xmlText, typeCode, withPutBacksSaid(locText(kMsgDatabaseFailure, who.locale), who.locale), false);
    } else if (mm::db::stoppedAsFailure() && !mm::db::stoppedAtFailedTurn()) {
      // A unit it was found through was removed by another writer: a
      // failure that says which.
      answerFailure(xmlText, typeCode, withPutBacksSaid(stopped, who.locale), true);
    } else if (xmlText == nullptr || !keepOwnAnswerBesideStop(*xmlText, stopText(who.locale))) {
      answerFailure(xmlText, typeCode, stopText(who.locale), true);
    } else {
      mgr_.markAnsweredWithFailure();
    }
    return false;
  }
  // A commit the row guard refused, this last one or one at a commit point
  // of the handler's (which answered it as its own failure, or not at all),
  // fails the request with the guard's text, which names the entity no
  // right of the user covers.
  const std::string guarded = mm::db::rowGuardRefusal();
  if (ended == 0 && guarded.empty()) {
    if (success) {
      detail::dropPutBacks();
      return true;
    }
    // An XML request whose handler threw holds the generic failure its
    // entry set; a binary one has no answer: the plain failure, saying what
    // stays of its work or was put back.
    if (!threw_ || xmlText != nullptr) return true;
    replies_.drop();
    const unsigned long locale = mgr_.identity().locale;
    answerFailure(nullptr, typeCode, withPutBacksSaid(mm::xmlfailure::requestFailedText(locale), locale), true);
    return false;
  }
  if (ended != 0) {
    EvDebug(kTag).Error(kTag, "the request's changes could not be committed and are undone: %s", error.c_str());
    // What it kept at its commit points before the failed commit is taken
    // back.
    runPutBacks();
  }
  replies_.drop();
  const unsigned long locale = mgr_.identity().locale;
  if (!guarded.empty()) {
    answerFailure(xmlText, typeCode, withPutBacksSaid(guarded, locale), true);
    return false;
  }
  // The generic failure, unless the request kept work that stays or was
  // put back: then the reply says so.
  answerFailure(xmlText, typeCode, withPutBacksSaid(locText(kMsgDatabaseFailure, locale), locale),
                !putBacksSaid(locale).empty());
  return false;
}

bool RequestFrame::keepOwnAnswerBesideStop(std::string& xmlText, const std::string& stop) {
  if (xmlText.empty() || mm::xmlfailure::isGenericError(xmlText, nullptr, nullptr)) return false;
  return mm::xmlfailure::addToErrorPart(xmlText, stop);
}

void RequestFrame::answerFailure(std::string* xmlText, unsigned long long typeCode, const std::string& text,
                                 bool saysWhy) {
  const Identity who = mgr_.identity();
  std::string failure;
  if (xmlText != nullptr && saysWhy)
    failure = mm::xmlfailure::genericError(typeCode, mm::xmlfailure::kRequestFailed, text);
  if (xmlText != nullptr && failure.empty()) {
    EvMediaMgr::setXmlFailure(*xmlText, typeCode, who.sequence);
  } else if (xmlText != nullptr) {
    xmlText->swap(failure);
  } else {
    sendResponse(who.sequence, &who.connection, 0, text.c_str(), nullptr);
  }
  mgr_.markAnsweredWithFailure();
}

}  // namespace mm::request
