// The three views of one tape library as the console draws it: the
// resource view (its drives, each with its medium, jobs, clients,
// reservation and storage policy), the export view (the media being
// exported through its slots) and the slot view (every slot with its medium
// or drive).  Each reads one stored procedure row by row into its reply;
// a read that fails ends the rows early and is logged, the reply is still
// ended.  The export view control request, which takes export records back
// and cancels those exports, is in _control.cpp.
//
// Rights: none; the views only read.
#include <optional>
#include <string>

#include "Db/Proc/MMS2GetCompleteSlotView.h"
#include "Db/Proc/MMS2GetExportSlotView.h"
#include "Db/Proc/MMS2GetResourceView.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestRecord.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mmdb/MMS2BaseError.h"

// Answers three read-only console requests about one library and registers a fourth, the export
// control request, which changes data. Each handler runs its lookup inside answerLookup; the
// lookup narrows the library id to 32 bits, runs a stored procedure and adds reply elements from a
// callback called for each row. The resource view folds several rows into one drive and sends a
// separate element per field, while the other two send each row as one fixed binary record. The
// lookups return true on every path, so a failed read shows in the debug log and not in their
// result.
MM_HOST_CALL_AREA(LibraryResourceViews) {
  MM_HOST_CALL(table, onMsgGetResourceViewForLibrary, Reads);
  MM_HOST_CALL(table, onMsgGetExportViewForLibrary, Reads);
  MM_HOST_CALL(table, onMsgGetSlotViewForLibrary, Reads);
  MM_HOST_CALL(table, onMsgExportViewControl, Writes);
}

namespace el = mm::request::elements;

namespace {

const char kResourceTag[] = "EvMediaMgr::lookupResourceViewForLibrary";
const char kExportTag[] = "EvMediaMgr::lookupExportViewForLibrary";
const char kSlotTag[] = "EvMediaMgr::lookupSlotViewForLibrary";

constexpr unsigned long kResourceReply = 1113;
constexpr unsigned long kExportReply = 1143;
constexpr unsigned long kSlotReply = 1144;

// Element numbers the console reads the reply by. kRowEnd closes a drive in the resource view and
// a record in the other two. kExportRecord also comes back from the console in the export control
// request, so its number must match the one used there.
enum Element : unsigned long {
  kMediaAgent = 2048,
  kRowEnd = 2052,
  kJobId = 2180,
  kStoragePolicy = 2231,
  kDrive = 2240,
  kBarcode = 2251,
  kDriveNumber = 8132,
  kExportRecord = 8196,
  kSlotRecord = 8197,
  kReserveBitMask = 8199,
  kUniqueId = 8217,
  kMediaAttribute = 8274,
  kDriveStatus = 8364,
  kMountStatus = 8490,
  kReleasePending = 8568,
  kLogicalRelease = 8569,
  kOperationPhase = 8570,
};

constexpr unsigned long kMsgDriveReady = 0x4000000b;
constexpr unsigned long kMsgDriveOffline = 0x4000000c;
constexpr unsigned long kMsgNoExportError = 0x23000483;

// A reservation of this kind with a release time set is waiting for its
// release (element 8568).
constexpr int kReservedForRelease = 2;
const char kNotAvailable[] = "N/A";

// The medium's attribute bits for the resource view: 0 for no medium, and
// 0 (logged) when they cannot be read.
int mediaAttribute(int mediaId) {
  if (mediaId == 0) return 0;
  KVMMmedInfo medium(mediaId, 1);
  const int attribute = medium.getAttribute();
  // -1 marks a failed read, so it must not reach the reply as attribute bits; the error is fetched
  // from the same object that failed.
  if (attribute != -1) return attribute;
  int code = 0;
  char text[1025] = {};
  medium.GetLastError(code, text, sizeof text);
  EvDebug().Error(kResourceTag, "Failed to read the attributes of media [%d]: %s", mediaId, text);
  return 0;
}

}  // namespace

bool EvMediaMgr::onMsgGetResourceViewForLibrary(MessageInfo* info) {
  const unsigned long locale = identity().locale;
  return mm::request::answerLookup(*this, info, kResourceTag, kResourceReply, {2}, [&] {
    return lookupResourceViewForLibrary(info->parameterWord(2), info->parameterWord(1), locale);
  });
}

bool EvMediaMgr::onMsgGetExportViewForLibrary(MessageInfo* info) {
  const unsigned long locale = identity().locale;
  return mm::request::answerLookup(*this, info, kExportTag, kExportReply, {2}, [&] {
    // The summary page goes into the reply ahead of the rows. This view has no selector, so the
    // last argument is 0.
    GetMMSummaryPage(info, kExportReply, info->parameterWord(2), 0);
    return lookupExportViewForLibrary(info->parameterWord(2), info->parameterWord(1), locale);
  });
}

// The lookup takes parameter word 1 first and the library id (word 2) second, the reverse of the
// other two lookups. All are unsigned long, so the compiler would not notice a swap.
bool EvMediaMgr::onMsgGetSlotViewForLibrary(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, kSlotTag, kSlotReply, {2}, [&] {
    GetMMSummaryPage(info, kSlotReply, info->parameterWord(2), info->parameterWord(3));
    return lookupSlotViewForLibrary(info->parameterWord(1), info->parameterWord(2), info->parameterWord(3));
  });
}

// An id that does not convert to 32 bits gives a reply with no drive and, unlike the other two
// views, no lone row end.
bool EvMediaMgr::lookupResourceViewForLibrary(unsigned long libraryIdValue, unsigned long, unsigned long locale) {
  const std::optional<int> libraryId = mm::request::unsignedToId32(libraryIdValue);
  if (!libraryId) return true;
  MMS2GetResourceView view(nullptr);
  view.setIsolationType(4);
  view.setValues(*libraryId);
  // Both status texts are looked up once here, not again for each drive.
  const std::string ready = mm::request::locText(kMsgDriveReady, locale);
  const std::string offline = mm::request::locText(kMsgDriveOffline, locale);
  // The rows of one drive come together: its first row adds the drive, each
  // further row its job, and its client when that differs from the first
  // row's.
  int currentDrive = 0;
  int currentClient = 0;
  // Worked example, as drive/job/client: 5/10/3, 5/11/3, 5/12/4, 6/0/0. Drive 5 opens with job 10
  // and client 3, then gets job 11, then job 12 with client 4. The last row closes drive 5 and
  // opens drive 6, which is closed after the loop. This depends on the procedure keeping a drive's
  // rows adjacent: a drive that came back later would be opened a second time.
  const int read = mm::request::eachRow(view, [&](const MMS2GetResourceView_t& row) {
    if (row.o_driveId == currentDrive) {
      el::addInt64(*this, kJobId, row.o_JobId);
      // The comparison stays with the client of the drive's first row; currentClient is not moved
      // on here. Clients 3, 4, 4 therefore add client 4 twice.
      if (row.o_clientId != 0 && row.o_clientId != currentClient)
        el::addIdText(*this, kMediaAgent, row.o_clientId, row.o_netHostName);
      return;
    }
    // A drive can only be closed once the next one appears, because further job rows may follow
    // it. Drive id 0 means none is open yet.
    if (currentDrive != 0) el::addInt(*this, kRowEnd, 1);
    currentDrive = row.o_driveId;
    const bool hasMedium = row.o_mediaId != 0;
    el::addInt(*this, kDriveNumber, row.o_DriveNumber);
    el::addIdText(*this, kDrive, row.o_driveId, row.o_driveName);
    // An empty drive still sends barcode and unique id, as empty texts, so every drive carries the
    // same elements.
    el::addText(*this, kBarcode, hasMedium ? row.o_MediaBarCode : "");
    el::addText(*this, kUniqueId, hasMedium ? row.o_UniqueId : "");
    el::addInt(*this, kMediaAttribute, mediaAttribute(row.o_mediaId));
    el::addText(*this, kDriveStatus, row.o_driveStatus != 0 ? ready : offline);
    // The first row sends the client even when its id is 0, with the placeholder as its name;
    // further rows leave such a client out.
    el::addIdText(*this, kMediaAgent, row.o_clientId, row.o_clientId != 0 ? row.o_netHostName : kNotAvailable);
    currentClient = row.o_clientId;
    el::addInt64(*this, kJobId, row.o_JobId);
    el::addInt(*this, kMountStatus, row.o_DriveMountStatus);
    el::addInt(*this, kReserveBitMask, row.o_ReserveBitMask);
    // The mask is compared as a whole value: 2 with a release time set gives 1, while 3 with the
    // same time gives 0.
    el::addInt(*this, kReleasePending,
               row.o_ReserveBitMask == kReservedForRelease && row.o_ReleaseTime > 0 ? 1 : 0);
    el::addInt(*this, kLogicalRelease, row.o_LogicalRelease);
    std::string phase;
    KVMMDBbase::getDriveOperationPhaseString(row.o_OpPhase, phase, static_cast<int>(locale));
    el::addIdText(*this, kOperationPhase, row.o_OpPhase, phase);
    // Policy ids 0 and 1 show the placeholder as their name, but the id itself is sent unchanged.
    el::addIdText(*this, kStoragePolicy, row.o_StoragePolicyId,
                  row.o_StoragePolicyId > 1 ? row.o_StoragePolicyName : kNotAvailable);
  });
  // Closes the last drive, also after a read that failed midway; without any drive nothing is
  // added.
  if (currentDrive != 0) el::addInt(*this, kRowEnd, 1);
  // kNoData is the normal end of the rows, so any other code is a failed read.
  if (read != mm::db::kNoData)
    EvDebug().Debug(kResourceTag, "Error retrieving The resource view for the Library %lu, error = %s",
                    libraryIdValue, view.getErrorStr(read));
  return true;
}

bool EvMediaMgr::lookupExportViewForLibrary(unsigned long libraryIdValue, unsigned long, unsigned long locale) {
  const std::optional<int> libraryId = mm::request::unsignedToId32(libraryIdValue);
  // Stays false when the id does not convert, the library has no exports or the read fails before
  // its first row.
  bool sent = false;
  if (libraryId) {
    MMS2GetExportSlotView view(nullptr);
    view.setIsolationType(4);
    view.setValues(*libraryId);
    const std::string noError = mm::request::locText(kMsgNoExportError, locale);
    const MMS2BaseError errorTexts;
    const int read = mm::request::eachRow(view, [&](const MMS2GetExportSlotView_t& row) {
      // Six 32-bit numbers fill bytes 0 to 23, five texts of 256 bytes follow from 24, and the
      // error text takes 1304 to 2327. The export control request reads the element address,
      // medium and library controller back from offsets 4, 12 and 16, so moving these would make
      // it act on the wrong values.
      mm::request::FixedRecord record(kExportRecordSize);
      record.putInt32(0, row.MMRequestId);
      record.putInt32(4, row.SrcElementAddress);
      record.putInt32(8, row.MMHostId);
      record.putInt32(12, row.MediaId);
      record.putInt32(16, row.LibCtrlId);
      record.putInt32(20, row.ExportPhase);
      record.putText(24, 256, row.BarCode);
      std::string phase;
      KVMMDBbase::getMediaExportString(row.ExportPhase, phase, static_cast<int>(locale));
      record.putText(280, 256, phase);
      record.putText(536, 256, row.ExportLocationName);
      record.putText(792, 256, row.net_HostName);
      record.putText(1048, 256, row.SrcSlotName);
      // Error code 0 gets the ready localized text, so the error field is filled for exports
      // without an error too.
      if (row.ExportError != 0) {
        char text[1024] = {};
        errorTexts.getErrorStringForCode(row.ExportError, text, sizeof text, static_cast<int>(locale));
        record.putText(1304, 1024, text);
      } else {
        record.putText(1304, 1024, noError);
      }
      add(kExportRecord, record.data(), record.size());
      el::addInt(*this, kRowEnd, 1);
      sent = true;
    });
    if (read != mm::db::kNoData)
      EvDebug().Debug(kExportTag, "Error retrieving The export view for the Library %lu, error = %s",
                      libraryIdValue, view.getErrorStr(read));
  }
  // With no record sent, one row end stands alone in the reply.
  if (!sent) el::addInt(*this, kRowEnd, 1);
  return true;
}

bool EvMediaMgr::lookupSlotViewForLibrary(unsigned long, unsigned long libraryIdValue, unsigned long selector) {
  const std::optional<int> libraryId = mm::request::unsignedToId32(libraryIdValue);
  bool sent = false;
  if (libraryId) {
    MMS2GetCompleteSlotView view(nullptr);
    view.setIsolationType(4);
    // The selector is the procedure's to read, passed as the 32-bit value
    // the request carries.
    view.setValues(*libraryId, static_cast<int>(selector));
    const int read = mm::request::eachRow(view, [&](const MMS2GetCompleteSlotView_t& row) {
      // The same layout idea as the export record: six numbers up to byte 23, then three 256-byte
      // texts at 24, 280 and 536, ending at 792. Medium and drive fields are both written for
      // every slot, whichever it holds.
      mm::request::FixedRecord record(kSlotRecordSize);
      record.putInt32(0, row.o_slotId);
      record.putInt32(4, row.o_mediaId);
      record.putInt32(8, row.o_ElementAddress);
      record.putInt32(12, row.o_isOccupied);
      record.putInt32(16, row.o_slotType);
      record.putInt32(20, row.o_driveId);
      record.putText(24, 256, row.o_slotName);
      record.putText(280, 256, row.o_BarCode);
      record.putText(536, 256, row.o_driveName);
      add(kSlotRecord, record.data(), record.size());
      el::addInt(*this, kRowEnd, 1);
      sent = true;
    });
    if (read != mm::db::kNoData)
      EvDebug().Debug(kSlotTag, "Error retrieving the slot view for the Library %lu, error = %s", libraryIdValue,
                      view.getErrorStr(read));
  }
  if (!sent) el::addInt(*this, kRowEnd, 1);
  return true;
}
