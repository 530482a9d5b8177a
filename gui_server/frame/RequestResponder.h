// The answers of a request, one named helper per reply form, each marking
// the request as answered with a failure when it answers one (the host
// tells a refused request by that mark: EvMediaMgr::answeredWithFailure).
//
//   mm::request::Responder responder(*this, kTag);
//   const mm::request::Identity& who = responder.identity();
//   ...
//   if (const mm::request::Refusal refused = storageRefusal(check, who, alert, kTag, 0))
//     return responder.answerPlain(false, refused.text());            // binary, plain reply
//   return responder.answerOperation(code, 0, responder.text(kMsgFailed, code));  // binary, operation reply
//   return responder.answerOperationFailure(code, 14, "");            // a refusal status of its own
//   return responder.answerXmlError(text, kTypeCode, 157, why);      // XML: the generic error response
//   return responder.answerSerialized(answer, text, failed);          // XML: the handler's own answer
//   return responder.answerWritten(reply, text);                      // XML: a list written row by row
//   return responder.failLogged("Client [%d] is unknown", id);        // no answer but a log line
//   return responder.answerOperation(code, 0, responder.loggedText(kMsgFailed, code));  // logged, then answered
//   default: responder.logUnprocessed(walk.type());                   // an element the request does not use
//
// Replies go to the connection of the request under way; texts are the
// caller's, already in the request's locale (text() gives them).  A request
// stopped because a right it was granted was withdrawn at a later turn, or
// because the turn to ask it again could not begin, answers each failure
// with that stop ("The request was stopped: ...", stopText: what stays of
// what it did), in its own reply form; one stopped because another writer
// removed a unit it had checked answers each failure with that removal, and
// one whose rights could not be read again with its own text
// (platform/db/RequestGrants.h, stoppedAsFailure, rightsUnread).  Every
// failure form first runs the put-backs the request holds
// (RequestPutBacks.h), and its text names what was put back and what stays
// ("Put back: ...", "Could not be put back, and stays: ...").  A log line
// is written under the responder's tag (log() for others).
//
// Ownership: lives on the handler's stack; MGR must outlive it.
// Thread-safety: belongs to the thread serving the request.
#pragma once

#include <optional>
#include <string>

#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestRefusal.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvDebug.h"

class EvMediaMgr;
class KVMMbase;
class MMS2BaseError;
class VLMessageBase;
namespace mm::msg {
class XmlListWriter;
}

namespace mm::request {

class Responder {
 public:
  // The answers of the request under way on this thread of MGR, logged
  // under TAG ("EvMediaMgr::method").
  Responder(EvMediaMgr& mgr, const char* tag);
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  const Identity& identity() const { return identity_; }
  EvDebug& log() { return log_; }
  const char* tag() const { return log_.tag(); }
  // The text of message ID in the request's locale.
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return locText(id, identity_.locale, args...);
  }
  // The text of message ID in the request's locale, after one error line
  // of it in the default locale: a failure that is logged, then answered.
  template <class... A>
  std::string loggedText(unsigned long id, const A&... args) {
    log_.error("%s", locText(id, 0, args...).c_str());
    return text(id, args...);
  }
  // An element of TYPE that the request does not use: one error line, and
  // the caller's walk goes on.
  void logUnprocessed(unsigned int type);
  // The refusal of a request that names DOMAINID (as the request gave it,
  // signed), when it is not this central server's domain (0 or the local
  // Domion): the text of 0x23000731 naming it, logged.  Nothing when it is
  // this server's.  Every request that names a domain asks it before it
  // reads or changes anything for it: no entity of another domain is kept
  // here, and no guard or call may take the request's domain for this one.
  std::optional<std::string> foreignDomainRefusal(long long domainId);

  // The plain reply: SUCCESS and TEXT.  True when it was sent.
  bool answerPlain(bool success, const std::string& text);
  // The operation reply (EvMediaMgr::sendOperationResponse) of operation
  // CODE with STATUS (0 a failure, 1 success, others as its table says)
  // and TEXT.  True when it was sent.
  bool answerOperation(unsigned long code, unsigned long status, const std::string& text, int extraValue = 0,
                       unsigned long extraElementType = 0, unsigned long extraElementValue = 0);
  // The operation reply of operation CODE with STATUS, a status other than
  // 0 that the request names a refusal or failure (14: the policy's jobs
  // run, say), and TEXT: marked as a failure whatever the number.  Once the
  // request was stopped (failureWording), a STATUS whose reply carries no
  // text (EvMediaMgr::operationStatusCarriesText) is answered as status 0
  // with the stop, so the stop is never dropped.  True when it was sent.
  bool answerOperationFailure(unsigned long code, unsigned long status, const std::string& text);
  // The failure reply (status 0) of operation CODE whose TEXT itself says
  // what the request did before it stopped and why (the media a command
  // ran on, say): sent as it is, also when a right withdrawn meanwhile
  // stopped the request, where every other failure text gives way to the
  // request's stop.  True when it was sent.
  bool answerFailureSayingWhatStayed(unsigned long code, const std::string& text);
  // The operation reply of CODE whose result is ID, a new object's id, as
  // it is (EvMediaMgr::sendOperationResult).  True when it was sent.
  bool answerNewId(unsigned long code, int id);
  // TEXT becomes the generic error response of TYPECODE's namespace with
  // error CODE and MESSAGE; MESSAGE is logged.  Always a failure: returns
  // false.
  bool answerXmlError(std::string& text, unsigned long long typeCode, long long code, const std::string& message);
  // TEXT becomes ANSWER serialized; FAILED when ANSWER reports a failure.
  // An answer that cannot be serialized leaves TEXT empty, logs
  // UNSERIALIZABLE (the handler's literal line; a %d in it shows the
  // serializer's code) and counts as a failure.  Returns true when TEXT
  // holds the answer and it reports no failure.
  bool answerSerialized(const VLMessageBase& answer, std::string& text, bool failed = false,
                        const char* unserializable = "The answer cannot be serialized: error [%d]");
  // The same for an answer written item by item: TEXT becomes what REPLY
  // wrote; one that could not be written leaves TEXT empty, logs why and
  // UNSERIALIZABLE, and counts as a failure.
  bool answerWritten(mm::msg::XmlListWriter& reply, std::string& text,
                     const char* unserializable = "The answer cannot be serialized: error [%d]");
  // The failure text of a failed call of OBJECT (a platform object / a
  // data-access object): its own text, logged unless LOGGED is false, then
  // replaced by the localized text of its error code when there is one.
  std::string failureText(const KVMMbase& object, bool logged = true);
  std::string failureText(const MMS2BaseError& object);

  // A failure answered by the handler's result alone: one error line.
  // Returns false.
  bool failLogged(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // What a failure answer says: TEXT, or, once the request was stopped
  // because a right it was granted was withdrawn or its turn to be asked
  // again could not begin (or a value it decided on changed meanwhile:
  // platform/db/RequestGrants.h), that stop (stopText), whatever
  // failure the handler met after it; a TEXT that tells the stop already
  // (worded so once, with words of the handler's beside it) keeps them.
  // The put-backs the request holds are run first, and the text names what
  // was put back and what stays (sayWhatStaysOnFailure's sentences among
  // it; answerFailureSayingWhatStayed sends a text that says itself what
  // stayed, with them).  The reply forms above
  // word their failures so; a handler that writes the failure text into an
  // answer of its own (a serialized answer's error part) words it with this.
  std::string failureWording(const std::string& text) const;

 private:
  void markFailure();

  EvMediaMgr& mgr_;
  Identity identity_;
  EvDebug log_;
};

// The texts of a failed call where no reply form is wanted (log lines, an
// error record, a text handed back): none of them logs.
// The object's own text of the last failed call of OBJECT.
std::string lastErrorText(const KVMMbase& object);
std::string lastErrorText(const MMS2BaseError& object);
// The catalogue's text of OBJECT's error code in LOCALE, else its own text.
std::string codeErrorText(const MMS2BaseError& object, unsigned long locale = 0);
// Responder::failureWording for code that answers without a Responder: the
// stop's text in LOCALE in place of TEXT once the calling thread's request
// was stopped.
std::string failureWording(const std::string& text, unsigned long locale);
// The text of the calling thread's stopped request in LOCALE: the stop's
// reason, with what stays of what it did (kMsgRequestStopped;
// kMsgRequestStoppedPutBack naming what its put-backs put back, or
// kMsgRequestStoppedTookBack when its failure handling took something else
// back: platform/db/RequestTran.h, stopTookBack), and what could not be put
// back and stays.  REQUIRES: the request was stopped
// (mm::db::rightsWithdrawn() is not empty).
std::string stopText(unsigned long locale);
// TEXT, an answer in LOCALE worded before the stopped request's failure
// handling was done (its XML form, as a serialized answer holds it), with
// each stop's text in it made the current one (stopText): what was put back
// and what stays named once its put-backs ran.
void rewordStop(std::string& text, unsigned long locale);

}  // namespace mm::request
