// MMExportLocationDB: one export location (table MMExportLocation) read.
//
// getInfo(id, row, tran): 0 with ROW filled; 100 when no location has the
// id (ROW untouched); another code on a database error (MMBaseDB.h).
// Transactions: the read runs on the thread's open transaction, if any.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMExportLocation.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMExportLocationDB : public MMBaseDB {
 public:
  explicit MMExportLocationDB(MMDebug& debug) : MMBaseDB(debug) {}

  int getInfo(int id, MMExportLocation_t& row, DBtran* tran);
};
