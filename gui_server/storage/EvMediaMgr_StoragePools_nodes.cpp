// The node branch of a storage pool's details: for a scale-out pool, one
// EVGui::StoragePoolNodeDetails per node from MMGetStoragePoolDetails, with
// the facts of the node's hardware, disk and media agent records; the first
// node's layout and library, and after the last node the pool's space,
// status, node refresh setting and retention.  Nothing here writes a row.
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/MMGetStoragePoolDetails.h"
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_StoragePools.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVGlobalParam.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDiskHWInfoDB.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvVisibilityCheck.h"

namespace mm::storagepools {

namespace {

// Turns the rows of one procedure into node records, then fills in the facts of the whole pool.
// Each row is appended to the node list as soon as it is complete, while the pool's own values
// wait in a Layout taken from the first row. They are written only after the loop has ended
// normally with at least one row. Two maps keyed by media agent id carry disk and attribute values
// from one row to later rows of the same host. A false return can therefore leave node records
// already in the details.
constexpr unsigned long kMsgNodeOnline = 0x200001D3;
constexpr unsigned long kMsgNodeMaintenance = 0x3E0004CE;
constexpr unsigned long kMsgNodeOffline = 0x4000000C;
constexpr unsigned long kMsgRetentionInfinite = 0x200001D4;
constexpr unsigned long kMsgRetention = 0x200001D5;
// A bit mask, not a whole value: an attribute of 0x12 also counts, since 0x12 & 0x10 is 0x10.
constexpr int kMaintenanceAttribute = 0x10;
// Passed to GetStoragePoolStatus, where kind 3 picks the detail text of a partly online pool.
constexpr int kNodeStatusKind = 3;
const char kNodeRefresh[] = "MMEnableStoragepoolNodeRefresh";

// What the pool takes from its first node.
struct Layout {
  std::string sharedDevicePath;
  int libraryId = 0;
  int disperseFactor = 0;
  int redundancyFactor = 0;
  int onlineControllers = 0;
  int totalControllers = 0;
  int libraryReason = 0;
  int mountPathReason = 0;
  // -1 stands for unlimited retention; the cycles are then not shown.
  int retentionDays = 0;
  int retentionCycles = 0;
  int nodesPerBlock = 0;
  int statusCode = 0;
};

// Copies the values out, so they can still be used after the loop has moved past the first row.
Layout layoutOf(const MMGetStoragePoolDetails_t& r) {
  Layout l;
  l.sharedDevicePath = r.o_SharedDevicePath;
  l.libraryId = r.o_LibraryId;
  l.disperseFactor = r.o_DisperseFactor;
  l.redundancyFactor = r.o_RedundancyFactor;
  l.onlineControllers = r.o_OnlineControllers;
  l.totalControllers = r.o_TotalControllers;
  l.libraryReason = r.o_LibOfflineReason;
  l.mountPathReason = r.o_MPOfflineReason;
  l.retentionDays = r.o_RetentionDays;
  l.retentionCycles = r.o_RetentionCycles;
  l.nodesPerBlock = r.o_nodesPerBlock;
  l.statusCode = r.o_statusCode;
  return l;
}

}  // namespace

// The rows are selected by branch.poolName. branch.storeId is an output, and branch.storagePoolId
// only decides whether the space is read. Failed hardware, disk or media agent lookups are logged
// and leave their fields unset; a failed row read, library read or space read ends the call with
// false.
bool fillScaleOutNodes(mm::request::Responder& responder, mm::request::XmlViewFrame& frame, EvVisibilityCheck& visibility,
                       NodeBranch& branch, VLMessageBase& details) {
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  const int locale = static_cast<int>(who.locale);
  MMDebug debug;
  MMHostDB hosts(debug);
  MMDiskHWInfoDB disks(debug);
  MMDiskHWInfo_t disk;  // reused for every node; each read frees the text it replaces
  // Only successful reads are stored in either map, so a host whose disk was not found is looked
  // up again on its next row.
  std::map<int, int> diskValues;
  std::map<int, int> mediaAgentValues;
  Layout layout;
  // Ends as the last non-zero reason among the nodes: rows with 0, 7, 9 and 0 leave 9.
  int mediaAgentReason = 0;
  // Lets the code after the loop tell a stop caused by the library read from the way the row
  // reading itself ended.
  bool failed = false;

  MMGetStoragePoolDetails nodes(nullptr);
  nodes.setValues(locale, branch.poolName.c_str());
  MessageList* records = details.list(15);
  int count = 0;
  const int end = mm::request::eachRow(nodes, [&](const MMGetStoragePoolDetails_t& r) {
    ++count;
    MediaManager::WSPlatformHwInfo hardware;
    EVGui::StoragePoolNodeDetails node;
    KvEntities::MediaAgentEntity mediaAgent;
    mediaAgent.setInt(0, r.o_MediaAgentId);
    mediaAgent.setText(1, r.o_MediaAgentName);
    node.setObject(1, mediaAgent);
    node.setText(2, r.o_DevicePathOnNode);
    node.setInt(3, r.o_Capacity);
    node.setInt(4, r.o_FreeSpace);
    node.setInt(6, r.o_IsDDB);
    node.setInt(13, r.o_blockNum);
    std::vector<int> stores;
    // A list of "12,15" gives 12 and 15; an empty list gives no numbers, and field 7 then has no
    // entries.
    EvMediaMgr::SplitNumbersInString(r.o_DDBStoreList, ",", stores);
    std::vector<int64_t>* storeIds = node.numbers(7);
    for (int store : stores) storeIds->push_back(store);
    if (hosts.getScaleOutHardwareInformation(r.o_MediaAgentId, hardware, nullptr) == mm::db::kOk) {
      node.setInt(14, hardware.getInt(14) != 0 ? 1 : 0);
    } else {
      log.error("Failed to get Hardware MonitoringInfo for Client[%d]", r.o_MediaAgentId);
    }
    // Each node with stores overwrites the value, so the last such node wins: "12,15", then an
    // empty list, then "20" leaves 20. If no node has stores, the caller's value stays.
    if (!stores.empty()) branch.storeId = stores.front();

    std::string state;
    // The offline reason is tested first, so a node with reason 0 shows as online even when its
    // maintenance bit is set.
    if (r.o_MAOfflineReason == 0) {
      state = responder.text(kMsgNodeOnline);
    } else if ((r.o_MAAttribute & kMaintenanceAttribute) != 0) {
      state = responder.text(kMsgNodeMaintenance);
    } else {
      state = responder.text(kMsgNodeOffline);
      std::string reason;
      // Library and mount path reasons are passed as 0 because GetOfflineReason prefers them; this
      // way the node's own reason is the one looked up.
      EvMediaMgr::GetOfflineReason(0, 0, r.o_MAOfflineReason, locale, reason);
      if (!reason.empty()) state += " (" + reason + ")";
    }
    node.setInt(9, r.o_Status);
    node.setText(5, state);
    node.setInt(8, r.o_MAConfiguredInStoragePool);

    const int host = r.o_MediaAgentId;
    if (const auto known = diskValues.find(host); known != diskValues.end()) {
      node.setInt(15, known->second);
      // The disk id may be known while the earlier media agent read failed; field 16 then stays
      // unset.
      if (const auto value = mediaAgentValues.find(host); value != mediaAgentValues.end()) {
        node.setInt(16, value->second);
      }
    } else {
      if (disks.getInfoByHostAndDiskPath(host, r.o_DevicePathOnNode, disk, nullptr) == mm::db::kOk) {
        node.setInt(15, disk.DiskId);
        diskValues[host] = disk.DiskId;
      } else {
        log.error("Failed to get disk information for hostId = %d, brick = %s.", host, r.o_DevicePathOnNode);
      }
      MMGetMediaAgentInfo_t info;
      if (hosts.getMediaAgentInfo(nullptr, host, info, nullptr) == mm::db::kOk) {
        node.setInt(16, info.Attribute);
        mediaAgentValues[host] = info.Attribute;
      } else {
        log.error("Failed to get MediaAgent information for hostId = %d.", host);
      }
    }
    records->append(node);
    if (r.o_MAOfflineReason != 0) mediaAgentReason = r.o_MAOfflineReason;

    // The order of the procedure's rows decides which node supplies the layout and the library.
    if (count == 1) {
      layout = layoutOf(r);
      // A user who may not see the library still gets the pool and its nodes; just the library
      // record is left out.
      if (visibility.canSeeLibrary(who.user, static_cast<unsigned long>(layout.libraryId)) != 0) {
        MMLibrary library(nullptr);
        int read = library.setWhere("LibraryId = %d", layout.libraryId);
        // The row is read only if the condition was accepted, so read keeps the status of the step
        // that failed for the error text below.
        if (read == mm::db::kOk) read = getOneRow(&library, false, -1, 0);
        if (read != mm::db::kOk) {
          log.error("Error fetching Library information for libraryId[%d] . Error [%s]", layout.libraryId,
                    library.getErrorStr(read));
          frame.fail(kMsgDatabaseRead);
          failed = true;
          return false;
        }
        EVGui::LibraryInfoWC record;
        KvEntities::LibraryEntity entity;
        entity.setInt(0, layout.libraryId);
        entity.setText(1, library.getDataPtr()->AliasName);
        record.setObject(12, entity);
        details.list(16)->append(record);
      }
    }
    return true;
  });
  // Comes before the check of end, because the failure has already been reported through
  // frame.fail and must not be reported a second time.
  if (failed) return false;
  // Running out of rows is the normal end; another status means the list may be incomplete.
  if (end != mm::db::kNoData) {
    log.error("Error fetching Storage Pool list for . Error [%s]", nodes.getErrorStr(end));
    frame.fail(kMsgDatabaseRead);
    return false;
  }
  // Checked after the read status, so a database error is not reported as an unknown pool.
  if (count == 0) {
    log.error("Failed to get information for storage pool [%s]", branch.poolName.c_str());
    frame.fail(kMsgPoolNotFound, branch.poolName);
    return false;
  }

  if (branch.storagePoolId > 0) {
    if (!fillPoolSpace(log, frame, branch.storagePoolId, details)) return false;
  } else {
    log.debug("Storage pool [%s] is named by its client group without an id: its space is not read.",
              branch.poolName.c_str());
  }
  details.setText(3, layout.sharedDevicePath);
  details.setInt(4, layout.disperseFactor);
  details.setInt(5, layout.redundancyFactor);
  details.setInt(21, layout.nodesPerBlock);
  details.setInt(22, layout.statusCode);
  std::string status;
  // Controller counts, library reason and mount path reason come from the first row, but the media
  // agent reason comes from the last offline node. With 2 of 3 controllers online, the result is
  // the online text with 1 missing of 3 in its detail.
  EvMediaMgr::GetStoragePoolStatus(layout.onlineControllers, layout.totalControllers, layout.libraryReason,
                                   layout.mountPathReason, mediaAgentReason, locale, status, kNodeStatusKind);
  details.setText(8, status);
  // One online controller is enough for 1, even if the status text calls the pool partly online.
  details.setInt(11, layout.onlineControllers > 0 ? 1 : 0);

  int refresh = 0;
  // A setting that does not exist is no error. After a real failure the value goes back to 0, so
  // field 12 cannot carry something the failed call left behind.
  if (const int read = KVGlobalParam::get(kNodeRefresh, refresh, nullptr);
      read != 0 && read != KVGlobalParam::kNotFound) {
    refresh = 0;
    log.error("Failed to lookup additional setting MMEnableStoragepoolNodeRefresh. errorCode:[%d]", read);
  } else {
    log.debugLvl(7, "Additional setting value for MMEnableStoragepoolNodeRefresh : [%d]", refresh);
  }
  details.setInt(12, refresh);
  details.setText(9, layout.retentionDays == -1
                         ? responder.text(kMsgRetentionInfinite)
                         : responder.text(kMsgRetention, layout.retentionDays, layout.retentionCycles));
  return true;
}

}  // namespace mm::storagepools
