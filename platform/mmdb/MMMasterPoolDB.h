// MMMasterPoolDB: the master drive pools (table MMMasterPool) read into
// MMMasterPool_t.
//
// Results (MMBaseDB.h): 0; 100 when no master pool has the id; another code
// on a database error.  ROW is untouched on failure.  Reads run on TRAN when
// given, else on the thread's open transaction if any.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMMasterPool.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMMasterPoolDB : public MMBaseDB {
 public:
  explicit MMMasterPoolDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The master drive pool MASTERPOOLID into ROW.
  int getInfo(int masterPoolId, MMMasterPool_t& row, DBtran* tran = nullptr);
};
