// MMExportLocationDB: one export location (table MMExportLocation) read.
//
// getInfo(id, row, tran): 0 with ROW filled; 100 when no location has the
// id (ROW untouched); another code on a database error (MMBaseDB.h).
// getInfoByName(name, row, tran): the location NAME names
// (ExportLocationNames.h: its exact name first, else the first by id whose
// name compares equal without regard to case; bound, never spliced), as
// getInfo.  Protected:
// the handlers turn a name into a location only through their one place
// (gui_server/frame/ExportLocations.h), which asks the right on it; it
// reaches the look-up through a derived class.
// getList(rows, count, tran): every location, by id, as a new[] array in
// ROWS with its length in COUNT (null and 0 when none): 0; another code on
// a database error (ROWS null, COUNT 0).  Freed with DeleteList.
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
  int getList(MMExportLocation_t*& rows, int& count, DBtran* tran);
  static void DeleteList(MMExportLocation_t*& rows);

 protected:
  int getInfoByName(const char* name, MMExportLocation_t& row, DBtran* tran);
};
