// IDXPoolDB: the index pools (table IdxPool) read and written as IdxPool_t
// rows.
//
// Results (MMBaseDB.h): 0; 100 when no pool has the id, or when a set or
// remove changed no row; another code on a database error.
// Transactions: every statement runs on the thread's open transaction when
// there is one (TRAN, once started, is that transaction), else in autocommit.
// Ownership: a list it returns is the caller's, freed with DeleteList; lists
// are in IdxPoolId order, and an empty list (null, count 0) is a success.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/mmdb/IdxPoolRow.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class IDXPoolDB : public MMBaseDB {
 public:
  explicit IDXPoolDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The pool POOLID into ROW (ROW untouched when there is none).
  int getInfo(int poolId, IdxPool_t& row, DBtran* tran = nullptr);
  // Writes ROW as a new pool (its IdxPoolId is not read, its description is
  // cut to the record's width) and sets NEWID and ROW.IdxPoolId to the new id.
  int addIDXPool(IdxPool_t& row, int& newId, DBtran* tran = nullptr);
  // Removes the pool row POOLID only (its caches are not touched).
  int removeIDXPool(int poolId, DBtran* tran = nullptr);
  // The pools whose isShared is non-zero.
  int getListOfSharedPools(IdxPool_t*& list, int& count, DBtran* tran = nullptr);
  static void DeleteList(IdxPool_t*& list);

  int setNumberOfAgeingDays(int poolId, int days, DBtran* tran = nullptr);
  int setSharedStatus(int poolId, int shared, DBtran* tran = nullptr);
  int setPoolName(int poolId, const char* name, DBtran* tran = nullptr);

 private:
  int update(const char* tag, const char* setList, int poolId, const mm::db::SqlValue& value);
};
