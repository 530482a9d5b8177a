// MMResourceDB: whether resources are reserved (table MMResource).  A
// reservation holds its resource while its job was not interrupted
// (HasJobInterrupted 0), the rule the drive and master pool views use too.
//
// Results (MMBaseDB.h): 0 with the answer set; another code on a database
// error (the answer untouched).  Reads run on the thread's open transaction
// if any.  Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMResourceDB : public MMBaseDB {
 public:
  explicit MMResourceDB(MMDebug& debug) : MMBaseDB(debug) {}

  // RESERVED: a drive of the library (through its master drive pools) or a
  // mount path of the library is reserved.
  int isLibraryReserved(int libraryId, bool& reserved, DBtran* tran = nullptr);
  // RESERVED: the deduplication store is reserved (MMResource.SIDBStoreId).
  int isStoreReserved(int storeId, bool& reserved, DBtran* tran = nullptr);

 private:
  int ask(const char* tag, const char* sql, int id, bool& reserved, const char* what);
};
