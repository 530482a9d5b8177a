// MMMediaSideDB: the media sides (table MMMediaSide), read into MMMediaSide_t (MMMediaSideRow.h).
// Members are added by the handlers that call them.
//
// Results (MMBaseDB.h): 0; 100 when the row asked for does not exist, or when
// a write changed no row; another code on a database error, logged and kept
// with its text.  Every statement runs on the thread's open transaction when
// there is one, else in autocommit.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object belongs
// to one thread at a time.
#pragma once

#include "platform/mmdb/MMBaseDB.h"

class MMMediaSideDB : public MMBaseDB {
 public:
  explicit MMMediaSideDB(MMDebug& debug) : MMBaseDB(debug) {}
};
