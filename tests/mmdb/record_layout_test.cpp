// The shared row records are layout contracts with the data-access and
// object classes that fill or take them: every field's offset and width, and
// each record's size, checked against values worked out by hand from the
// records' width lists.  The records backed by a table must also match the
// columns of that table, in order, as the schema installer creates it.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/mm/MMContainerInfo.h"
#include "platform/mm/MMIndexCacheRecords.h"
#include "platform/mm/MMPowerManagementRecords.h"
#include "platform/mm/MMSMountpathInfo.h"
#include "platform/mm/MMSRequest.h"
#include "platform/mmdb/IdxCacheRow.h"
#include "platform/mmdb/IdxPoolRow.h"
#include "platform/mmdb/MMDeviceRow.h"
#include "platform/mmdb/MMDiskHWInfoRow.h"
#include "platform/mmdb/MMHostRows.h"
#include "platform/mmdb/MMMediaSideRow.h"
#include "platform/mmdb/MMSlotRow.h"
#include "support/RecordLayout.h"
#include "support/TestDb.h"

namespace {

using mm::test::Field;
using mm::test::Record;

// The offset and width are the expected values, written as literals. Deriving them from the record
// would make the check compare the compiler with itself. The one-letter name is undefined again
// behind the table so that it cannot clash with other code.
#define F(R, name, offset, width) MM_LAYOUT_FIELD(R, name, offset, width)

// Both tests below read this one table. Each entry gives the record's name, its actual size from
// sizeof, the expected size, and the fields in declaration order with offset and width. The name
// is also a key: the second test finds a record by this text, so renaming an entry means changing
// the pair there as well.
const std::vector<Record>& records() {
  // The list is built once, on the first call. To work out an offset, add the width to the
  // previous offset and round up to the field's alignment; texts need no rounding. In MMHost_t,
  // OfflineReason ends at 20 and the eight-byte Big6 starts at 24. Text8 at 36 with 1025 bytes is
  // followed directly by Text9 at 1061 and Text10 at 3110, which ends at 4135, so the integer
  // RolesBitMask moves to 4136.
  static const std::vector<Record> all = {
    {"MMHost_t", sizeof(MMHost_t), 4176, {
        F(MMHost_t, ClientId, 0, 4), F(MMHost_t, MMHostType, 4, 4), F(MMHost_t, MMHostSoftState, 8, 4),
        F(MMHost_t, MMHostEnabled, 12, 4), F(MMHost_t, OfflineReason, 16, 4), F(MMHost_t, Big6, 24, 8),
        F(MMHost_t, ScanIntervalInSec, 32, 4), F(MMHost_t, Text8, 36, 1025), F(MMHost_t, Text9, 1061, 2049),
        F(MMHost_t, Text10, 3110, 1025), F(MMHost_t, RolesBitMask, 4136, 4), F(MMHost_t, Attribute, 4140, 4),
        F(MMHost_t, Int13, 4144, 4), F(MMHost_t, Text14, 4152, 8), F(MMHost_t, MaxReservations, 4160, 4),
        F(MMHost_t, Int16, 4164, 4), F(MMHost_t, Int17, 4168, 4), F(MMHost_t, Int18, 4172, 4),}},
    {"MMGetMediaAgentInfo_t", sizeof(MMGetMediaAgentInfo_t), 4984, {
        F(MMGetMediaAgentInfo_t, Int1, 0, 4), F(MMGetMediaAgentInfo_t, Int2, 4, 4),
        F(MMGetMediaAgentInfo_t, SoftState, 8, 4), F(MMGetMediaAgentInfo_t, Enabled, 12, 4),
        F(MMGetMediaAgentInfo_t, OfflineReason, 16, 4), F(MMGetMediaAgentInfo_t, Attribute, 20, 4),
        F(MMGetMediaAgentInfo_t, ReleaseId, 24, 4), F(MMGetMediaAgentInfo_t, Int8, 28, 4),
        F(MMGetMediaAgentInfo_t, Int9, 32, 4), F(MMGetMediaAgentInfo_t, IndexCachePath, 36, 256),
        F(MMGetMediaAgentInfo_t, Text11, 292, 256), F(MMGetMediaAgentInfo_t, Text12, 548, 256),
        F(MMGetMediaAgentInfo_t, Int13, 804, 4), F(MMGetMediaAgentInfo_t, IndexRetentionDays, 808, 4),
        F(MMGetMediaAgentInfo_t, MaxReservations, 812, 4), F(MMGetMediaAgentInfo_t, HostName, 816, 511),
        F(MMGetMediaAgentInfo_t, BuildText, 1327, 256), F(MMGetMediaAgentInfo_t, Description, 1584, 8),
        F(MMGetMediaAgentInfo_t, OSVersion, 1592, 256), F(MMGetMediaAgentInfo_t, DisplayName, 1848, 1021),
        F(MMGetMediaAgentInfo_t, IndexCacheText, 2869, 2049),
        F(MMGetMediaAgentInfo_t, IndexCacheFlag, 4920, 4),
        F(MMGetMediaAgentInfo_t, IndexCacheBig23, 4928, 8),
        F(MMGetMediaAgentInfo_t, IndexCacheBig24, 4936, 8),
        F(MMGetMediaAgentInfo_t, IndexCacheInt25, 4944, 4),
        F(MMGetMediaAgentInfo_t, IndexCacheBig26, 4952, 8),
        F(MMGetMediaAgentInfo_t, IndexCacheBig27, 4960, 8),
        F(MMGetMediaAgentInfo_t, IndexCacheBig28, 4968, 8),
        F(MMGetMediaAgentInfo_t, RansomwareProtection, 4976, 4),}},
    {"IdxCache_t", sizeof(IdxCache_t), 600, {
        F(IdxCache_t, IdxCacheId, 0, 4), F(IdxCache_t, IdxPoolId, 4, 4), F(IdxCache_t, Description, 8, 513),
        F(IdxCache_t, IsDisabled, 524, 4), F(IdxCache_t, IsOffline, 528, 4), F(IdxCache_t, OfflineReason, 532, 4),
        F(IdxCache_t, LastUpdateTime, 536, 4), F(IdxCache_t, AgeingDiskSpacePercent, 540, 4),
        F(IdxCache_t, FreeDiskSpaceMB, 544, 4), F(IdxCache_t, TotalCapacityMB, 548, 4), F(IdxCache_t, Int11, 552, 4),
        F(IdxCache_t, Int12, 556, 4), F(IdxCache_t, Int13, 560, 4), F(IdxCache_t, Int14, 564, 4),
        F(IdxCache_t, MinFreeSpaceMB, 568, 4), F(IdxCache_t, FreeSpaceWarningMB, 572, 4),
        F(IdxCache_t, IdxCacheType, 576, 4), F(IdxCache_t, Int18, 580, 4), F(IdxCache_t, Int19, 584, 4),
        F(IdxCache_t, CatalogServerClientId, 588, 4), F(IdxCache_t, Int21, 592, 4),
        F(IdxCache_t, Int22, 596, 4),}},
    {"MMMediaSide_t", sizeof(MMMediaSide_t), 280, {
        F(MMMediaSide_t, MediaSideId, 0, 4), F(MMMediaSide_t, MediaId, 4, 4),
        F(MMMediaSide_t, SideName, 8, 81), F(MMMediaSide_t, Int4, 92, 4), F(MMMediaSide_t, Int5, 96, 4),
        F(MMMediaSide_t, Int6, 100, 4), F(MMMediaSide_t, Int7, 104, 4), F(MMMediaSide_t, Int8, 108, 4),
        F(MMMediaSide_t, Int9, 112, 4), F(MMMediaSide_t, Int10, 116, 4),
        F(MMMediaSide_t, TotalSpaceMB, 120, 8), F(MMMediaSide_t, FreeBytesMB, 128, 8),
        F(MMMediaSide_t, LastBackupTime, 136, 8), F(MMMediaSide_t, Big14, 144, 8),
        F(MMMediaSide_t, Int15, 152, 4), F(MMMediaSide_t, Int16, 156, 4), F(MMMediaSide_t, Int17, 160, 4),
        F(MMMediaSide_t, Text18, 164, 65), F(MMMediaSide_t, Text19, 229, 34),
        F(MMMediaSide_t, Int20, 264, 4), F(MMMediaSide_t, Int21, 268, 4), F(MMMediaSide_t, Int22, 272, 4),
        F(MMMediaSide_t, Int23, 276, 4),}},
    {"MMDevice_t", sizeof(MMDevice_t), 852, {
        F(MMDevice_t, DeviceId, 0, 4), F(MMDevice_t, DeviceName, 4, 513),
        F(MMDevice_t, DeviceEnabled, 520, 4), F(MMDevice_t, DeviceBroken, 524, 4), F(MMDevice_t, Int5, 528, 4),
        F(MMDevice_t, DeviceTypeId, 532, 4), F(MMDevice_t, OfflineReason, 536, 4),
        F(MMDevice_t, UniqueIdType, 540, 4), F(MMDevice_t, LUN, 544, 4), F(MMDevice_t, Attributes, 548, 4),
        F(MMDevice_t, Int11, 552, 4), F(MMDevice_t, Int12, 556, 4), F(MMDevice_t, Int13, 560, 4),
        F(MMDevice_t, Int14, 564, 4), F(MMDevice_t, Int15, 568, 4), F(MMDevice_t, UniqueId, 572, 257),
        F(MMDevice_t, Int17, 832, 4), F(MMDevice_t, Int18, 836, 4), F(MMDevice_t, Int19, 840, 4),
        F(MMDevice_t, Int20, 844, 4), F(MMDevice_t, VendorId, 848, 4),}},
    {"MMSlot_t", sizeof(MMSlot_t), 364, {
        F(MMSlot_t, SlotId, 0, 4), F(MMSlot_t, SlotName, 4, 33), F(MMSlot_t, BayId, 40, 4),
        F(MMSlot_t, ElementAddress, 44, 4), F(MMSlot_t, Text5, 48, 257), F(MMSlot_t, IsOccupied, 308, 4),
        F(MMSlot_t, SlotType, 312, 4), F(MMSlot_t, Text8, 316, 17), F(MMSlot_t, MediaId, 336, 4),
        F(MMSlot_t, Int10, 340, 4), F(MMSlot_t, Int11, 344, 4), F(MMSlot_t, Int12, 348, 4),
        F(MMSlot_t, Int13, 352, 4), F(MMSlot_t, Int14, 356, 4), F(MMSlot_t, Int15, 360, 4),}},
    {"MMDiskHWInfo_t", sizeof(MMDiskHWInfo_t), 6568, {
        F(MMDiskHWInfo_t, DiskId, 0, 4), F(MMDiskHWInfo_t, DeviceId, 4, 4),
        F(MMDiskHWInfo_t, SerialNumber, 8, 101), F(MMDiskHWInfo_t, HostId, 112, 4),
        F(MMDiskHWInfo_t, Int5, 116, 4), F(MMDiskHWInfo_t, Int6, 120, 4), F(MMDiskHWInfo_t, Big7, 128, 8),
        F(MMDiskHWInfo_t, StateFlags, 136, 8), F(MMDiskHWInfo_t, Text9, 144, 1025),
        F(MMDiskHWInfo_t, DiskPath, 1169, 1025), F(MMDiskHWInfo_t, Text11, 2194, 1025),
        F(MMDiskHWInfo_t, Text12, 3219, 1025), F(MMDiskHWInfo_t, Size13, 4248, 8),
        F(MMDiskHWInfo_t, Size14, 4256, 8), F(MMDiskHWInfo_t, ReplaceErrorCode, 4264, 4),
        F(MMDiskHWInfo_t, Text16, 4272, 8), F(MMDiskHWInfo_t, Int17, 4280, 4),
        F(MMDiskHWInfo_t, Text18, 4284, 65), F(MMDiskHWInfo_t, Text19, 4349, 17),
        F(MMDiskHWInfo_t, Text20, 4366, 33), F(MMDiskHWInfo_t, Text21, 4399, 33),
        F(MMDiskHWInfo_t, Text22, 4432, 1025), F(MMDiskHWInfo_t, Text23, 5457, 1025),
        F(MMDiskHWInfo_t, DiskStatusFlags, 6484, 4), F(MMDiskHWInfo_t, SmartFlags, 6488, 4),
        F(MMDiskHWInfo_t, CountsAsDrive, 6492, 4), F(MMDiskHWInfo_t, Text27, 6496, 65),}},
    {"MMSRequestHdr", sizeof(MMSRequestHdr), 32, {
        F(MMSRequestHdr, Int1, 0, 4), F(MMSRequestHdr, Big2, 8, 8), F(MMSRequestHdr, Int3, 16, 4),
        F(MMSRequestHdr, Int4, 20, 4), F(MMSRequestHdr, Int5, 24, 4), F(MMSRequestHdr, Int6, 28, 4),}},
    {"MMStartStopOnGoingPruningReq", sizeof(MMStartStopOnGoingPruningReq), 96, {
        F(MMStartStopOnGoingPruningReq, hdr, 0, 32), F(MMStartStopOnGoingPruningReq, requestLevel, 32, 4),
        F(MMStartStopOnGoingPruningReq, operation, 36, 4),
        F(MMStartStopOnGoingPruningReq, mountPathId, 40, 4), F(MMStartStopOnGoingPruningReq, Int5, 44, 4),
        F(MMStartStopOnGoingPruningReq, origDomainId, 48, 4), F(MMStartStopOnGoingPruningReq, Int7, 52, 4),
        F(MMStartStopOnGoingPruningReq, Int8, 56, 4), F(MMStartStopOnGoingPruningReq, Int9, 60, 4),
        F(MMStartStopOnGoingPruningReq, Big10, 64, 8), F(MMStartStopOnGoingPruningReq, Big11, 72, 8),
        F(MMStartStopOnGoingPruningReq, Big12, 80, 8), F(MMStartStopOnGoingPruningReq, Int13, 88, 4),}},
    {"MMSMountpathInfo", sizeof(MMSMountpathInfo), 112, {
        F(MMSMountpathInfo, Int1, 0, 4), F(MMSMountpathInfo, Int2, 4, 4), F(MMSMountpathInfo, Name3, 8, 8),
        F(MMSMountpathInfo, Int4, 16, 4), F(MMSMountpathInfo, Int5, 20, 4), F(MMSMountpathInfo, Int6, 24, 4),
        F(MMSMountpathInfo, Int7, 28, 4), F(MMSMountpathInfo, Int8, 32, 4), F(MMSMountpathInfo, Int9, 36, 4),
        F(MMSMountpathInfo, Int10, 40, 4), F(MMSMountpathInfo, Pointer11, 48, 8),
        F(MMSMountpathInfo, Pointer12, 56, 8), F(MMSMountpathInfo, Int13, 64, 4),
        F(MMSMountpathInfo, Int14, 68, 4), F(MMSMountpathInfo, Int15, 72, 4),
        F(MMSMountpathInfo, Int16, 76, 4), F(MMSMountpathInfo, Int17, 80, 4),
        F(MMSMountpathInfo, Int18, 84, 4), F(MMSMountpathInfo, Int19, 88, 4),
        F(MMSMountpathInfo, Int20, 92, 4), F(MMSMountpathInfo, Big21, 96, 8),
        F(MMSMountpathInfo, Int22, 104, 4),}},
    {"MMContainerInfo", sizeof(MMContainerInfo), 6416, {
        F(MMContainerInfo, containerId, 0, 4), F(MMContainerInfo, containerName, 4, 256),
        F(MMContainerInfo, flag, 260, 4), F(MMContainerInfo, capacity, 264, 4), F(MMContainerInfo, mediaTypeId, 268, 4),
        F(MMContainerInfo, description, 272, 3072), F(MMContainerInfo, trackingId, 3344, 3072),}},
    {"IdxPool_t", sizeof(IdxPool_t), 532, {
        F(IdxPool_t, IdxPoolId, 0, 4), F(IdxPool_t, Description, 4, 513), F(IdxPool_t, Flags, 520, 4),
        F(IdxPool_t, isShared, 524, 4), F(IdxPool_t, AgeingDays, 528, 4),}},
    {"MMSResponseHdr", sizeof(MMSResponseHdr), 32, {
        F(MMSResponseHdr, Int1, 0, 4), F(MMSResponseHdr, Bytes2, 4, 4), F(MMSResponseHdr, Int3, 8, 4),
        F(MMSResponseHdr, Big4, 16, 8), F(MMSResponseHdr, Int5, 24, 4), F(MMSResponseHdr, Int6, 28, 4),}},
    {"MMIndexPoolInfo", sizeof(MMIndexPoolInfo), 144, {
        F(MMIndexPoolInfo, poolId, 0, 4), F(MMIndexPoolInfo, poolName, 4, 128), F(MMIndexPoolInfo, enabled, 132, 4),
        F(MMIndexPoolInfo, isShared, 136, 4), F(MMIndexPoolInfo, retentionDays, 140, 4),}},
    {"MMIndexCacheInfo", sizeof(MMIndexCacheInfo), 168, {
        F(MMIndexCacheInfo, cacheId, 0, 4), F(MMIndexCacheInfo, poolId, 4, 4),
        F(MMIndexCacheInfo, cacheName, 8, 128), F(MMIndexCacheInfo, enabled, 136, 4),
        F(MMIndexCacheInfo, Int5, 140, 4), F(MMIndexCacheInfo, onlineState, 144, 4),
        F(MMIndexCacheInfo, offlineReason, 148, 4), F(MMIndexCacheInfo, cleanupPercent, 152, 4),
        F(MMIndexCacheInfo, Int9, 156, 4), F(MMIndexCacheInfo, timestamp, 160, 8),}},
    {"MMIndexAccessInfo", sizeof(MMIndexAccessInfo), 4128, {
        F(MMIndexAccessInfo, accessPathId, 0, 4), F(MMIndexAccessInfo, cacheId, 4, 4),
        F(MMIndexAccessInfo, clientId, 8, 4), F(MMIndexAccessInfo, path, 12, 1025),
        F(MMIndexAccessInfo, userName, 1037, 1025), F(MMIndexAccessInfo, password, 2062, 2049),
        F(MMIndexAccessInfo, enabled, 4112, 4), F(MMIndexAccessInfo, state, 4116, 4),
        F(MMIndexAccessInfo, offlineReason, 4120, 4), F(MMIndexAccessInfo, Int10, 4124, 4),}},
    {"MMIndexCacheReq", sizeof(MMIndexCacheReq), 4480, {
        F(MMIndexCacheReq, hdr, 0, 32), F(MMIndexCacheReq, pool, 32, 144), F(MMIndexCacheReq, cache, 176, 168),
        F(MMIndexCacheReq, accessPath, 344, 4128), F(MMIndexCacheReq, requestCode, 4472, 4),}},
    {"MMIndexCacheResp", sizeof(MMIndexCacheResp), 4472, {
        F(MMIndexCacheResp, hdr, 0, 32), F(MMIndexCacheResp, pool, 32, 144), F(MMIndexCacheResp, cache, 176, 168),
        F(MMIndexCacheResp, accessPath, 344, 4128),}},
    {"KVMAUpdateIndexCacheRegistryReq", sizeof(KVMAUpdateIndexCacheRegistryReq), 16, {
        F(KVMAUpdateIndexCacheRegistryReq, Int1, 0, 4), F(KVMAUpdateIndexCacheRegistryReq, clientName, 8, 8),}},
    {"MMPowerManagementRegReq", sizeof(MMPowerManagementRegReq), 64, {
        F(MMPowerManagementRegReq, hdr, 0, 32), F(MMPowerManagementRegReq, numHostsToAdd, 32, 4),
        F(MMPowerManagementRegReq, hostIdsToAdd, 40, 8), F(MMPowerManagementRegReq, numHostsToRemove, 48, 4),
        F(MMPowerManagementRegReq, hostIdsToRemove, 56, 8),}},
  };
  // The expected sizes include padding at the end. In MMIndexCacheReq the last integer ends at
  // 4476 but the size is 4480, a multiple of 8. MMDevice_t has no field aligned to more than 4 and
  // ends at 852. Records nest as well: the widths 144, 168 and 4128 inside the index cache request
  // and response equal the sizes listed for the pool, cache and access records, so growth in one
  // of those shifts the offsets here too.
  return all;
}

#undef F

// The test has no values of its own; coverage depends on the table above. A field added to a
// record needs its own entry there, and unless it fits into existing padding, the offsets of all
// fields behind it and the record size must be worked out again.
TEST(RecordLayout, EveryFieldAtItsOffsetWithItsWidth) {
  mm::test::expectLayouts(records());
}

// A table written by hand must hold one column per field of its record, in
// the record's order, so a row read by position fills the record; the only
// columns after them are those that bodies keep beside the record.
TEST(RecordLayout, TablesBehindTheRecordsHaveTheirColumnsInFieldOrder) {
  // The key is the table name, not the record name. Columns listed here must be the last ones of
  // their table, because a column between the fields would shift each later position in a row read
  // by position.
  const std::map<std::string, std::vector<std::string>> beside = {{"MMMediaSide", {"ErasableState"}}};
  // Each pair links a record's name in records() to its table. Records without a pair here, such
  // as the request and response headers, have only their layout checked. A name that matches no
  // entry leaves the field list empty, and the comparison then fails against a table that has
  // columns.
  const std::vector<std::pair<std::string, std::string>> tables = {
      {"MMHost_t", "MMHost"},         {"IdxCache_t", "IdxCache"}, {"MMMediaSide_t", "MMMediaSide"},
      {"MMDevice_t", "MMDevice"},     {"MMSlot_t", "MMSlot"},     {"MMDiskHWInfo_t", "MMDiskHWInfo"},
      {"IdxPool_t", "IdxPool"}};
  // One database serves all the tables, since the loop only reads the schema and changes nothing.
  mm::test::TestDb db;
  for (const auto& [recordName, table] : tables) {
    // The list is declared inside the loop so that it starts empty for each table; names carried
    // over from the previous one would break the comparison.
    std::vector<std::string> fieldNames;
    for (const Record& record : records()) {
      // The names are compared in full, so MMHost_t picks exactly that entry. The list is short
      // enough to search from the start for every table.
      if (record.name != recordName) continue;
      // The field names double as the expected column names, including plain ones such as Int4 or
      // Big14. Renaming a field therefore requires the same new name for its column.
      for (const Field& field : record.fields) fieldNames.push_back(field.name);
    }
    // Most of the pairs have no entry in the map, and for them the columns must be exactly the
    // fields. Using find rather than the index operator is required, as the map is const.
    if (auto extra = beside.find(table); extra != beside.end()) {
      // The extra names go behind the fields because the comparison depends on order. MMMediaSide
      // thus expects its 23 fields and then ErasableState, 24 columns in all.
      fieldNames.insert(fieldNames.end(), extra->second.begin(), extra->second.end());
    }
    std::vector<std::string> columns;
    for (const auto& row : db.rows("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {mm::db::SqlValue(table)})) {
      // The query selects just the name, so it is the first and only value in the row.
      columns.push_back(mm::db::asText(row[0]));
    }
    // Comparing the two vectors checks number, order and exact spelling at once, including upper
    // and lower case as in isShared. EXPECT lets the loop go on, so one run reports each table
    // that differs, with its name in the message.
    EXPECT_EQ(columns, fieldNames) << table;
  }
}

}  // namespace
