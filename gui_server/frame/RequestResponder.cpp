// The reply helpers of a request and the failure mark they leave.
#include "gui_server/frame/RequestResponder.h"

#include <cstdarg>
#include <cstdio>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/mm/KVMMbase.h"
#include "platform/mmdb/MMS2BaseError.h"
#include "platform/msg/MessageNames.h"
#include "platform/msg/VLMessageBase.h"
#include "platform/msg/XmlListWriter.h"
#include "platform/security/SecurityMessages.h"
#include "platform/security/SecurityRights.h"

namespace mm::request {

Responder::Responder(EvMediaMgr& mgr, const char* tag) : mgr_(mgr), identity_(mgr.identity()), log_(tag) {}

void Responder::markFailure() { mgr_.markAnsweredWithFailure(); }

std::optional<std::string> Responder::foreignDomainRefusal(long long domainId) {
  if (domainId >= 0 && mm::security::isLocalDomain(static_cast<unsigned long>(domainId))) return std::nullopt;
  return loggedText(mm::security::kMsgForeignDomain, static_cast<long>(domainId));
}

std::string Responder::failureWording(const std::string& text) const {
  return mm::request::failureWording(text, identity_.locale);
}

std::string stopText(unsigned long locale) {
  const std::string& reason = mm::db::rightsWithdrawn();
  // What the request's put-backs took back is named in place of "stays".
  const std::string back = namesPutBack();
  const std::string stop = !back.empty() ? locText(kMsgRequestStoppedPutBack, locale, reason, back)
                           : mm::db::stopTookBack() ? locText(kMsgRequestStoppedTookBack, locale, reason)
                                                    : locText(kMsgRequestStopped, locale, reason);
  return withPutBacksSaid(stop, locale, true);
}

namespace {

// TEXT as an XML attribute holds it.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// TEXT (ESCAPE: an XML form of it) with a stop's text worded before the
// stopped request's failure handling was done made the current one
// (stopText).  False when TEXT holds no text of the stop.
bool currentStopIn(std::string& text, unsigned long locale, bool escape) {
  const std::string& reason = mm::db::rightsWithdrawn();
  const auto form = [&](const std::string& t) { return escape ? escaped(t) : t; };
  const std::string current = form(stopText(locale));
  if (text.find(current) != std::string::npos) return true;
  bool found = false;
  const std::string stales[] = {form(locText(kMsgRequestStopped, locale, reason)),
                                form(locText(kMsgRequestStoppedTookBack, locale, reason))};
  for (const std::string& stale : stales) {
    for (size_t at = text.find(stale); at != std::string::npos; at = text.find(stale, at + current.size())) {
      text.replace(at, stale.size(), current);
      found = true;
    }
  }
  return found;
}

}  // namespace

void rewordStop(std::string& text, unsigned long locale) {
  if (mm::db::rightsWithdrawn().empty()) return;
  currentStopIn(text, locale, true);
}

std::string failureWording(const std::string& text, unsigned long locale) {
  // The request's failure is answered: what it holds to put back goes back
  // first, so that the answer names it.
  runPutBacks();
  const std::string& stopped = mm::db::rightsWithdrawn();
  if (stopped.empty()) return withPutBacksSaid(text, locale);
  // A question that could not be read decides nothing: the handler's own
  // failure stands (a turn that could not begin is told as the stop).
  if (mm::db::rightsUnread() && !mm::db::stoppedAtFailedTurn()) return withPutBacksSaid(text, locale);
  // A unit another writer removed: what failed after the stop failed for it.
  if (mm::db::stoppedAsFailure() && !mm::db::stoppedAtFailedTurn()) return withPutBacksSaid(stopped, locale);
  // A text that tells the stop already (worded once, with the handler's own
  // words beside it: a mark that stays) keeps its words; any other failure
  // the handler met after the stop is the stop's.
  std::string worded = text;
  if (currentStopIn(worded, locale, false)) return withPutBacksSaid(worded, locale, true);
  return stopText(locale);
}

bool Responder::answerFailureSayingWhatStayed(unsigned long code, const std::string& text) {
  markFailure();
  runPutBacks();
  const std::string said = withPutBacksSaid(text, identity_.locale);
  return EvMediaMgr::sendOperationResponse(identity_.sequence, identity_.connection, code, 0, said.c_str(), 0, 0, 0);
}

bool Responder::answerPlain(bool success, const std::string& text) {
  if (!success) markFailure();
  const std::string said = success ? text : failureWording(text);
  return sendResponse(identity_.sequence, &identity_.connection, success ? 1 : 0, said.c_str(), nullptr);
}

bool Responder::answerOperation(unsigned long code, unsigned long status, const std::string& text, int extraValue,
                                unsigned long extraElementType, unsigned long extraElementValue) {
  if (status == 0) markFailure();
  const std::string said = status == 0 ? failureWording(text) : text;
  return EvMediaMgr::sendOperationResponse(identity_.sequence, identity_.connection, code, status, said.c_str(),
                                           extraValue, extraElementType, extraElementValue);
}

bool Responder::answerOperationFailure(unsigned long code, unsigned long status, const std::string& text) {
  markFailure();
  const std::string said = failureWording(text);
  // A stop is always told: a status whose reply drops its text gives way to
  // the failure status, whose reply carries it.
  const unsigned long sent = said != text && !EvMediaMgr::operationStatusCarriesText(status) ? 0 : status;
  return EvMediaMgr::sendOperationResponse(identity_.sequence, identity_.connection, code, sent, said.c_str(), 0, 0,
                                           0);
}

bool Responder::answerNewId(unsigned long code, int id) {
  return EvMediaMgr::sendOperationResult(identity_.sequence, identity_.connection, code, static_cast<uint32_t>(id));
}

bool Responder::answerXmlError(std::string& text, unsigned long long typeCode, long long code,
                               const std::string& message) {
  markFailure();
  log_.error("%s", message.c_str());
  text = mm::xmlfailure::genericError(typeCode, code, failureWording(message));
  return false;
}

bool Responder::answerSerialized(const VLMessageBase& answer, std::string& text, bool failed,
                                 const char* unserializable) {
  if (const int rc = answer.serialize(text)) {
    log_.error(unserializable, rc);
    text.clear();
    failed = true;
  }
  if (failed) {
    markFailure();
    runPutBacks();
  }
  return !failed;
}

bool Responder::answerWritten(mm::msg::XmlListWriter& reply, std::string& text, const char* unserializable) {
  std::string why;
  if (reply.finish(text, why)) return true;
  log_.error("%s", why.c_str());
  log_.error(unserializable, -1);
  text.clear();
  markFailure();
  runPutBacks();
  return false;
}

void Responder::logUnprocessed(unsigned int type) {
  log_.error("Has received an unprocessed element type [%d-%s]", static_cast<int>(type),
             getMessageName(static_cast<int>(type)).c_str());
}

bool Responder::failLogged(const char* format, ...) {
  markFailure();
  runPutBacks();
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  log_.error("%s", line);
  return false;
}

// Room for a platform object's error text and its localized form.
constexpr int kFailureTextSize = 1025;

std::string Responder::failureText(const KVMMbase& object, bool logged) {
  int code = 0;
  char text[kFailureTextSize];
  object.GetLastError(code, text, sizeof text);
  if (logged) log_.error("%s", text);
  mgr_.getLocalizedErrorString(code, text, sizeof text);
  return text;
}

std::string Responder::failureText(const MMS2BaseError& object) {
  char text[kFailureTextSize];
  object.getLastError(text, sizeof text);
  log_.error("%s", text);
  mgr_.getLocalizedErrorString(object.getErrorCode(), text, sizeof text);
  return text;
}

// Room for a platform object's own text, and for a catalogue text.
constexpr int kOwnTextSize = 1024;
constexpr int kCodeTextSize = 2048;

std::string lastErrorText(const KVMMbase& object) {
  int code = 0;
  char text[kOwnTextSize];
  object.GetLastError(code, text, sizeof text);
  return text;
}

std::string lastErrorText(const MMS2BaseError& object) {
  char text[kOwnTextSize];
  return object.getLastError(text, sizeof text);
}

std::string codeErrorText(const MMS2BaseError& object, unsigned long locale) {
  char text[kCodeTextSize] = "";
  return object.getErrorStringForCode(object.getErrorCode(), text, sizeof text, static_cast<int>(locale));
}

}  // namespace mm::request
