// The scale-out storage pool reads (MMSDSStoragePoolDB.h).
#include "platform/mmdb/MMSDSStoragePoolDB.h"

#include <string>

#include "platform/db/DBtable.h"

int MMSDSStoragePoolDB::getInfoByGDSPId(int id, MMSDSStoragePool_t& row, DBtran* tran) {
  MMSDSStoragePool table(tran);
  int code = table.setWhere("GDSPId = %d", id);
  table.setOrderBy("StoragePoolId");
  table.setTop(1);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMSDSStoragePoolDB::getInfoByGDSPId", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no scale-out pool belongs to this storage pool", "storage pool [" + std::to_string(id) + "]");
}
