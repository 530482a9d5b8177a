// KVMMDBSlot: the slot settings of libraries kept in the database; here, the
// CAP each library uses for each kind of action (MMLibraryCAPForAction).
//
// Results: 0 on success; else the database's error code, kept with its text
// (MMS2BaseError) and logged.  Each change is one statement: on the
// thread's open transaction when there is one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBSlot : public KVMMDBbase {
 public:
  KVMMDBSlot() = default;

  // Library LIBRARYID uses the CAP named CAPNAME for ACTION from now on
  // (the row of the pair is added or replaced); a library without a row of
  // MMLibrary is kErrNoRowChanged, an error.  The transaction argument
  // is accepted as callers pass it (null): the statement joins the thread's
  // open transaction when there is one.
  int setCAPForAction(int libraryId, const char* capName, int action, DBtran*);
};
