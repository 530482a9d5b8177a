// MMSDSStoragePoolDB: the scale-out storage pools (table MMSDSStoragePool),
// read into MMSDSStoragePool_t.
//
// Results (MMBaseDB.h): 0; 100 when no scale-out pool belongs to the
// storage pool asked for; another code on a database error, logged and kept
// with its text.  Reads run on the thread's open transaction if any.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMSDSStoragePool.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMSDSStoragePoolDB : public MMBaseDB {
 public:
  explicit MMSDSStoragePoolDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The scale-out pool of the storage pool (global storage policy) ID into
  // ROW: the row whose GDSPId is ID, the lowest StoragePoolId should several
  // name it.  ROW is left alone on failure.
  int getInfoByGDSPId(int id, MMSDSStoragePool_t& row, DBtran* tran = nullptr);
};
