// The storage pools area: the storage pool list (0x769697bf) and a storage
// pool's details (0x0db6a1fd) in XML.  This file registers both and
// answers the list: one Api::StoragePoolInfo per pool the user may see,
// with its status, space and, for a scale-out pool, its node count and
// hardware state.  The details live in _details.cpp and _nodes.cpp, the
// shared texts in _status.cpp.  Nothing here writes a row.
#include <cstdint>
#include <string>

#include "Db/Proc/MMGetControllerNodesForScaleOut.h"
#include "Db/Proc/MMGetStoragePoolSpaceInfo.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMS2GetActiveDeviceIDForSDSStoragePool.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_StoragePools.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DbResult.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMDiskHWInfoDB.h"
#include "platform/mmdb/MMSDSStoragePoolDB.h"
#include "platform/msg/MessageClasses.h"

// Answers which storage pools a user may see and binds both pool requests to their handlers. The
// list handler walks the pool cursor once, builds one record per row, runs further procedures
// where a row needs its hardware state, space or nodes, and appends the record once it is
// complete. A failure gathered in the request's frame ends the walk, and that same frame sends the
// single answer at the end. The space reader at the bottom serves the details request and reports
// its failures through the frame it is handed.
MM_XML_DISPATCH_AREA(StoragePools) {
  MM_XML_HANDLER(table, 0x769697bf, onMsgGetStoragePoolList, Reads);
  MM_XML_HANDLER(table, 0x0db6a1fd, onMsgGetStoragePoolDetails, Reads);
}

using namespace mm::storagepools;

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetStoragePoolList";
const char kNodesTag[] = "onMsgGetStoragePoolList";

constexpr unsigned long kMsgScaleOutCreating = 0x400003DE;
constexpr unsigned long kMsgHardwareFaultFlagged = 0x3E000B79;
constexpr unsigned long kMsgHardwareFault = 0x3E000B7A;
// The hardware error a scale-out pool reports when no disk names one.
constexpr int kDefaultHardwareError = 66200;
constexpr int kStatusCreating = 100;
constexpr int kStatusHardwareCheck = 200;
// Written to the reply but not compared with a row: it replaces a row's 200 when the pool's flag
// bit is set.
constexpr int kStatusHardwareFlagged = 300;

// How the list tells pools apart (its field 15).
int storageKind(const MMGetStoragePools_t& r) {
  // The scale-out test has to come first, since such a pool's library type must not decide: pool
  // type 4 with library type 3 still gives 3. Otherwise library type 3 gives 2 for mount path type
  // 7 and 1 for another mount path type, and a different library type gives 4.
  if (r.o_StoragePoolType == kScaleOutPoolType) return 3;
  if (r.o_LibraryType == 3) return r.o_MountPathType == 7 ? 2 : 1;
  return 4;
}

// The hardware error code of the disks of DEVICEID, into CODE: the first
// positive one, else 66200.  False when the disks cannot be read.  The
// list is freed on every path.
bool hardwareErrorCode(int deviceId, int& code) {
  MMDebug debug;
  MMDiskHWInfoDB disks(debug);
  MMDiskHWInfo_t* list = nullptr;
  int count = 0;
  const int read = disks.getListByDeviceId(deviceId, list, count, nullptr);
  if (read == mm::db::kOk) {
    // Set before the scan, so a device with no disks, or with no positive code, still reports
    // 66200. Codes 0, 0, 512, 700 give 512. After a failed read CODE keeps the caller's value.
    code = kDefaultHardwareError;
    for (int i = 0; i < count; ++i) {
      if (list[i].ReplaceErrorCode > 0) {
        code = list[i].ReplaceErrorCode;
        break;
      }
    }
  }
  MMDiskHWInfoDB::DeleteList(list, __FILE__, __LINE__);
  return read == mm::db::kOk;
}

}  // namespace

long EvMediaMgr::onMsgGetStoragePoolList(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  // Two locales are in play: the user's own for the general status text, and the reply's for the
  // message texts that replace it.
  const int locale = static_cast<int>(responder.identity().locale);
  const unsigned long replyLocale = returnLocaleId(getSequenceNumber());
  Api::GetStoragePoolListReq request;
  Api::GetStoragePoolListResp reply;
  // Stays unfilled, so that answering with it sends a list without pools.
  Api::GetStoragePoolListResp spare;
  mm::request::XmlViewFrame frame(*this, responder);
  bool answerSpare = false;

  if (frame.open(request, text, "Error [%d] return from EVGui::GetStoragePoolListReq::unserialize.")) {
    // The filters are 32-bit numbers of the request, as the consoles send them.
    MMGetStoragePools pools(nullptr);
    pools.setValues(static_cast<int>(responder.identity().user), "", static_cast<int32_t>(request.getint64(1)),
                    static_cast<int32_t>(request.getint64(2)), static_cast<int32_t>(request.getint64(3)), 0);
    MessageList* records = reply.list(1);
    long long controllers = 0;
    int rows = 0;
    int code = 0;
    // The frame is tested before the next fetch. A failure inside the body leaves by break with
    // code still at kOk, which is why the checks after the loop look at the frame first.
    while (!frame.failed() && (code = getNextRow(&pools, &rows, -1, 0)) == mm::db::kOk) {
      const MMGetStoragePools_t& r = *pools.getDataPtr();
      const bool scaleOut = r.o_StoragePoolType == kScaleOutPoolType;
      controllers += r.o_TotalControllers;
      Api::StoragePoolInfo record;
      KvEntities::ClientGroupEntity group;
      // The same id and name go out as a client group, a storage pool and a storage policy (fields
      // 1, 11 and 17).
      group.setInt(0, r.o_StoragePoolId);
      group.setText(2, r.o_StoragePoolName);
      record.setObject(1, group);
      KvEntities::StoragePoolEntity pool;
      pool.setInt(0, r.o_StoragePoolId);
      pool.setText(1, r.o_StoragePoolName);
      record.setObject(11, pool);
      KvEntities::StoragePolicyEntity policy;
      policy.setInt(0, r.o_StoragePoolId);
      policy.setText(1, r.o_StoragePoolName);
      record.setObject(17, policy);
      record.setInt(12, r.o_StoragePoolType);
      const int kind = storageKind(r);
      record.setInt(15, kind);
      record.setInt(16, r.o_LibrarySubType);
      std::string status;
      // The general status comes first; the two scale-out cases below overwrite field 2 only when
      // they have something more exact to say.
      GetStoragePoolStatus(r.o_ActiveControllers, r.o_TotalControllers, r.o_LibOfflineReason, r.o_MPOfflineReason,
                           r.o_MAOfflineReason, locale, status, kind);
      record.setText(2, MyLocalText(status));
      // One active controller is enough: 1 of 4 gives 1, 0 of 4 gives 0.
      record.setInt(7, r.o_ActiveControllers > 0 ? 1 : 0);
      record.setInt(13, r.o_StatusCode);
      if (scaleOut && r.o_StatusCode == kStatusCreating) {
        record.setText(2, MyLocalText(mm::request::locText(kMsgScaleOutCreating, replyLocale)));
      }
      if (scaleOut && r.o_StatusCode == kStatusHardwareCheck) {
        MMDebug debug;
        MMSDSStoragePoolDB scaleOutPools(debug);
        MMSDSStoragePool_t scaleOutRow;
        // If this row cannot be read, the record keeps its general status text and code 200, and
        // the request goes on.
        if (scaleOutPools.getInfoByGDSPId(r.o_StoragePoolId, scaleOutRow, nullptr) == mm::db::kOk) {
          const bool flagged = (scaleOutRow.Flags & 1) != 0;
          MMS2GetActiveDeviceIDForSDSStoragePool device(nullptr);
          device.setValues(r.o_StoragePoolId);
          // Unlike the read above, this one is required: a missing row counts as an error too and
          // ends the whole list.
          if (const int read = getOneRow(&device, false, -1, 0); read != mm::db::kOk) {
            log.error("Error fetching active deviceId for storage pool [%d]. Error [%s]", r.o_StoragePoolId,
                      device.getErrorStr(read));
            frame.fail(kMsgDatabaseRead);
            break;
          }
          int hardwareCode = 0;
          // Unreadable disks only cost the detailed text. The flag below is applied either way, so
          // field 13 can be 300 beside the general status text.
          if (hardwareErrorCode(device.getDataPtr()->o_DeviceId, hardwareCode)) {
            char hardwareText[256];
            // The hardware code is first turned into its own localized text, which then fills the
            // argument of the message chosen by the flag.
            EvGetLocText(static_cast<unsigned long>(ErrorTrans::getEvEventErrorCodeID(hardwareCode)), hardwareText,
                         sizeof hardwareText, replyLocale);
            const std::string state = mm::request::locText(
                flagged ? kMsgHardwareFaultFlagged : kMsgHardwareFault, replyLocale, hardwareText);
            record.setText(2, MyLocalText(state));
          }
          if (flagged) record.setInt(13, kStatusHardwareFlagged);
        }
      }
      // Sent as they are for a library type other than 3, so -1 means that no space was read and 0
      // remains a real amount.
      long long capacity = -1;
      long long freeSpace = -1;
      if (r.o_LibraryType == 3) {
        MMGetStoragePoolSpaceInfo space(nullptr);
        space.setValues(r.o_StoragePoolId, 0);
        if (const int read = getOneRow(&space, false, -1, 0); read != mm::db::kOk) {
          log.error("Error fetching space info for storage pool [%d]. Error [%s]", r.o_StoragePoolId,
                    space.getErrorStr(read));
          frame.fail(kMsgDatabaseRead);
          break;
        }
        capacity = space.getDataPtr()->o_capacity;
        freeSpace = space.getDataPtr()->o_freeSpace;
      }
      record.setInt(3, freeSpace);
      record.setInt(4, capacity);
      // A provisional value for a scale-out pool: the node count below replaces it when at least
      // one node is found.
      record.setInt(6, r.o_NumMediaAgents);
      if (scaleOut) {
        MMGetControllerNodesForScaleOut nodes(nullptr);
        nodes.setValues(r.o_StoragePoolName);
        int nodeCount = 0;
        int end = 0;
        // The body is empty because only the count matters. The walk must end in kNoData for that
        // count to be complete: three rows and then kNoData set field 6 to 3, while no rows or a
        // read error are logged and leave the media agent number without failing the request.
        while ((end = getNextRow(&nodes, &nodeCount, -1, 0)) == mm::db::kOk) {
        }
        if (end == mm::db::kNoData && nodeCount > 0) {
          record.setInt(6, nodeCount);
        } else if (end == mm::db::kNoData) {
          EvDebug().Error(kNodesTag, "Returned 0 rows from MMGetControllerNodesForScaleOut stored proc for storagePool[%d]",
                          r.o_StoragePoolId);
        } else {
          EvDebug().Error(kNodesTag, "Error fetching no. of nodes for storage pool [%d].", r.o_StoragePoolId);
        }
      }
      record.setInt(14, r.o_deviceTypeId);
      records->append(record);
    }
    // kNoData is the normal end of the cursor; another code means the list was cut short, so it
    // must not be sent as if complete.
    if (!frame.failed() && code != mm::db::kNoData) {
      log.error("Error fetching Storage Pool list for . Error [%s]", pools.getErrorStr(code));
      frame.fail(kMsgDatabaseRead);
    } else if (!frame.failed() && rows == 1 && controllers == 0) {
      // Needs exactly one row and a controller sum of 0. Two pools without controllers are still
      // listed. This is a successful answer, although it is logged as an error.
      log.error("There is only one storage pool with no nodes. Sending empty response.");
      answerSpare = true;
    }
  }
  // Reached on every path, including a request that could not be read, so the frame must see each
  // failure before this point.
  frame.answer(answerSpare ? spare : reply, text, "Error [%d] return from EVGui::GetStoragePoolListResp::serialize.");
  return 0;
}

// DETAILS is changed only after a successful read. A missing row counts as a failure, and callers
// need only stop on false, since the error is already logged and in FRAME.
bool mm::storagepools::fillPoolSpace(EvDebug& log, mm::request::XmlViewFrame& frame, int poolId,
                                     VLMessageBase& details) {
  MMGetStoragePoolSpaceInfo space(nullptr);
  space.setValues(poolId, 1);
  if (const int read = getOneRow(&space, false, -1, 0); read != mm::db::kOk) {
    log.error("Error fetching space info for storage pool [%d]. Error [%s]", poolId, space.getErrorStr(read));
    frame.fail(kMsgDatabaseRead);
    return false;
  }
  details.setInt(1, space.getDataPtr()->o_freeSpace);
  details.setInt(2, space.getDataPtr()->o_capacity);
  details.setInt(7, space.getDataPtr()->o_sizeOnDisk);
  return true;
}
