// MMDiskHWInfoDB: the disks of scale-out nodes (table MMDiskHWInfo) read into
// MMDiskHWInfo_t, lists in DiskId order.
//
// Results (MMBaseDB.h): 0; 100 when no disk matches (getInfoByHostAndDiskPath);
// another code on a database error.  A list that finds nothing is a success:
// LIST null, COUNT 0.  RECORD is untouched, LIST null and COUNT 0 on failure.
// Reads run on the thread's open transaction if any.
// Ownership: a list it returns is the caller's, freed with DeleteList.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMDiskHWInfoRow.h"

class DBtran;

class MMDiskHWInfoDB : public MMBaseDB {
 public:
  explicit MMDiskHWInfoDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The disks of the node HOSTID (its client id).
  int getListByHostId(int hostId, MMDiskHWInfo_t*& list, int& count, DBtran* tran = nullptr);
  // The disks of the device DEVICEID.
  int getListByDeviceId(int deviceId, MMDiskHWInfo_t*& list, int& count, DBtran* tran = nullptr);
  // The disk of the node HOSTID at PATH (exactly; bound, never spliced; the
  // lowest disk id should two share it).  A null PATH finds none.
  int getInfoByHostAndDiskPath(int hostId, const char* path, MMDiskHWInfo_t& record, DBtran* tran = nullptr);

  // Frees a list from the list reads and sets LIST to null.  FILE and LINE
  // (the caller's) are accepted as callers pass them.
  static void DeleteList(MMDiskHWInfo_t*& list, const char* file = nullptr, int line = 0);

 private:
  int readList(const char* tag, const char* column, int key, MMDiskHWInfo_t*& list, int& count);
};
