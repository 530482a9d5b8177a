// KVMMDBMasterPoolInfo: the media manager database interface of master
// drive pools: the name and the description of a master drive pool
// (MMMasterPool).
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getDBError, getLastError); a pool without a row is
// "no row changed".  Each call runs on TRAN when given, else on the thread's
// open transaction when there is one, else commits by itself.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBMasterPoolInfo : public KVMMDBbase {
 public:
  KVMMDBMasterPoolInfo() = default;

  // The pool's name (MasterPoolName); a name longer than the column's 256
  // bytes is refused, never cut.
  int setMasterpoolName(int masterPoolId, const char* name, DBtran* tran);
  // The pool's description (Descript, of any length).
  int setDescription(int masterPoolId, const char* description, DBtran* tran);

 private:
  // Keeps the result CODE of a write of pool ID: 0 or -1.
  int written(int code, const char* errorText, int id);
};
