// KVMMMasterDrivePool: changes to one master drive pool through the
// MMMasterPool binding, on the thread's open transaction when there is one.
#include "platform/mm/KVMMMasterDrivePool.h"

#include "Db/Tbl/MMMasterPool.h"
#include "platform/db/DbResult.h"

KVMMMasterDrivePool::KVMMMasterDrivePool(int masterPoolId, int) : m_masterPoolId(masterPoolId) {}

int KVMMMasterDrivePool::setMaxSwitchForMasterDrivePool(int maxSwitch) {
  MMMasterPool pool(nullptr);
  int code = pool.setWhere("MasterPoolId = %d", m_masterPoolId);
  if (code == mm::db::kOk) code = pool.rowUpdate("MaxSwitchForHost = %d", maxSwitch);
  return setLastError(code, code == mm::db::kOk ? "" : pool.getErrorStr(code));
}
