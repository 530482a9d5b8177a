// The mount paths of a disk library, one EVGui::MountPathInfoWC each, as the
// library information and the storage pool details list them: the
// procedure's row, the mount path's own row for its writer limit, the
// state text and the data server type.  A mount path whose own row cannot
// be read is left out; the caller decides what a failed listing means.
#include <string>

#include "Db/Proc/MMGetMountPathListWC.h"
#include "Db/Tbl/MMMountPath.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "platform/msg/MessageClasses.h"

namespace mm::libraryviews {

namespace {

constexpr unsigned long kMsgNoWriters = 0x200001D7;
constexpr unsigned long kMsgDeviceOrControllersOffline = 0x40000347;

std::string stateText(const MMGetMountPathListWC_t& m, const MMMountPath_t& own, unsigned long locale) {
  if (m.o_isOnline != 0) {
    std::string text = viewText(kMsgOnline, locale);
    if (own.MaxConcurrentWriters < 1) text += " (" + viewText(kMsgNoWriters, locale) + ")";
    return text;
  }
  std::string reason;
  if (m.o_isDeviceOrControllersOffline != 0) {
    reason = viewText(kMsgDeviceOrControllersOffline, locale);
  } else {
    EvMediaMgr::GetOfflineReason(0, m.o_MountPathOfflineReason, 0, static_cast<int>(locale), reason);
  }
  return viewText(kMsgOffline, locale) + " (" + reason + ")";
}

}  // namespace

int listMountPaths(EvDebug& log, const MountPathListing& listing, MessageList& paths) {
  MMDebug debug;
  MMMountPathDB mountPathDb(debug);
  MMGetMountPathListWC mountPaths(nullptr);
  mountPaths.setValues(listing.libraryId);
  const int end = mm::request::eachRow(mountPaths, [&](const MMGetMountPathListWC_t& m) {
    MMMountPath_t own{};
    if (mountPathDb.getInfo(m.o_mountPathId, own, nullptr) != mm::db::kOk) {
      log.debug("Error retrieving MountPath Info for MountPathId %d. Skipping this", m.o_mountPathId);
      return true;
    }
    EVGui::MountPathInfoWC path;
    path.setInt(1, m.o_mountPathId);
    path.setText(2, m.o_mountPathName);
    EVGui::IdName device;
    device.setText(2, m.o_deviceName);
    device.setInt(1, m.o_deviceId);
    path.setObject(3, device);
    path.setInt(18, m.o_mountPathType);
    path.setText(4, stateText(m, own, listing.stateLocale));
    path.setText(5, m.o_jobIdList != nullptr ? m.o_jobIdList : "");
    path.setText(6, m.o_maNameList != nullptr ? m.o_maNameList : "");
    int dataServerType = 0;
    EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(m.o_mountPathId, dataServerType);
    path.setInt(7, dataServerType);
    EVGui::LibraryIdName owner;
    owner.setInt(1, listing.libraryId);
    owner.setText(2, listing.libraryName);
    path.setObject(8, owner);
    path.setInt(12, m.o_MPUsedForLogCaching != 0 ? 1 : 0);
    if (listing.complete && !listing.complete(m, path)) return false;
    paths.append(path);
    return true;
  });
  if (end != mm::db::kOk && end != mm::db::kNoData)
    log.error("Error fetching Mount Path list for library [%d]. Error [%s]", listing.libraryId,
              mountPaths.getErrorStr(end));
  return end;
}

}  // namespace mm::libraryviews
