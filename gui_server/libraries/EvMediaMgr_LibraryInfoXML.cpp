// The information of one library in XML (0x0d86571f): the library named by
// id or by alias name, if the user may see it, with its media movement
// policies, its storage pool type and summary record, and either its mount
// paths (a disk or RP store library) or its drives and storage pools (any
// other library).  The answer is built whole and serialized once, so a
// failure at any step sends the generic response alone; the request text
// carries the summary page between the summary and the answer, and the
// answer always replaces it.  Nothing here writes a row; visibility is the
// only check.
//
// Locales: the generic response and the storage pool status texts are in
// the request's; the mount path states and the drive texts in the reply
// stream's, which this handler reads and never sets.
#include <cstdint>
#include <string>

#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMGetLibraryStoragePoolType.h"
#include "Db/Proc/MMGetMountPathListWC.h"
#include "Db/Proc/MMGetStoragePools.h"
#include "Db/Proc/MMS2GetHaulMarkPoliciesforLibrary.h"
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/FXErrorUtil.h"
#include "platform/security/EvVisibilityCheck.h"

MM_XML_DISPATCH_AREA(LibraryInfoXML) {
  MM_XML_HANDLER(table, 0x0d86571f, onMsgGetLibraryInfoXML, Reads);
}

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetLibraryInfoXML";

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgDatabaseRead = 0x230001E3;
constexpr unsigned long kMsgNoSuchLibrary = 0x230008B1;

constexpr unsigned int kSummaryDiskLibrary = 8084;
constexpr unsigned int kSummaryTapeLibrary = 1044;
constexpr int kRpStoreLibrary = 10;
// The storage pool status of a library's pools is told as for kind 4.
constexpr int kPoolStatusKind = 4;
// ReadRpStoreOffPeakScheduleInfo's error number for a stored text that is no
// window: the request is answered as unreadable.
constexpr int kErrNotAWindow = 71;

bool isDiskLibrary(int libraryType) { return libraryType == 3 || libraryType == kRpStoreLibrary; }

// One media movement policy row; its destination by the first rule that
// holds, none when no rule does.
EVGui::HaulMarkPolicy policyRecord(const MMS2GetHaulMarkPoliciesforLibrary_t& r) {
  EVGui::HaulMarkPolicy record;
  KvEntities::TrackingPolicyEntity policy;
  policy.setInt(0, r.o_HaulMarkPolicyId);
  policy.setText(1, r.o_HaulMarkPolicyName);
  record.setObject(1, policy);
  record.setInt(2, r.o_HaulMarkPolicyType == 2 ? 2 : 1);
  record.setInt(3, (r.o_Flags & 0x1) != 0 ? 1 : 0);
  record.setInt(4, (r.o_Flags & 0x10) != 0 ? 1 : 0);
  int kind = 0;
  int field = 0;
  VLMessageBase reference(KvEntities::LibraryEntity{});
  if ((r.o_DestinationType & 0x5) != 0) {
    if (r.o_LibraryType == 8) {
      kind = 3;
      field = 4;
      reference = KvEntities::ShelfEntity{};
    } else {
      kind = 1;
      field = 2;
    }
  } else if ((r.o_DestinationType & 0x2) != 0 && (r.o_DestExpLocType & 0x1) != 0) {
    kind = 2;
    field = 3;
    reference = KvEntities::LocationEntity{};
  }
  if (kind != 0) {
    reference.setInt(0, r.o_DestinationId);
    reference.setText(1, r.o_DestinationName);
    EVGui::DestinationLocation destination;
    destination.setInt(1, kind);
    destination.setObject(field, reference);
    record.setObject(6, destination);
  }
  return record;
}

// One drive row; its texts in the reply stream's LOCALE.
EVGui::DriveInfoWC driveRecord(const MMGetDriveListWC_t& d, unsigned long locale) {
  EVGui::DriveInfoWC drive = mm::libraryviews::driveRecord(d, locale, locale);
  drive.setText(13, mm::libraryviews::driveMountStatusText(d.o_mountStatus, locale));
  drive.setInt(15, d.o_driveTypeId);
  int cleaning = 0;
  if (d.o_cleaningRequired > 0) cleaning |= 0x4;
  if (d.o_canBeCleaned > 0) cleaning |= 0x1;
  if (d.o_externalGUID[0] != '\0') cleaning |= 0x2;
  drive.setInt(16, cleaning);
  return drive;
}

}  // namespace

long EvMediaMgr::onMsgGetLibraryInfoXML(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  const unsigned long replyLocale = returnLocaleId(getSequenceNumber());
  EvVisibilityCheck visibility(who.sequence);
  EVGui::GetLibraryInfoWCReq request;
  EVGui::GetLibraryInfoWCResp reply;
  EVGui::LibraryInfoWC record;
  mm::request::XmlViewFrame frame(*this, responder);

  // Each step gathers its own failure; false ends the request.
  auto build = [&]() -> bool {
    if (!frame.open(request, text, "Error [%d] return from EVGui::GetLibraryInfoWCReq::unserialize.")) return false;

    MMDebug debug;
    MMLibraryDB libraryDb(debug);
    MMLibrary_t library{};
    const VLMessageBase* named = request.findObject(3);
    // The id is the 32-bit integer the consoles send: a wider value keeps
    // its low 32 bits, and the visibility check decides on that library.
    const int32_t requestedId = named != nullptr && named->isSet(0) ? static_cast<int32_t>(named->getInt(0)) : 0;
    if (requestedId > 0) {
      if (libraryDb.getInfo(requestedId, library, nullptr) != mm::db::kOk) {
        log.error("Failed to get info for Library [%d]", requestedId);
        frame.fail(kMsgNoSuchLibrary);
        return false;
      }
    } else {
      std::string name = named != nullptr ? named->getText(1) : std::string();
      const std::string alias = MyUTF8Text(name);
      if (libraryDb.getInfoByAliasName(alias.c_str(), library, nullptr) != mm::db::kOk) {
        log.error("Failed to get info for Library [%s]", alias.c_str());
        frame.fail(kMsgNoSuchLibrary);
        return false;
      }
    }
    const int libraryId = library.LibraryId;
    if (visibility.canSeeLibrary(static_cast<unsigned long>(who.user), static_cast<unsigned long>(libraryId)) != 1) {
      log.error("User [%d] does not have visibilty permissions on library[%d].", who.user, libraryId);
      frame.fail(kMsgNoSuchLibrary);
      return false;
    }

    MMS2GetHaulMarkPoliciesforLibrary policies(nullptr);
    policies.setValues(who.user, libraryId);
    MessageList* policyList = record.list(16);
    if (const int end = mm::request::eachRow(
            policies, [&](const MMS2GetHaulMarkPoliciesforLibrary_t& r) { policyList->append(policyRecord(r)); });
        end != mm::db::kNoData) {
      log.error("Error fetching Haul Mark policy list for library [%d]. Error [%s]", libraryId,
                policies.getErrorStr(end));
      frame.fail(kMsgDatabaseRead);
      return false;
    }

    MMGetLibraryStoragePoolType poolType(nullptr);
    poolType.setValues(who.user, libraryId);
    if (const int read = getOneRow(&poolType, false, -1, 0); read != mm::db::kOk) {
      log.error("Error fetching  the storage pool type for library [%d]. Error [%s]", libraryId,
                poolType.getErrorStr(read));
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    record.setInt(15, poolType.getDataPtr()->o_StoragePoolType);

    KvEntities::LibraryEntity entity;
    entity.setInt(0, libraryId);
    entity.setText(1, library.AliasName);
    const bool disk = isDiskLibrary(library.LibraryTypeId);
    GetMMSummaryPageXML(info, disk ? kSummaryDiskLibrary : kSummaryTapeLibrary, text,
                        static_cast<unsigned int>(libraryId), 0);

    if (disk) {
      EVGui::SummPageGetMagLibraries summary;
      if (const int code = summary.unserialize(text); code != 0) {
        log.error("Error [%d] return from EVGui::SummPageGetMagLibraries::unserialize.", code);
        frame.fail(kMsgRequestNotRead);
        return false;
      }
      record.setObject(12, entity);
      record.setInt(3, library.LibraryTypeId);
      bool cloud = false;
      KVMMDBLibInfo::isCloudLibrary(library.LibraryTypeId, libraryId, cloud, library.PrivateData);
      record.setText(6, cloud ? "Cloud" : library.LibraryVendor);
      record.setText(7, cloud ? "Cloud" : library.LibraryModel);
      record.setObject(8, summary);

      mm::libraryviews::MountPathListing listing;
      listing.libraryId = libraryId;
      listing.libraryName = library.AliasName;
      listing.stateLocale = replyLocale;
      const bool rpStore = library.LibraryTypeId == kRpStoreLibrary;
      listing.complete = [&](const MMGetMountPathListWC_t& m, EVGui::MountPathInfoWC& path) {
        EVGui::RPStoreLibraryInfo store;
        if (rpStore) {
          store.setInt(1, m.o_rpStoreId);
          store.setInt(7, m.o_maxspacePerRPStoreGB);
          store.setInt(6, m.o_minspacePerRPStoreGB);
        }
        // The window is read for every mount path, so a disk library's
        // mount paths carry the record too, possibly empty.
        const CZuError window = ReadRpStoreOffPeakScheduleInfo(store, m.o_rpStoreId);
        if (window.IsError()) {
          log.error("ReadRpStoreOffPeakScheduleInfo() returned an error: Details: %s", window.AsString().c_str());
          frame.fail(FXErrorUtil::IsInt(window, kErrNotAWindow) ? kMsgRequestNotRead : kMsgDatabaseRead);
          return false;
        }
        path.setObject(11, store);
        return true;
      };
      if (mm::libraryviews::listMountPaths(log, listing, *record.list(10)) != mm::db::kNoData) {
        if (!frame.failed()) frame.fail(kMsgDatabaseRead);
        return false;
      }
    } else {
      EVGui::SummPageGetTapeLibraries summary;
      if (const int code = summary.unserialize(text); code != 0) {
        log.error("Error [%d] return from EVGui::MMSummPageGetTapeLibraryProc::unserialize.", code);
        frame.fail(kMsgRequestNotRead);
        return false;
      }
      record.setObject(12, entity);
      record.setInt(3, library.LibraryTypeId);
      record.setText(6, library.LibraryVendor);
      record.setText(7, library.LibraryModel);
      record.setObject(9, summary);

      MMGetDriveListWC drives(nullptr);
      drives.setValues(libraryId);
      MessageList* driveList = record.list(11);
      if (const int end = mm::request::eachRow(
              drives, [&](const MMGetDriveListWC_t& d) { driveList->append(driveRecord(d, replyLocale)); });
          end != mm::db::kNoData) {
        log.error("Error fetching drive list for library [%d]. Error [%s]", libraryId, drives.getErrorStr(end));
        frame.fail(kMsgDatabaseRead);
        return false;
      }

      // The end of the rows and a failed read alike end the pools.
      MMGetStoragePools pools(nullptr);
      pools.setValues(who.user, "", 0, 0, 0, libraryId);
      MessageList* poolList = record.list(18);
      int row = 0;
      while (getNextRow(&pools, &row, -1, 0) == mm::db::kOk) {
        const MMGetStoragePools_t& p = *pools.getDataPtr();
        EVGui::StoragePool pool;
        KvEntities::StoragePoolEntity poolEntity;
        poolEntity.setInt(0, p.o_StoragePoolId);
        poolEntity.setText(1, p.o_StoragePoolName);
        pool.setObject(1, poolEntity);
        pool.setInt(2, p.o_StoragePoolType);
        std::string status;
        GetStoragePoolStatus(p.o_ActiveControllers, p.o_TotalControllers, p.o_LibOfflineReason, p.o_MPOfflineReason,
                             p.o_MAOfflineReason, static_cast<int>(who.locale), status, kPoolStatusKind);
        pool.setText(3, status);
        pool.setInt(4, p.o_NumMediaAgents);
        poolList->append(pool);
      }
    }

    record.setInt(14, library.ExtendedAttributes);
    reply.setObject(1, record);
    return true;
  };
  build();

  frame.answer(reply, text, "Error [%d] return from EVGui::GetLibraryInfoWCResp::serialize.");
  return 0;
}
