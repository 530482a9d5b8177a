// The write turn a value was read in.
//
// A writing request reads what it decides on inside the turn that writes
// (RequestTran.h), but once its transaction ended (an outside call's
// commit, a named commit point, a wait for its own workers) another writer
// may have changed that value.  A value read before such an end and acted
// on, written or recorded after it is read again first: the request stamps
// it where it reads it and asks current() before it acts; when the turn
// moved on, it reads the value again and compares.  When the value changed
// so that the decision made on it no longer holds (a path another writer
// moved, a row gone), the request stops there as a refusal
// (RequestGrants.h, stopRequest), as when a right it was granted is
// withdrawn: the jobs it suspended are woken and its marks cleared by its
// failure handling, and its records carry the values read in the turn that
// writes.
//
//   mm::db::TurnStamp read;
//   ... read the path; read.stamp();
//   ... an outside call ...
//   if (!read.current()) { ... read it again; if it changed: mm::db::stopRequest(why) ...; read.stamp(); }
//
// A value type; meaningful on the thread of the request that stamped it.
#pragma once

#include <cstdint>

#include "platform/db/RequestTran.h"

namespace mm::db {

class TurnStamp {
 public:
  // The value was read now, in the turn under way.
  void stamp() {
    at_ = requestTransactionEnds();
    stamped_ = true;
  }
  // True when it was stamped and no turn ended since: the value read then
  // is the one stored now, as far as any other writer is concerned.
  bool current() const { return stamped_ && at_ == requestTransactionEnds(); }

 private:
  uint64_t at_ = 0;
  bool stamped_ = false;
};

}  // namespace mm::db
