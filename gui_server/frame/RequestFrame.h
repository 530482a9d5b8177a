// The frame's hold on one request: its request transaction and its replies.
//
// The host-call entry and the XML dispatcher serve every handler inside a
// RequestFrame, made with the access the handler's registration declares
// (platform/db/RequestAccess.h).  A writing request's writes run in the one
// request transaction (platform/db/RequestTran.h), begun before the handler
// runs, so all it reads and decides on is read inside it; a reading
// request reads one snapshot and takes no write turn.  Replies sent while
// the request transaction is open are held (platform/net/ReplyHold.h).  Every
// row a writing request changes is asked of the row guard before each
// commit of its turn; a commit the guard refuses (the last one, or one at a
// commit point of the handler's, whatever the handler answered of it) fails
// the request with the guard's text, which names the entity no right of the
// user covers.  When
// the handler returns, settle() commits the writes of a request answered as a
// success and rolls back those of one answered as a failure, a refusal or
// by an exception; the held replies are delivered after.  A commit that
// fails (an audit record that cannot be written, say) undoes the change:
// the replies held since the last commit point are dropped and the request
// is answered as failed instead, so no success is answered for a change
// that did not stay.  A request stopped because a right it was granted was
// withdrawn at a later turn, or could not be asked again because its turn
// could not begin (the database busy: platform/db/RequestGrants.h,
// RequestTran.h), ends as that stop: its failure answers say so
// (RequestResponder.h), with what stays of what it did before (all of it,
// or all but what its failure handling took back: stopText); one that
// answered nothing or a success is answered as that stop the same way, its
// replies since its last commit point dropped (those before it, of what
// stayed, were delivered); an XML handler's own answer of a success is kept,
// its error part saying the stop after the handler's own words
// (mm::xmlfailure::addToErrorPart).  One whose granted question could not be
// read is answered as the database's failure.  One stopped because a unit a
// right was found through was removed by another writer ends the same way
// as a failure that says so, not a refusal.
//
// A request that ends as a failure or a stop has the put-backs it still
// holds run before its writes end (RequestPutBacks.h: a handler that
// answered its failure through the Responder ran them already, its answer
// naming them); one answered as a success drops them, its changes standing,
// unless its last commit fails, which takes them back too.
//
//   mm::request::RequestFrame frame(*this, entry.access);
//   if (!frame.mayRun(&text, typeCode)) return ...;  // answered: the database cannot be written
//   const bool returned = callContained(...);
//   frame.settle([&] { return ...answered as a failure...; }, &text, typeCode);  // text null: binary
//
// Frames nest (a request carried out as another): the inner one joins the
// outer, which alone ends the request.
//
// Ownership: a value on the entry's stack.  Thread-safety: the thread that
// serves the request.
#pragma once

#include <functional>
#include <string>

#include "gui_server/frame/RequestPutBacks.h"
#include "platform/db/RequestAccess.h"
#include "platform/db/RequestTran.h"
#include "platform/net/ReplyHold.h"

class EvMediaMgr;

namespace mm::request {

class RequestFrame {
 public:
  // A writing request's rows are guarded from here on, for the request's
  // user (platform/security/RowGuard.h).
  RequestFrame(EvMediaMgr& mgr, mm::db::RequestAccess access);
  RequestFrame(const RequestFrame&) = delete;
  RequestFrame& operator=(const RequestFrame&) = delete;

  // Ends the request's writes: rolled back when FAILED() answers true, else
  // committed (FAILED is asked only when the request wrote: a read has
  // nothing to end).  When the commit fails the request is answered as
  // failed: XMLTEXT (an XML request's text; null for a binary request)
  // becomes the failure response of TYPECODE's namespace, a binary request
  // gets a plain reply of failure with the database's failure text; either
  // way the request is marked as answered with a failure.  Returns false
  // then.
  bool settle(const std::function<bool()>& failed, std::string* xmlText, unsigned long long typeCode);

  // False when the handler may not run: a writing request on a database
  // that the process cannot write (its main file or its platform file
  // read-only to the host's user: RequestTranScope::beginCode) is answered
  // as failed, as settle answers a failed commit (XMLTEXT, TYPECODE), with
  // the text that the database cannot be written, before anything of it is
  // tried.  True otherwise.
  bool mayRun(std::string* xmlText, unsigned long long typeCode);

  // The handler ended by an exception (contained: EvMediaMgr::callContained).
  // An XML request's entry sets the generic failure response; settle
  // answers a binary one with a plain reply of failure, the generic text
  // ("Request failed.") and what stays of its work or was put back.
  void handlerThrew() { threw_ = true; }

 private:
  // Answers the request as failed with TEXT: a binary request gets a plain
  // reply of failure; XMLTEXT becomes the generic failure response of
  // TYPECODE's namespace, with TEXT when SAYSWHY (else, or when that cannot
  // be made, the generic "Request failed.").
  void answerFailure(std::string* xmlText, unsigned long long typeCode, const std::string& text, bool saysWhy);
  // XMLTEXT, a stopped request's own answer of a success, kept with STOP
  // beside the handler's words in its error part; false when it has none.
  static bool keepOwnAnswerBesideStop(std::string& xmlText, const std::string& stop);

  EvMediaMgr& mgr_;
  // Declared first: the ledger outlives the writes whose put-backs it runs.
  detail::PutBackLedgerScope putBacks_;
  // Declared before the writes: the replies are delivered once they ended.
  mm::net::ReplyHold replies_;
  mm::db::RequestTranScope writes_;
  bool threw_ = false;
};

}  // namespace mm::request
