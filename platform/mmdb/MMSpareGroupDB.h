// MMSpareGroupDB: the spare media groups (table MMSpareGroup) read into
// MMSpareGroup_t, by id or by name within a library.
//
// Results (MMBaseDB.h): 0; 100 when no group has the id; another code on a
// database error.  ROW is untouched on failure.  Reads run on TRAN when
// given, else on the thread's open transaction if any.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMSpareGroup.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMSpareGroupDB : public MMBaseDB {
 public:
  explicit MMSpareGroupDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The spare group SPAREGROUPID into ROW.
  int getInfo(int spareGroupId, MMSpareGroup_t& row, DBtran* tran = nullptr);
  // The spare group named NAME (compared without regard to case) of library
  // LIBRARYID into ROW; of several, the lowest id.
  int getInfo(const char* name, int libraryId, MMSpareGroup_t& row, DBtran* tran = nullptr);
};
