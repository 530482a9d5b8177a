// KVMMMasterDrivePool: changes to one master drive pool through the
// MMMasterPool binding, on the thread's open transaction when there is one.
#include "platform/mm/KVMMMasterDrivePool.h"

#include "Db/Tbl/MMMasterPool.h"

KVMMMasterDrivePool::KVMMMasterDrivePool(int masterPoolId, int) : m_masterPoolId(masterPoolId) {}

int KVMMMasterDrivePool::setMaxSwitchForMasterDrivePool(int maxSwitch) {
  return updateRow<MMMasterPool>("MasterPoolId = %d", m_masterPoolId, "MaxSwitchForHost = %d", maxSwitch);
}

int KVMMMasterDrivePool::setMasterPoolEnableFlag(int flag) {
  return updateRow<MMMasterPool>("MasterPoolId = %d", m_masterPoolId, "MasterPoolEnabled = %d", flag);
}
