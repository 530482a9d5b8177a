// The storage pool, global storage pool and scale-out node families beyond
// their description rows (drive_families_test.cpp): new row structs hold 0,
// empty texts over their whole width and null heap texts.
#include <gtest/gtest.h>

#include "Db/Proc/AppGetMMPerformanceHistory.h"
#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetDistributedStorageForCopy.h"
#include "Db/Proc/MMGetGSPStoragePools.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMAListForStoragePool.h"
#include "Db/Proc/MMGetMediaAgentsForScaleoutConfiguration.h"
#include "Db/Proc/MMGetOneDeviceInfoForStoragePool.h"
#include "Db/Proc/MMGetPlansForStoragePool.h"
#include "Db/Proc/MMGetStoragePolicyCopyDetails.h"
#include "Db/Proc/MMGetStoragePoolDetails.h"
#include "Db/Proc/MMGetStoragePoolSpaceInfo.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMS2GetActiveDeviceIDForSDSStoragePool.h"
#include "Db/Proc/MMScaleOutUpdateHwInformationForNode.h"
#include "procs/EmptyRow.h"

namespace {

using mm::test::expectEmptyRow;

// Checks that freshly made result rows of the storage pool and scale-out procedures start out
// empty, without running a procedure. The first test pairs the row structs with the families of
// their procedures and leaves the comparison to a shared helper, then reads two single-column rows
// directly. The second walks the long text arrays byte by byte, since a string comparison would
// stop at the first null and miss leftovers behind it.
TEST(StoragePoolFamilies, NewRowStructsAreEmpty) {
  // The struct goes in as a type and the family as a value, so both halves of such a line must
  // name the same procedure. A new family is covered only once it has its own line here.
  expectEmptyRow<MMGetStoragePools_t>(MMGetStoragePools::family());
  expectEmptyRow<MMGetStoragePoolDetails_t>(MMGetStoragePoolDetails::family());
  expectEmptyRow<MMGetStoragePoolSpaceInfo_t>(MMGetStoragePoolSpaceInfo::family());
  expectEmptyRow<MMGetControllerNodesForScaleOut_t>(MMGetControllerNodesForScaleOut::family());
  expectEmptyRow<MMGetStoragePolicyCopyDetails_t>(MMGetStoragePolicyCopyDetails::family());
  expectEmptyRow<MMGetPlansForStoragePool_t>(MMGetPlansForStoragePool::family());
  expectEmptyRow<MMGetDistributedStorageForCopy_t>(MMGetDistributedStorageForCopy::family());
  expectEmptyRow<MMGetMAListForStoragePool_t>(MMGetMAListForStoragePool::family());
  expectEmptyRow<MMGetGSPStoragePools_t>(MMGetGSPStoragePools::family());
  expectEmptyRow<MMGetLibListForStoragePool_t>(MMGetLibListForStoragePool::family());
  expectEmptyRow<MMGetOneDeviceInfoForStoragePool_t>(MMGetOneDeviceInfoForStoragePool::family());
  expectEmptyRow<MMGetMediaAgentsForScaleoutConfiguration_t>(MMGetMediaAgentsForScaleoutConfiguration::family());
  expectEmptyRow<MMScaleOutUpdateHwInformationForNode_t>(MMScaleOutUpdateHwInformationForNode::family());
  expectEmptyRow<AppGetMMPerformanceHistory_t>(AppGetMMPerformanceHistory::family());
  // Rows of one 32-bit column, read directly.
  EXPECT_EQ(MMS2GetActiveDeviceIDForSDSStoragePool_t{}.o_DeviceId, 0);
  EXPECT_EQ(MMGetLibraryStoragePoolType_t{}.o_StoragePoolType, 0);
}

// The long texts that callers copy whole start zero over their whole width.
TEST(StoragePoolFamilies, LongTextsStartZeroedWhole) {
  // A const object without an initialiser compiles only if its type sets its own members, so the
  // zeros read below come from the struct and not from this declaration.
  const MMGetOneDeviceInfoForStoragePool_t device;
  // Room for 4096 characters and the closing null. A changed width stops the test here, before the
  // bytes are read.
  ASSERT_EQ(sizeof device.mountPathName, 4097u);
  // The loop runs over the array's full size; ASSERT ends the test at the first non-zero byte
  // instead of reporting thousands.
  for (char c : device.mountPathName) ASSERT_EQ(c, '\0');
  const MMGetStoragePools_t pool;
  for (char c : pool.o_StoragePoolName) ASSERT_EQ(c, '\0');
  for (char c : pool.o_ClientGroupName) ASSERT_EQ(c, '\0');
  const MMGetMediaAgentsForScaleoutConfiguration_t agent;
  for (char c : agent.o_MediaAgentName) ASSERT_EQ(c, '\0');
  for (char c : agent.o_MediaAgentDisplayName) ASSERT_EQ(c, '\0');
}

}  // namespace
