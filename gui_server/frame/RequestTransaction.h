// The request transaction: the one transaction that holds the row writes of
// a request, with the audit records, alerts and events made meanwhile
// (written when it commits, dropped when it rolls back).
//
// A request opens it before its first write of an operation and commits it
// when it answers success.  A request that mixes row writes and outside
// calls commits it before each outside call (platform/effects refuses a
// call while it is open), so what it wrote so far is committed and audited
// when the outside world is asked, and opens it again before its next
// write: a failure then undoes only what came after the last commit.
// Destroying it open rolls it back, so a request that ends by a failure or
// by an exception leaves nothing since its last commit.
//
//   mm::request::RequestTransaction tran(responder.log());
//   if (tran.open() != 0) return fail(...);
//   ... writes, each through objects that join the thread's transaction ...
//   if (tran.commit() != 0) return fail(...);      // before an outside call
//   ... the outside call ...
//   if (tran.open() != 0) return fail(...);        // the writes that follow
//   ...
//   if (tran.commit() != 0) return fail(...);
//   return answerSuccess();
//
// Writes made while it is closed commit one by one: a handler keeps it open
// whenever it writes, except for what an outside call has done (the rows
// that record a call's result, written right after it).
//
// Ownership: a value on the request's stack.  Thread-safety: used by the
// request's thread only (the transaction belongs to it).
#pragma once

#include "platform/db/DBtran.h"

class EvDebug;

namespace mm::request {

class RequestTransaction {
 public:
  // LOG takes the failures to start, commit or roll back.
  explicit RequestTransaction(EvDebug& log) : log_(log) {}
  ~RequestTransaction();
  RequestTransaction(const RequestTransaction&) = delete;
  RequestTransaction& operator=(const RequestTransaction&) = delete;

  // Starts the transaction when it is not open: 0, or the database's error
  // code (logged).
  int open();
  bool isOpen() const { return (tran_.getState() & 0x4) != 0; }
  // Commits the open transaction (its held records written with it): 0,
  // also when none was open; else the error code (logged), the transaction
  // then rolled back.
  int commit();
  // Rolls the open transaction back; a failure is logged.
  void rollback();
  // The text of CODE, an error code of open or commit.
  const char* errorText(int code) { return tran_.getErrorStr(code); }
  // The transaction, for the objects that take one.
  DBtran* tran() { return &tran_; }

 private:
  EvDebug& log_;
  DBtran tran_{false};
};

}  // namespace mm::request
