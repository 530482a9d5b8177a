// The library list in XML (0x0d27012f): the libraries of the selected types
// that the user may see, one EVGui::LibraryInfoWC each, with the mount paths
// and RP store settings of RP store libraries; or, in the hybrid cloud mode,
// the disk libraries a library may use, as the procedure writes them.  The
// answer is built whole and serialized once, so a failure half-way sends the
// generic response alone.  Also the two helpers the other XML library views
// share: the off-peak window of an RP store and the data server type of a
// mount path.  Nothing here writes a row.
#include <optional>
#include <string>
#include <strings.h>
#include <utility>

#include "Db/Proc/MMGetDiskLibListForHybridCloud.h"
#include "Db/Proc/MMGetMountPathListWC.h"
#include "Db/Proc/MMS2GetDevicePathsForMountPath.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/SprocWrapper.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "gui_server/utilities/utilitiesDevicePath.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/net/FXErrorUtil.h"
#include "platform/security/EvVisibilityCheck.h"

using namespace mm::libraryviews;

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetLibraryListXML";
const char kDataServerTag[] = "EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath";
const char kHybridTag[] = "MMGetDiskLibListForHybridCloud";

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgInvalidLibraryType = 0x230001E2;
constexpr unsigned long kMsgDatabaseRead = 0x230001E3;
constexpr unsigned long kMsgDeconfigured = 0x4000035A;
constexpr unsigned long kMsgUnderMaintenance = 0x4000033E;

// The RP store property that holds the off-peak pruning window, and the
// error numbers of ReadRpStoreOffPeakScheduleInfo.
const char kOffPeakSchedule[] = "OffPeak Schedule";
constexpr int kErrPropertyRead = 5;
constexpr int kErrNotAWindow = 71;

// The library types a library type text selects (bit t for type t).
std::optional<int> typeMask(const std::string& libraryType) {
  struct Selection {
    const char* name;
    int mask;
  };
  // Each mask has one bit per type: 0x8 is type 3, 0x12 is types 1 and 4, 0x400 is type 10. "All"
  // has bits 0 to 30 without bit 10, so it does not include RP store libraries. The names are
  // compared without regard to case, and an unknown one gives no mask, not an empty one.
  static constexpr Selection kSelections[] = {
      {"DISK", 0x8}, {"TAPE", 0x12}, {"RPSTORE", 0x400}, {"All", 0x7FFFFBFF}};
  for (const Selection& s : kSelections)
    if (strcasecmp(libraryType.c_str(), s.name) == 0) return s.mask;
  return std::nullopt;
}

// The status text message of a library row, in order of the tests.
unsigned long statusMessage(const MMS2getLibList_t& r) {
  // Type 9 wins over the other states. Maintenance comes next and needs an enabled library, so an
  // enabled one with bit 0x200 reads as under maintenance even while online; a disabled one with
  // the same bit is judged by isOnline.
  if (r.LibraryTypeId == 9) return kMsgDeconfigured;
  if (r.libraryEnabled != 0 && (r.libraryExtendedAttributes & 0x200) != 0) return kMsgUnderMaintenance;
  return r.isOnline != 0 ? kMsgOnline : kMsgOffline;
}

}  // namespace

// Returns 0 on every path, because errors travel in the answer. Each branch either fills the reply
// or records a failure through the frame, and all but a successful hybrid cloud request meet at
// the single frame.answer call at the end.
long EvMediaMgr::onMsgGetLibraryListXML(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const unsigned long locale = responder.identity().locale;
  EvVisibilityCheck visibility(responder.identity().sequence);
  EVGui::GetLibraryListWCReq request;
  EVGui::GetLibraryListWCResp reply;
  mm::request::XmlViewFrame frame(*this, responder);
  auto fail = [&](unsigned long messageId) { frame.fail(messageId); };

  if (!frame.open(request, text, "Error [%d] return from EVGui::GetLibraryListWCReq::unserialize.")) {
    // answered below
  } else if (request.getint64(8) == 1) {
    // Hybrid cloud mode: the procedure's own document is the answer.
    const VLMessageBase* library = request.findObject(4);
    // A request without a library object asks for id 0, which fits an id and so goes on to the
    // procedure.
    const int64_t requested = library != nullptr ? library->getInt(0) : 0;
    const std::optional<int> libraryId = mm::request::toId32(requested);
    if (!libraryId) {
      log.error("Library id [%lld] of the request does not fit an id", static_cast<long long>(requested));
      frame.fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
    } else {
      SprocWrapper<MMGetDiskLibListForHybridCloud, MMGetDiskLibListForHybridCloud_t> hybrid(kHybridTag, nullptr);
      hybrid.getCursor()->setValues(*libraryId);
      std::string answer;
      const int result = hybrid.getXMLFromCursor(answer, nullptr, false, true);
      if (result != 0) {
        EvDebug().Error("onMsgGetLibraryListXML",
                        "MMGetDiskLibListForHybridCloud sp call failed with error code [%d], error string [%s]",
                        result, hybrid.getErrorString().c_str());
        fail(kMsgDatabaseRead);
      } else if (answer.empty()) {
        // An empty document counts as a database failure although the call succeeded, so the
        // client gets an error and not a blank answer.
        EvDebug().Error("onMsgGetLibraryListXML", "MMGetDiskLibListForHybridCloud gave no list for library [%d]",
                        *libraryId);
        fail(kMsgDatabaseRead);
      } else {
        // Returns before frame.answer, which would otherwise write the answer from the reply,
        // empty in this mode.
        text = answer;
        return 0;
      }
    }
  } else if (const std::optional<int> selected = typeMask(request.getText(2)); !selected) {
    log.error("Error fetching library list. Invalid libraryType specified [%s]. ", request.getText(2).c_str());
    fail(kMsgInvalidLibraryType);
  } else {
    int mask = *selected;
    // This flag adds RP store libraries to whatever was selected: "DISK" goes from 0x8 to 0x408,
    // and "All" then covers type 10 too.
    if (request.isSet(3) && request.getInt(3) != 0) mask |= 0x400;
    MessageList* records = reply.list(1);
    MMS2getLibList libraries(nullptr);
    libraries.setValues(responder.identity().user, mask);
    const int read = mm::request::eachRow(libraries, [&](const MMS2getLibList_t& r) {
      EVGui::LibraryInfoWC record;
      KvEntities::LibraryEntity entity;
      entity.setInt(0, r.LibraryId);
      entity.setText(1, r.AliasName);
      record.setObject(12, entity);
      record.setInt(3, r.LibraryTypeId);
      record.setText(4, viewText(statusMessage(r), locale));
      record.setText(5, r.description != nullptr ? r.description : "");
      record.setInt(13, r.libraryVendorId);
      record.setInt(15, r.poolType);
      record.setInt(19, r.isLibraryUsedForLogCaching != 0 ? 1 : 0);
      // For a cloud library the vendor and model columns are both replaced by the word "Cloud";
      // the vendor id in field 13 stays as read.
      const bool cloud = KVMMDBLibInfo::isLibraryCloud(r.LibraryTypeId, r.libraryVendorId, r.privateData);
      record.setText(6, cloud ? "Cloud" : r.libraryVendor);
      record.setText(7, cloud ? "Cloud" : r.libraryModel);
      // Type 10 alone gets mount paths, so field 10 is left untouched in the other records. Each
      // such library costs a further query inside the outer row loop.
      if (r.LibraryTypeId == 10) {
        // The end of the rows and a failed read alike end the mount paths.
        MMGetMountPathListWC mountPaths(nullptr);
        mountPaths.setValues(r.LibraryId);
        MessageList* paths = record.list(10);
        int row = 0;
        while (getNextRow(&mountPaths, &row, -1, 0) == mm::db::kOk) {
          const MMGetMountPathListWC_t& m = *mountPaths.getDataPtr();
          EVGui::MountPathInfoWC path;
          path.setInt(1, m.o_mountPathId);
          path.setText(2, m.o_mountPathName);
          path.setInt(18, m.o_mountPathType);
          EVGui::IdName device;
          device.setInt(1, m.o_deviceId);
          device.setText(2, m.o_deviceName);
          path.setObject(3, device);
          path.setText(5, m.o_jobIdList != nullptr ? m.o_jobIdList : "");
          path.setText(6, m.o_maNameList != nullptr ? m.o_maNameList : "");
          EVGui::LibraryIdName owner;
          owner.setInt(1, r.LibraryId);
          owner.setText(2, r.AliasName);
          path.setObject(8, owner);
          EVGui::RPStoreLibraryInfo store;
          store.setInt(1, m.o_rpStoreId);
          store.setInt(6, m.o_minspacePerRPStoreGB);
          store.setInt(7, m.o_maxspacePerRPStoreGB);
          // Success does not mean that a window was found: without one, the store record simply
          // lacks field 10 and is still attached to the path.
          const CZuError window = ReadRpStoreOffPeakScheduleInfo(store, m.o_rpStoreId);
          if (window.IsError()) {
            log.error("ReadRpStoreOffPeakScheduleInfo() returned an error: Details: %s", window.AsString().c_str());
            // A stored window that cannot be parsed is answered with a different message than a
            // failed property read; the error number in the CZuError tells them apart.
            fail(FXErrorUtil::IsInt(window, kErrNotAWindow) ? kMsgRequestNotRead : kMsgDatabaseRead);
            // Stops the outer loop as well. The path and the library record are not yet appended
            // at this point, and both are discarded.
            return false;
          }
          path.setObject(11, store);
          paths->append(std::move(path));
        }
      }
      // Appended last, since the record is moved from and must be complete, mount paths included.
      records->append(std::move(record));
      return true;
    });
    // Here a failed read fails the whole request, unlike the binary list, which keeps the rows it
    // has. kOk passes as well as kNoData, the normal end of the rows.
    if (read != mm::db::kOk && read != mm::db::kNoData) {
      log.error("Error fetching library list. Error [%s]", libraries.getErrorStr(read));
      fail(kMsgDatabaseRead);
    }
  }

  frame.answer(reply, text, "Error [%d] return from EVGui::GetLibraryListWCResp::serialize.");
  return 0;
}

// Sets field 10 of the record to the stored window. Three cases succeed and leave the record as it
// was: store id 0, a property that does not exist, and an empty property. Callers that need to
// know whether there is a window must look at the record, not at the result.
CZuError EvMediaMgr::ReadRpStoreOffPeakScheduleInfo(EVGui::RPStoreLibraryInfo& record, int rpStoreId) {
  if (rpStoreId == 0) return CZuError::Success();
  MMDebug debug;
  MMMiscDB misc(debug);
  std::string stored;
  if (misc.getRPStoreProp(rpStoreId, kOffPeakSchedule, stored, nullptr) != mm::db::kOk) {
    // A missing property and a failed read both end up here; the database error separates them,
    // and just the second is returned as an error.
    if (misc.getDBError() == mm::db::kNoData) return CZuError::Success();
    return FXErrorUtil::ErrorErrNo(FXCodeLocation(__FILE__, __func__, __LINE__), kErrPropertyRead,
                                   "Error fetching RP store property [%s]. Error [%d], DB error code [%d]",
                                   kOffPeakSchedule, misc.getErrorCode(), misc.getDBError());
  }
  if (stored.empty()) return CZuError::Success();
  EVGui::IntervalWindow window;
  // Parsed into a local window first, so that a text that cannot be read leaves the record
  // unchanged. The error carries the stored XML to make the bad property easy to find.
  if (const int code = window.unserialize(stored); code != 0) {
    return FXErrorUtil::ErrorErrNo(
        FXCodeLocation(__FILE__, __func__, __LINE__), kErrNotAWindow,
        "Unable to unserialize off peak pruning Window information from RP store id [%d], Code [%u], XML [%s]",
        rpStoreId, static_cast<unsigned>(code), stored.c_str());
  }
  record.setObject(10, window);
  return CZuError::Success();
}

// True means the question was answered, not that a data server exists: a mount path without one
// gives true with dataServerType 0. False comes just when the read failed before a data server
// path was found, and the type is 0 then too.
bool EvMediaMgr::CheckAndGetDataServerTypeConfiguredOnMountPath(int mountPathId, int& dataServerType) {
  dataServerType = 0;
  MMS2GetDevicePathsForMountPath paths(nullptr);
  paths.setIsolationType(4);
  paths.setValues(mountPathId);
  int found = 0;
  const int read = mm::request::eachRow(paths, [&](const MMS2GetDevicePathsForMountPath_t& p) {
    // Returning true moves on to the next device path; the first one with data server access ends
    // the loop, so later ones have no say.
    if (!isDataServer(static_cast<unsigned int>(p.readWriteAccess))) return true;
    found = p.readWriteAccess;
    return false;
  });
  // Tested before the read result, because a loop stopped at a match has not run to kNoData and
  // would otherwise be taken for a failed read.
  if (found != 0) {
    dataServerType = found;
    return true;
  }
  if (read == mm::db::kNoData) return true;
  EvDebug().Error(kDataServerTag, "Error fetching device list for mount path [%d]. Error [%s]", mountPathId,
                  paths.getErrorStr(read));
  return false;
}
