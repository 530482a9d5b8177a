// The scale-out storage pool reads (MMSDSStoragePoolDB.h).
#include "platform/mmdb/MMSDSStoragePoolDB.h"

#include <string>

#include "platform/db/DBtable.h"
#include "platform/mmdb/RowList.h"

// Reads one scale-out pool by its storage pool id through the table binding, fetching straight
// into the caller's row.
int MMSDSStoragePoolDB::getInfoByGDSPId(int id, MMSDSStoragePool_t& row, DBtran* tran) {
  MMSDSStoragePool table(tran);
  int code = table.setWhere("GDSPId = %d", id);
  table.setOrderBy("StoragePoolId");
  // With the ordering above, this makes the choice repeatable: pools 4 and 9 sharing a GDSPId give
  // 4.
  table.setTop(1);
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  return keep("MMSDSStoragePoolDB::getInfoByGDSPId", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no scale-out pool belongs to this storage pool", "storage pool [" + std::to_string(id) + "]");
}
