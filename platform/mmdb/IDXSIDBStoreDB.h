// IDXSIDBStoreDB: the deduplication stores (table IdxSIDBStore) read into
// and written from IdxSIDBStore_t, their maintenance state (table
// IdxSIDBStoreState) and whether a move of their partitions is running.
//
// Results (MMBaseDB.h): 0; 100 when no store has the id (or the copy has no
// active store), or when a write changed no row; another code on a database
// error, logged and kept with its text.  A row is untouched on failure.
// Every statement runs on the thread's open transaction when there is one
// (TRAN, once started, is that transaction), else in autocommit: a caller
// that must show the maintenance state to other requests before a long step
// writes it with no transaction open.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "Db/Tbl/IdxSIDBStore.h"
#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMDDBSetMaintenanceStatusRow.h"

class DBtran;

class IDXSIDBStoreDB : public MMBaseDB {
 public:
  explicit IDXSIDBStoreDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The store STOREID into ROW.
  int getInfo(int storeId, IdxSIDBStore_t& row, DBtran* tran = nullptr);
  // The store the copy COPYID writes to now: of the stores linked to the
  // copy (archCopySIDBStore), the unsealed ones (SealedTime 0), the highest
  // id.
  int getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& row, DBtran* tran = nullptr);

  // LINKED: the copy COPYID writes to the store (an archCopySIDBStore row
  // links them).
  int isStoreOfCopy(int storeId, int copyId, bool& linked, DBtran* tran = nullptr);

  // Sets the store's flags to FLAGS (the whole word).
  int setFlagsForSIDBStore(int storeId, int flags, DBtran* tran = nullptr);
  // Writes every column of ROW but its id to the store ROW.SIDBStoreId (its
  // texts as the record holds them, cut to their widths).
  int updateSIDBStoreRow(const IdxSIDBStore_t& row, DBtran* tran = nullptr);

  // The store's maintenance state: UNDERMAINTENANCE, its REASON (0 when
  // none), and TEXT, the catalogue text of a store under maintenance ("" when
  // it is not).  A store never put into maintenance is not under it.
  int GetMaintenanceStatus(int storeId, bool& underMaintenance, int& reason, std::string& text,
                           DBtran* tran = nullptr);
  // True when a partition of a store under maintenance for REASON may still
  // be moved: no reason (0) and reason 9 (validate and prune at the next
  // resynchronisation) touch no data a move carries; any other reason
  // refuses.
  static bool CanMoveDDBInMaintenance(int reason) { return reason == 0 || reason == kReasonValidateAndPrune; }
  static constexpr int kReasonValidateAndPrune = 9;

  // Puts the store into maintenance (ON) with reason 0, or takes it out; with
  // BYREASON, puts it into maintenance with REASON whatever ON says (reason
  // 9: validate and prune at the next resynchronisation).  When the state
  // changed and CHANGED is given, one record of the store's new state is
  // appended to it; a store already in that state is left alone (0, nothing
  // appended).
  int SetMaintenanceStatus(int storeId, bool on, bool byReason, int reason, DBtran* tran = nullptr,
                           std::vector<MMDDBSetMaintenanceStatus_t>* changed = nullptr);
  // PRESENT: the store has a row of its maintenance state
  // (IdxSIDBStoreState).
  int HasStateRow(int storeId, bool& present, DBtran* tran = nullptr);
  // Removes the store's maintenance state row while it records nothing (not
  // under maintenance, no reason, not marked for resynchronisation: the
  // state of a store without a row), for a caller that undoes the row it
  // made.  A row that records anything stays; 0 also when none was removed.
  int RemoveIdleStateRow(int storeId, DBtran* tran = nullptr);

  // INPROGRESS: the store is marked for a resynchronisation that has not
  // finished (IdxSIDBStoreState.ResyncMarked).  A store never marked is
  // not.
  int IsResyncInProgress(int storeId, bool& inProgress, DBtran* tran = nullptr);
  // Marks every active engine for resynchronisation: the stores that are
  // not sealed (SealedTime 0), whose Version is not 1 or 2 (stores of media
  // agents older than version 10 cannot be resynchronised) and that are
  // not marked already.  *COUNT (when given): how many it marked.  All or
  // none, in one statement.
  int MarkStoresForResync(int* count);

  // RUNNING: a job moving a partition of the store (a row of
  // MMSIDBSubStoreToTransferStream with ddbJobStatus 0) is running; OnCopy:
  // of a store linked to the copy.
  int isDDBMoveJobRunningOnStore(int storeId, bool& running, DBtran* tran = nullptr);
  int isDDBMoveJobRunningOnCopy(int copyId, bool& running, DBtran* tran = nullptr);

 private:
  int ask(const char* tag, const char* sql, int id, bool& answer, const std::string& what);
};
