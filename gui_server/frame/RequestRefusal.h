// A guard's answer as a value: empty when the user may go on, else the
// reason, which the caller answers in its request's failure form (a plain
// reply, an operation reply, an XML failure).  The guard itself has already
// raised its alert and written its log line; it sends nothing.
//
//   if (const mm::request::Refusal refused = storageRefusal(check, who, alert, kTag, 0))
//     return responder.answerPlain(false, refused.text());
//
// A guard whose rights could not be read (the database failed or stayed
// locked) decides nothing: its answer is a failure, not a refusal
// (failed()), its text the database's failure text, and it raises no
// refusal alert.  A caller that words refusals in a text of its own
// ("The user does not have the rights ... %s") answers a failure's text as
// it is (answerText), so the request is answered as the database failure
// it met, never as a right the user lacks.
//
// An entity that has no row, asked about by a user who holds the right on
// every entity of its kind (the rights layer then says it does not exist:
// platform/security/README.md), is no refusal of a right either
// (entityMissing()): its text says so, it raises no refusal alert, and a
// caller's wording of refusals does not wrap it.
//
// A value type.
#pragma once

#include <string>
#include <utility>

#include "gui_server/frame/RequestTexts.h"

namespace mm::request {

// "The information could not be read from or written to the database."
inline constexpr unsigned long kMsgDatabaseFailure = 0x230001e3;
// "The request was stopped: %s What it did before this point stays;
// nothing after it was done." (the reason): a request stopped because a
// right it was granted was withdrawn at a later turn, could not be asked
// again, or a value it decided on was changed meanwhile
// (platform/db/RequestGrants.h).
inline constexpr unsigned long kMsgRequestStopped = 0x230007a0;
// "The request was stopped: %s What it did before this point stays, except
// what its failure handling took back; nothing after it was done.": the
// same for a request whose failure handling took back, after the stop,
// something it had done (a store it added removed, a job it stopped woken,
// a mark it set cleared: platform/db/RequestTran.h, stopTookBack).
inline constexpr unsigned long kMsgRequestStoppedTookBack = 0x230007a1;
// "The request was stopped: %s What it did before this point stays, except
// what was put back (%s); nothing after it was done." (the reason, what was
// put back): the same for a request whose put-backs (RequestPutBacks.h)
// took back changes it had kept, named.
inline constexpr unsigned long kMsgRequestStoppedPutBack = 0x230007e2;

class Refusal {
 public:
  // Allowed.
  Refusal() = default;
  // Refused for REASON (which may be empty: refused without a text).
  static Refusal because(std::string reason) {
    Refusal r;
    r.refused_ = true;
    r.reason_ = std::move(reason);
    return r;
  }
  // Not decided: the rights could not be read.  The text is the database's
  // failure text in LOCALE.
  static Refusal readFailure(unsigned long locale) {
    Refusal r = because(locText(kMsgDatabaseFailure, locale));
    r.failed_ = true;
    return r;
  }

  // Not allowed: the entity asked has no row; REASON says it does not exist.
  static Refusal noSuchEntity(std::string reason) {
    Refusal r = because(std::move(reason));
    r.missing_ = true;
    return r;
  }

  // True when refused (or not decided: failed(); or the entity has none:
  // entityMissing()).
  explicit operator bool() const { return refused_; }
  // True when the rights could not be read: a failure, not a refusal.
  bool failed() const { return failed_; }
  // True when the entity asked has no row: said so, no right refused.
  bool entityMissing() const { return missing_; }
  // True when a right the user lacks refused him: what a refusal alert
  // tells of.
  bool deniesRight() const { return refused_ && !failed_ && !missing_; }
  const std::string& text() const { return reason_; }
  // What a caller that words refusals in message WORDING (its one argument
  // the reason) answers in LOCALE: a refusal in that wording, a failure's
  // text and that of an entity with no row as they are.
  std::string answerText(unsigned long wording, unsigned long locale) const {
    return deniesRight() ? locText(wording, locale, reason_) : reason_;
  }

 private:
  bool refused_ = false;
  bool failed_ = false;
  bool missing_ = false;
  std::string reason_;
};

}  // namespace mm::request
