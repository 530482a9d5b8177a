// The details of a global storage pool in XML (0x0d87f245): the pool's
// libraries that the user may see, each with the details of its type (its
// controllers, or its mount paths), the deduplication engines of the pool's
// storage policy, and the pool's library and device paths.  The three are
// read in that order; a failure of any sends the generic response alone.
// Nothing here writes a row; the procedures' user filters decide what the
// user sees.
#include <cstdint>
#include <optional>
#include <string>

#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/storage/EvMediaMgr_GlobalStoragePools.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

namespace {

using mm::libraryviews::viewText;

const char kTag[] = "EvMediaMgr::onMsgGetGSPStoragePoolDetails";
const char kLibraryTag[] = "SetLibraryListWithDetails";

constexpr unsigned long kMsgDatabaseRead = 0x230001E3;

EVGui::IdName idName(int64_t id, const std::string& name) {
  EVGui::IdName pair;
  pair.setInt(1, id);
  pair.setText(2, name);
  return pair;
}

// Fields 16, 17 and 19 of RECORD: the library's state (online by the
// rule of its type) and soft state, their texts in LOCALE.  ENABLEDVALUE is
// the number field 16 carries.
void setStates(EVGui::LibraryDetails& record, const MMGetLibListForStoragePool_t& r, bool online,
               int64_t enabledValue, unsigned long locale) {
  record.setObject(16, idName(enabledValue, viewText(online ? mm::libraryviews::kMsgOnline
                                                             : mm::libraryviews::kMsgOffline,
                                                      locale)));
  record.setInt(17, !online && r.libraryEnabled > 0 ? 1 : 0);
  record.setObject(19, idName(r.librarySoftState,
                              viewText(r.librarySoftState >= 1 ? mm::libraryviews::kMsgSoftStateUp
                                                               : mm::libraryviews::kMsgSoftStateDown,
                                       locale)));
}

// A library driven through controllers: field 15 the host of its last
// controller, field 18 1 when that controller is of type 2; online when it
// is enabled, not broken, up and has an active controller.
void addControllerDetails(EVGui::LibraryDetails& record, const MMGetLibListForStoragePool_t& r,
                          unsigned long locale) {
  MMS2GetLibraryControlProperties controllers(nullptr);
  controllers.setIsolationType(4);
  controllers.setValues(r.LibraryId);
  bool activeSeen = false;
  int controllerType = 0;
  const int end = mm::request::eachRow(controllers, [&](const MMS2GetLibraryControlProperties_t& c) {
    controllerType = c.o_LibraryControllerTypeId;
    record.setObject(15, idName(c.o_LibraryControllerHostClientId, c.o_LibraryControllerHostName));
    if (c.o_IsLibraryControllerActive == 1 && c.o_LibraryControllerSoftState != 0 &&
        c.o_IsLibraryControllerEnabled != 0)
      activeSeen = true;
  });
  if (end != mm::db::kNoData)
    EvDebug().debug("Error retrieving library controller list for library %d, error = %s", r.LibraryId,
                    controllers.getErrorStr(end));
  const bool online = r.libraryBroken == 0 && r.librarySoftState >= 1 && r.libraryEnabled >= 1 && activeSeen;
  setStates(record, r, online, r.libraryEnabled > 0 ? 1 : 0, locale);
  record.setInt(18, controllerType == 2 ? 1 : r.barcodeReaderPresent);
}

// A disk library: the scan of its mount paths stops at the first one whose
// type gives the library its mount path type code (field 20); until then
// each other mount path's media agent becomes field 15.  Field 21 is the
// device type of the last mount path read, field 24 tells whether any read
// is used for log caching.  A read error ends the scan unlogged.
void addMountPathDetails(EVGui::LibraryDetails& record, const MMGetLibListForStoragePool_t& r,
                         unsigned long locale) {
  MMS2getMountPathListForLib mountPaths(nullptr);
  mountPaths.setIsolationType(4);
  mountPaths.setValues(r.LibraryId);
  int typeCode = 0;
  int deviceType = 0;
  int logCaching = 0;
  mm::request::eachRow(mountPaths, [&](const MMS2getMountPathListForLib_t& m) {
    deviceType = m.o_deviceTypeId;
    if (logCaching == 0) logCaching = m.o_MPUsedForLogCaching;
    switch (m.o_mountPathType) {
      case 1:
      case 2:
      case 4:
      case 7:
        typeCode = m.o_mountPathType;
        return false;
      case 5:
        typeCode = 4;
        return false;
      default:
        record.setObject(15, idName(m.o_clientId, m.o_net_HostName));
        return true;
    }
  });
  const bool online = r.libraryEnabled >= 1 && r.librarySoftState >= 1;
  setStates(record, r, online, r.libraryEnabled, locale);
  record.setInt(18, r.barcodeReaderPresent);
  record.setInt(20, typeCode);
  record.setInt(21, deviceType);
  record.setInt(22, r.libHasSiloData);
  record.setInt(24, logCaching != 0 ? 1 : 0);
}

}  // namespace

bool SetLibraryListWithDetails(MessageList& libraries, uint64_t poolId, uint64_t userId, uint64_t locale) {
  MMGetLibListForStoragePool list(nullptr);
  list.setIsolationType(4);
  list.setValues(static_cast<int>(userId), static_cast<int>(poolId), 0);
  const int end = mm::request::eachRow(list, [&](const MMGetLibListForStoragePool_t& r) {
    EVGui::LibraryDetails record;
    record.setInt(1, r.LibraryTypeId);
    KvEntities::LibraryEntity library;
    library.setInt(0, r.LibraryId);
    library.setText(1, r.AliasName);
    record.setObject(2, library);
    record.setInt(3, r.driveCount);
    record.setText(4, r.libraryVendor);
    record.setText(5, r.libraryModel);
    record.setInt(6, r.libraryVTLType);
    record.setInt(7, r.libraryAttribute);
    record.setInt(8, r.libraryExtendedAttributes);
    record.setInt(9, r.emptySlotCount);
    record.setInt(10, r.libraryMediaTypeId);
    // A library of a cloud vendor reports no space of its own.
    const bool ownSpace = r.libraryVendorId <= 1;
    record.setInt(11, ownSpace ? r.freeSpaceOnLib : -1);
    record.setInt(12, ownSpace ? r.capacity : -1);
    record.setText(13, r.associatedMediaAgents != nullptr ? r.associatedMediaAgents : "");
    record.setText(14, r.description != nullptr ? r.description : "");
    record.setText(23, r.associatedMediaAgentsDisplayName != nullptr ? r.associatedMediaAgentsDisplayName : "");
    if (mm::libraryviews::hasControllers(r.LibraryTypeId)) {
      addControllerDetails(record, r, locale);
    } else if (r.LibraryTypeId == 3) {
      addMountPathDetails(record, r, locale);
    } else if (r.LibraryTypeId != 8 && r.LibraryTypeId != 9) {
      EvDebug().debug("Invalid LibraryTypeId = %d", r.LibraryTypeId);
    }
    libraries.append(record);
  });
  if (end != mm::db::kNoData) {
    EvDebug(kLibraryTag).error("Error fetching library list for storage pool [%lu]. Error [%s]",
                               static_cast<unsigned long>(poolId), list.getErrorStr(end));
    return false;
  }
  return true;
}

bool SetDDBEngines(MessageList& engines, bool& flag, uint64_t poolId, uint64_t userId, uint64_t /*locale*/) {
  flag = false;
  const int pool = static_cast<int>(poolId);
  MMGetDDBEngines rows(nullptr);
  rows.setIsolationType(4);
  rows.setValues(static_cast<int>(userId), 1, pool, 0, 0, 0);
  const int end = mm::request::eachRow(rows, [&](const MMGetDDBEngines_t& e) {
    if (e.o_spId != pool) return;
    EVGui::DDBEngines engine;
    engine.setInt(1, e.o_DomionId);
    engine.setInt(2, e.o_SIDBStoreId);
    engine.setText(3, e.o_SIDBStoreName);
    engine.setText(4, e.o_SIDBStoreAliasName);
    engine.setObject(5, idName(e.o_spId, e.o_spName));
    engine.setObject(6, idName(e.o_copyId, e.o_copyName));
    engine.setInt(7, e.o_totalAppSize);
    engine.setInt(8, e.o_sizeOnMedia);
    engine.setInt(9, e.o_totalDataSize);
    engine.setInt(10, e.o_deDupSavingSize);
    engine.setInt(11, e.o_pendingLogicalPruning);
    engine.setInt(12, e.o_baseLineSize);
    engine.setInt(13, e.o_jobCount);
    engine.setInt(14, e.o_freeSpaceOnLibrary);
    engine.setInt(15, e.o_retentionDaysForCopy);
    engine.setInt(16, e.o_retentionCycleForCopy);
    engine.setInt(17, e.o_copyMediaAgentId);
    engines.append(engine);
  });
  if (end != mm::db::kNoData) {
    EvDebug().debug("Error retrieving ddb engines with from StoragePool Id [%lu] and SIDBStoreId [%lu], error = %s",
                    static_cast<unsigned long>(poolId), 0UL, rows.getErrorStr(end));
    return false;
  }
  return true;
}

long EvMediaMgr::onMsgGetGSPStoragePoolDetails(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  EVGui::GetGSPStoragePoolDetailsReq request;
  EVGui::GetGSPStoragePoolDetailsResp reply;
  mm::request::XmlViewFrame frame(*this, responder);

  if (frame.open(request, text, "Error [%d] return from EVGui::GetGSPStoragePoolDetailsReq::unserialize.")) {
    if (const std::optional<int> poolId = mm::globalpools::requestedPoolId(request.findObject(1), log, frame)) {
      const uint64_t pool = static_cast<uint64_t>(*poolId);
      const uint64_t user = static_cast<uint64_t>(who.user);
      EVGui::GetGSPStoragePoolDetailsResp gathered;
      EVGui::MMLibraryAndDevicePathInfo devices;
      bool flag = false;
      if (!SetLibraryListWithDetails(*gathered.list(1), pool, user, who.locale) ||
          !SetDDBEngines(*gathered.list(2), flag, pool, user, who.locale) ||
          !SetLibraryDeviceInfo(devices, pool, user, who.locale)) {
        frame.fail(kMsgDatabaseRead);
      } else {
        reply = gathered;
        reply.setObject(4, devices);
        reply.setInt(3, flag ? 1 : 0);
      }
    }
  }

  frame.answer(reply, text, "Error [%d] return from EVGui::GetGSPStoragePoolDetailsResp::serialize.");
  return 0;
}
