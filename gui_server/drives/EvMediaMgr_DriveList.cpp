// The drive list area: the drives of a drive pool (one reply row per drive,
// optionally with each drive's property block and its medium), the property
// block of one drive, and a drive's throughput; all three called by the host
// by name and answered with their reply types, never with an operation
// reply.  A failed read reduces what a reply holds and is logged; the reply
// is always begun and ended.  Nothing here writes a row.
//
// A row of the drive list procedure is one drive and one job: the rows of a
// drive with several jobs follow each other and add only the job's element
// (2180).  Texts are in the request's locale; element forms are those of
// RequestReplyElements.h.
#include <string>

#include "Db/Cursor/MMS2GetDriveInfo.h"
#include "Db/Cursor/MMS2GetDriveRecFormats.h"
#include "Db/Proc/MMS2GetDriveControlProperties.h"
#include "Db/Proc/MMS2GetDriveListV2.h"
#include "Db/Proc/MMS2GetDriveThroughPut.h"
#include "Db/Tbl/MMDriveType.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMmedInfo.h"

// Answers three host requests about drives by reading the database and adding numbered elements to
// the reply, which is the EvMediaMgr object itself. Each onMsg handler gives answerLookup a reply
// id and a lambda; the lambda takes the parameter words out of the message and calls the matching
// lookup method. lookupDrives goes through the rows and, whenever a drive is finished, may call
// lookupDriveProperties and lookupMedia for it, so the same property block is sent alone or nested
// in a list. Elements go out in the order of the calls, and that order is what ties a value to its
// drive. Ids are range-checked before they are narrowed to int.
MM_HOST_CALL_AREA(DriveList) {
  MM_HOST_CALL(table, onMsgGetDrives, Reads);
  MM_HOST_CALL(table, onMsgGetDriveProperties, Reads);
  MM_HOST_CALL(table, onMsgGetDriveThtoughPut, Reads);
}

namespace el = mm::request::elements;

namespace {

const char kDrivesTag[] = "EvMediaMgr::lookupDrives";
const char kPropertiesTag[] = "EvMediaMgr::lookupDriveProperties";
const char kThroughputTag[] = "EvMediaMgr::lookupDriveThtoughPut";

// The drive list and the property block share this reply id; the throughput request has its own.
constexpr unsigned long kDriveReply = 1046;
constexpr unsigned long kThroughputReply = 1128;

// Unscoped on purpose of use: the values convert to unsigned long when handed to the el::
// functions. The numbers are what the reader of the reply goes by, so they must not change. The
// drive pool area has its own enum with some of the same names, and not all agree:
// kRecordingFormat is 2285 here and 8063 there.
enum Element : unsigned long {
  kMediaAgent = 2048,
  kRowEnd = 2052,
  kJob = 2180,
  kStoragePolicy = 2231,
  kDrive = 2240,
  kMedium = 2250,
  kEnabled = 2280,
  kVendor = 2281,
  kSerialNumber = 2282,
  kModel = 2283,
  kAddress = 2284,
  kRecordingFormat = 2285,
  kCounterLabel = 2286,
  kCounterThreshold = 2287,
  kCounterCount = 2288,
  kControllerSoftState = 8022,
  kBroken = 8047,
  kDriveNumberText = 8048,
  kDrivePool = 8061,
  kReserved = 8128,
  kDriveNumber = 8132,
  kControllerEnabled = 8133,
  kControllerNdmp = 8134,
  kSlotAddress = 8150,
  kElementAddress = 8151,
  kDescription = 8157,
  kMountsLifeTime = 8174,
  kMinutesLifeTime = 8175,
  kMinutesSinceClean = 8176,
  kReserveBitMask = 8199,
  kCleaningRequired = 8200,
  kLastCleanTime = 8201,
  kFirmware = 8202,
  kDriveType = 8203,
  kOfflineText = 8205,
  kDisplayAttributes = 8274,
  kHostName = 8276,
  kSoftState = 8291,
  kDriveFlags = 8294,
  kControllerOffline = 8341,
  kStatus = 8364,
  kController = 8365,
  kControllerHost = 8369,
  kControllerActive = 8370,
  kControllerScsi = 8372,
  kControllerPath = 8373,
  kThroughput = 8488,
  kMountStatus = 8490,
  kRatedThroughput = 8492,
  kReleasePending = 8568,
  kLogicalRelease = 8569,
  kOperationPhase = 8570,
  kScsi2 = 9141,
  kSoftErrorsLifeTime = 9164,
  kSoftErrorsSinceClean = 9165,
  kHardErrorsLifeTime = 9166,
  kHardErrorsSinceClean = 9167,
  kControllerAccessible = 9177,
  kAccessible = 9181,
  kDriveAttributes = 9208,
  kOfflineReason = 9584,
  kOccupied = 9597,
  kLibraryServer = 9603,
};

constexpr unsigned long kMsgEnabled = 0x2300033C;
constexpr unsigned long kMsgDisabled = 0x2300033D;
constexpr unsigned long kMsgNotBroken = 0x2300033B;
constexpr unsigned long kMsgBroken = 0x2300033A;
constexpr unsigned long kMsgSoftOn = 0x23000338;
constexpr unsigned long kMsgSoftOff = 0x23000339;
constexpr unsigned long kMsgReady = 0x4000000B;
constexpr unsigned long kMsgOffline = 0x4000000C;
constexpr unsigned long kMsgNeedsCleaning = 0x4000009F;
constexpr unsigned long kMsgMultiple = 0x230003C3;
constexpr unsigned long kMsgControllerOffline = 0x42000008;
// Compared with the SCSI id column of a drive, so it must stay as it is in every locale; what is
// sent instead is the text of kMsgMultiple.
constexpr char kMultiple[] = "Multiple";

// The state texts of 2280, 8047 and 8291 are held in 4,100 bytes, the
// others in 1,024, as the consoles read them.
constexpr unsigned long kStateTextSize = 4100;
constexpr unsigned long kTextSize = 1024;

// Looks the text up in the given locale and cuts it to SIZE. SIZE must not exceed kStateTextSize,
// the size of the local buffer; a larger value would let the copy run past its end.
std::string text(unsigned long id, unsigned long locale, unsigned long size = kTextSize) {
  char buffer[kStateTextSize];
  mm::log::copyTextCut(mm::request::locText(id, locale), buffer, size);
  return buffer;
}

// The drive flags: 0x4 cleaning required, 0x1 can be cleaned, 0x2 known to
// an external manager (a GUID).
int driveFlags(int cleaningRequired, int canBeCleaned, const char* externalGuid) {
  // A drive that needs cleaning, can be cleaned and has no GUID gives 0x4 | 0x1 = 5; with a GUID
  // it gives 7. Zero and negative numbers leave their bit clear. The first character is read at
  // once, so externalGuid must point to a string, if only an empty one.
  return (cleaningRequired > 0 ? 0x4 : 0) | (canBeCleaned > 0 ? 0x1 : 0) | (externalGuid[0] != '\0' ? 0x2 : 0);
}

// The drive's status text (8364) and what follows it.  Ready needs the soft
// state above 0 in the list but exactly 1 in the property block; the list
// follows ready with the accessibility pair, the block with nothing; the
// other states with the offline reason pair.
struct DriveState {
  int enabled;
  int broken;
  int softState;
  // 0 is needed for ready and exactly 1 for the cleaning text; another value, such as 2, ends as
  // offline.
  int cleaningRequired;
  int offlineReason;
  int accessible;  // the list's only
};

// Tries ready first, then needs cleaning, and takes what is left as offline, so one status text
// goes out on each path. Example: enabled 1, broken 0, cleaningRequired 0 and softState 2 is ready
// in the list, but offline in the property block, where 2 is not 1.
void addDriveStatus(EvReturnData& reply, const DriveState& d, bool inList, unsigned long locale) {
  const bool soft = inList ? d.softState > 0 : d.softState == 1;
  if (d.broken == 0 && d.cleaningRequired == 0 && d.enabled > 0 && soft) {
    el::addText(reply, kStatus, text(kMsgReady, locale));
    if (inList) {
      // 0 and 1 have their own texts and any other value, negative ones included, gets the third.
      // The number itself is sent beside the text.
      const unsigned long accessText = d.accessible == 0 ? 0x4000017F : d.accessible == 1 ? 0x40000180 : 0x40000181;
      el::addIdText(reply, kAccessible, d.accessible, text(accessText, locale));
    }
    return;
  }
  // The soft state is tested against above 0 here for both callers; the stricter test for the
  // block applies to ready alone.
  const bool needsCleaning = d.cleaningRequired == 1 && d.broken == 0 && d.softState > 0 && d.enabled > 0;
  el::addText(reply, kStatus, text(needsCleaning ? kMsgNeedsCleaning : kMsgOffline, locale));
  std::string reason;
  // Filled by the call below because it asks for it; only the reason text is used afterwards.
  int messageId = 0;
  KVMMDBbase::getDriveOfflineString(d.offlineReason, reason, messageId, static_cast<int>(locale));
  // An empty reason stays empty instead of becoming "[]". The same text goes out twice, alone and
  // next to the reason's number, and does so after the cleaning status as well as after offline.
  const std::string bracketed = reason.empty() ? "" : "[" + reason + "]";
  el::addText(reply, kOfflineText, bracketed);
  el::addIdText(reply, kOfflineReason, d.offlineReason, bracketed);
}

// 8488 {write rate; read rate}, each the data over its duration (0 when the
// duration is 0), from the drive's one throughput row; {0; 0} without a row;
// nothing, logged under TAG, when the read fails.
void addThroughput(EvReturnData& reply, int driveId, int second, const char* tag) {
  MMS2GetDriveThroughPut throughput(nullptr);
  throughput.setIsolationType(4);
  throughput.setValues(driveId, second);
  const int read = getOneRow(&throughput, false, -1, 0);
  // A drive without a throughput row is an ordinary case, so it is answered with zeros and not
  // logged. It must be told apart before the error test below, which would otherwise catch it.
  if (read == mm::db::kNoData) {
    el::addInts(reply, kThroughput, {0, 0});
    return;
  }
  if (read != mm::db::kOk) {
    EvDebug().Error(tag, "Error retrieving the throughput of drive %d, error = %s", driveId,
                    throughput.getErrorStr(read));
    return;
  }
  const MMS2GetDriveThroughPut_t& t = *throughput.getDataPtr();
  // The test keeps a zero duration from being a divisor, for each direction by itself: a drive
  // that was only written still gets its write rate. Fractions are dropped, so 7 over 2 gives 3.
  const int writeRate = t.o_WrittenDuration != 0 ? static_cast<int>(t.o_DataWritten / t.o_WrittenDuration) : 0;
  const int readRate = t.o_ReadDuration != 0 ? static_cast<int>(t.o_DataRead / t.o_ReadDuration) : 0;
  el::addInts(reply, kThroughput, {writeRate, readRate});
}

// One counter as label, threshold and count texts.
void addCounter(EvReturnData& reply, unsigned long label, int threshold, int count, unsigned long locale) {
  // The counters share these three element ids, so the label has to come first and its two numbers
  // directly after it.
  el::addText(reply, kCounterLabel, text(label, locale));
  el::addText(reply, kCounterThreshold, std::to_string(threshold));
  el::addText(reply, kCounterCount, std::to_string(count));
}

}  // namespace

// Word 4 is the drive pool id; word 5 goes to the list procedure as its second value.
bool EvMediaMgr::onMsgGetDrives(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetDrives", kDriveReply, {4}, [&] {
    // The summary page is asked for only when a pool is given; the lookup itself runs for pool 0
    // too.
    if (info->parameterWord(4) != 0) GetMMSummaryPage(info, kDriveReply, info->parameterWord(4), 0);
    return lookupDrives(info, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3),
                        info->parameterWord(4), info->parameterWord(5));
  });
}

// Word 5 is the drive pool and word 6 the drive. The sequence number goes along because the lookup
// gets its locale from it, not from the message.
bool EvMediaMgr::onMsgGetDriveProperties(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetDriveProperties", kDriveReply, {5, 6}, [&] {
    GetMMSummaryPage(info, kDriveReply, info->parameterWord(5), 0);
    return lookupDriveProperties(info->header.sequenceNumber, info->parameterWord(1), info->parameterWord(2),
                                 info->parameterWord(3), info->parameterWord(4), info->parameterWord(5),
                                 info->parameterWord(6));
  });
}

// Word 2 is the drive id and word 3 the second value of the throughput read; the lookup ignores
// word 1.
bool EvMediaMgr::onMsgGetDriveThtoughPut(MessageInfo* info) {
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetDriveThtoughPut", kThroughputReply, {2}, [&] {
    return lookupDriveThtoughPut(info->parameterWord(1), info->parameterWord(2), info->parameterWord(3));
  });
}

// Watches for a change of drive id: a new id closes the drive before it, and the last drive is
// closed after the loop, as no row follows to do it. Without properties, the rows (drive 7, job
// 11), (7, 12), (9, 0) give drive 7 with jobs 11 and 12, a row end, drive 9 with job 0, and a row
// end. This relies on the rows of a drive being adjacent; a drive that came back later would be
// sent as a second one.
bool EvMediaMgr::lookupDrives(MessageInfo* info, unsigned long a, unsigned long b, unsigned long c,
                              unsigned long drivePoolId, unsigned long input2) {
  EvDebug log(kDrivesTag);
  const unsigned long locale = identity().locale;
  const long long sequence = info->header.sequenceNumber;
  const bool properties = info->includeProperties;
  // Must come before the cast below, which would cut a wider number down to the id of some other
  // pool. The reply still gets its row end.
  if (!mm::request::unsignedToId32(drivePoolId)) {
    log.error("Drive pool id [%lu] does not fit an id", drivePoolId);
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const int pool = static_cast<int>(drivePoolId);

  // Closes the drive DRIVEID: its property block, its medium, its row end.
  auto close = [&](int driveId) {
    // The nested block ends with a row end of its own, so with properties on a drive has two: the
    // block's, then, after any media, the one below.
    if (properties) lookupDriveProperties(sequence, a, b, c, 0, drivePoolId, static_cast<unsigned long>(driveId));
    // For all drives but the last this runs from inside the row loop, while the list is still
    // being read.
    if (info->includeChildren) lookupMedia(info, 1, a, b, c, static_cast<unsigned long>(driveId));
    el::addInt(*this, kRowEnd, 1);
  };

  MMS2GetDriveListV2 drives(nullptr);
  drives.setIsolationType(4);
  drives.setValues(pool, static_cast<int>(input2));
  // -1 means that no drive is open yet, both for the first row and for the test after the loop.
  long long current = -1;
  const int read = mm::request::eachRow(drives, [&](const MMS2GetDriveListV2_t& r) {
    // A further row of the open drive brings only another job. With properties on it is dropped,
    // in line with the first row, whose job is not sent in that mode either.
    if (r.o_driveId == current) {
      if (!properties) el::addInt64(*this, kJob, r.o_jobId);
      return;
    }
    // The previous drive has to be closed before the first element of the new one, or its block,
    // media and row end would land behind the wrong drive.
    if (current != -1) close(static_cast<int>(current));
    current = r.o_driveId;
    el::addIdText(*this, kDrive, r.o_driveId, r.o_aliasName);
    el::addIdText(*this, kDriveType, r.o_driveTypeId, r.o_driveTypeStr);
    el::addInt(*this, kSlotAddress, r.o_slotElementAddress);
    el::addInt(*this, kOccupied, r.o_DriveOccupied);
    el::addIdText(*this, kLibraryServer, 0, r.o_LSCTName);
    // With properties on, the states come from the property block that close adds, so sending them
    // here would double them. Elements that only the list writes, such as the medium and the jobs,
    // are left out in that mode.
    if (properties) return;

    // The column goes out as it was read, while the property block reduces it to 0 or 1: a value
    // of 2 is sent as 2 here and as 1 there.
    el::addIdText(*this, kEnabled, r.o_enabled, text(r.o_enabled != 0 ? kMsgEnabled : kMsgDisabled, locale,
                                                     kStateTextSize));
    // Element 8047 is turned round: 1 says the drive is not broken. A column value of 0 gives 1,
    // and a value of 1 gives 0.
    const int notBroken = r.o_broken <= 0 ? 1 : 0;
    el::addIdText(*this, kBroken, notBroken, text(notBroken ? kMsgNotBroken : kMsgBroken, locale, kStateTextSize));
    el::addIdText(*this, kSoftState, r.o_softState,
                  text(r.o_softState != 0 ? kMsgSoftOn : kMsgSoftOff, locale, kStateTextSize));
    el::addIdText(*this, kControllerSoftState, r.o_dmsSoftState,
                  text(r.o_dmsSoftState != 0 ? kMsgReady : kMsgOffline, locale));
    el::addInt(*this, kDriveNumber, r.o_driveNumber);
    el::addIdText(*this, kDrivePool, r.o_dmsDrivePoolId, "");
    // The fields are all ints and are filled by position, so a swapped pair would still compile;
    // keep the order of DriveState.
    addDriveStatus(*this,
                   DriveState{r.o_enabled, r.o_broken, r.o_softState, r.o_cleaningRequired, r.o_driveOfflineReason,
                              r.o_DriveAccessible},
                   true, locale);
    el::addInt(*this, kDriveFlags, driveFlags(r.o_cleaningRequired, r.o_canBeCleaned, r.o_externalGUID));
    el::addIdText(*this, kController, r.o_dmsId, "");
    el::addInt(*this, kReserved, r.o_isDriveReserved);
    el::addInt(*this, kElementAddress, r.o_driveElementAddress);
    el::addInt(*this, kMountsLifeTime, r.o_numMountsLifeTime);
    el::addInt(*this, kMinutesLifeTime, r.o_numMinutesUsedLifeTime);
    el::addInt(*this, kMinutesSinceClean, r.o_numMinutesUsedSinceClean);
    el::addInt(*this, kSoftErrorsLifeTime, r.o_numSoftErrorsLifeTime);
    el::addInt(*this, kSoftErrorsSinceClean, r.o_numSoftErrorsSinceClean);
    el::addInt(*this, kHardErrorsLifeTime, r.o_numHardErrorsLifeTime);
    el::addInt(*this, kHardErrorsSinceClean, r.o_numHardErrorsSinceClean);
    el::addIdText(*this, kMediaAgent, r.o_dmsDPMAId, r.o_dmsDPMAName);
    // An empty drive sends id 0 with an empty text, whatever the bar code column holds.
    el::addIdText(*this, kMedium, r.o_mediaId, r.o_mediaId != 0 ? r.o_barCode : "");
    int attributes = 0;
    if (r.o_mediaId > 0) {
      KVMMmedInfo medium(r.o_mediaId, 1);
      attributes = medium.getAttribute();
      // -1 is the mark of a failed read, not an attribute value, so it is logged and 0 goes out in
      // its place.
      if (attributes == -1) {
        log.error("The attributes of medium %d cannot be read", r.o_mediaId);
        attributes = 0;
      }
    }
    el::addInt(*this, kDisplayAttributes, attributes);
    el::addInt(*this, kMountStatus, r.o_mountStatus);
    el::addInt(*this, kReserveBitMask, r.o_ReserveBitMask);
    // Both conditions are needed, and the mask must be exactly 2: a mask of 3 with a release time
    // gives 0, as does a mask of 2 with time 0.
    el::addInt(*this, kReleasePending, r.o_ReserveBitMask == 2 && r.o_ReleaseTime > 0 ? 1 : 0);
    el::addInt(*this, kLogicalRelease, r.o_LogicalRelease);
    std::string phase;
    KVMMDBbase::getDriveOperationPhaseString(r.o_OpPhase, phase, static_cast<int>(locale));
    el::addIdText(*this, kOperationPhase, r.o_OpPhase, phase);
    el::addInt(*this, kScsi2, r.o_usesScsi2reservation);
    // The job of the drive's first row; the jobs of its later rows follow after the remaining
    // elements of this one.
    el::addInt64(*this, kJob, r.o_jobId);
    // Policy ids 0 and 1 are shown as "N/A", though the id is still sent as it is; names start
    // with id 2.
    el::addIdText(*this, kStoragePolicy, r.o_StoragePolicyId, r.o_StoragePolicyId > 1 ? r.o_StoragePolicyName : "N/A");
    el::addInt(*this, kDriveAttributes, r.o_driveAttributes);
  });
  // The last drive is still open here. When there was no row at all, a single row end goes out, so
  // the reply is not left without one.
  if (current != -1) {
    close(static_cast<int>(current));
  } else {
    el::addInt(*this, kRowEnd, 1);
  }
  // kNoData is how eachRow reports that it came to the end, so any other code is a failure. Drives
  // written before it stay in the reply.
  if (read != mm::db::kNoData)
    log.error("Error retrieving list of drives for drivepool %lu, error = %s", drivePoolId, drives.getErrorStr(read));
  return true;
}

// Builds the block from one main row and three further reads: controllers, recording formats and
// throughput. Only the main row is essential, and without it the block is just its row end; a
// failure in a later read is logged and the rest still follows. The unnamed parameters are
// accepted but not used.
bool EvMediaMgr::lookupDriveProperties(long long sequence, unsigned long, unsigned long, unsigned long,
                                       unsigned long, unsigned long drivePoolId, unsigned long driveIdValue) {
  EvDebug log(kPropertiesTag);
  const unsigned long locale = EvReturnData::returnLocaleId(sequence);
  if (!mm::request::unsignedToId32(driveIdValue) || !mm::request::unsignedToId32(drivePoolId)) {
    log.error("Drive id [%lu] or drive pool id [%lu] does not fit an id", driveIdValue, drivePoolId);
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  const int driveId = static_cast<int>(driveIdValue);

  MMS2GetDriveInfo drive(nullptr);
  drive.setIsolationType(4);
  drive.setValues(static_cast<int>(drivePoolId), driveId);
  const int read = getOneRow(&drive, false, -1, 0);
  if (read != mm::db::kOk) {
    log.error("Error retrieving property for drive %lu, error = %s", driveIdValue, drive.getErrorStr(read));
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  // d refers to the row that drive hands out, so drive must live, and not be read again, until the
  // status is written near the end.
  const MMS2GetDriveInfo_t& d = *drive.getDataPtr();
  el::addText(*this, kHostName, d.o_hostName);
  el::addText(*this, kDriveNumberText, "Drive: " + std::to_string(d.o_driveNumber));
  el::addInt(*this, kElementAddress, d.o_driveElementAddress);

  // The three states are reduced to 0 or 1 for their elements only. The status further down is
  // given the raw columns, because it tells a soft state of 1 from a higher one.
  const int enabled = d.o_enabled > 0 ? 1 : 0;
  const int notBroken = d.o_broken < 1 ? 1 : 0;
  const int soft = d.o_softState > 0 ? 1 : 0;
  el::addIdText(*this, kEnabled, enabled, text(enabled ? kMsgEnabled : kMsgDisabled, locale, kStateTextSize));
  el::addIdText(*this, kBroken, notBroken, text(notBroken ? kMsgNotBroken : kMsgBroken, locale, kStateTextSize));
  el::addIdText(*this, kSoftState, soft, text(soft ? kMsgSoftOn : kMsgSoftOff, locale, kStateTextSize));
  el::addIdText(*this, kControllerSoftState, d.o_dmsSoftState,
                text(d.o_dmsSoftState != 0 ? kMsgReady : kMsgOffline, locale));

  el::addText(*this, kVendor, d.o_vendor);
  el::addText(*this, kSerialNumber, d.o_serialNumber);
  el::addText(*this, kModel, d.o_model);
  // A drive with several addresses is marked by a fixed word in the column and shown with a
  // localized text. Otherwise pool type 3, the type reported as NDMP for the controllers below,
  // shows its access path, and the other types their SCSI id.
  if (std::string(d.o_SCSIID) == kMultiple) {
    el::addText(*this, kAddress, text(kMsgMultiple, locale));
  } else {
    el::addText(*this, kAddress, d.o_drivePoolType == 3 ? d.o_accessPath : d.o_SCSIID);
  }

  // Counters: usage in hours (minutes divided by 60 toward zero); those
  // since the last cleaning only for a drive that can be cleaned.
  const bool cleanable = d.o_canBeCleaned > 0;
  // A cleanable drive gets six counters and any other three, so a reader has to go by the label
  // and not by the position.
  addCounter(*this, 0x42000002, d.o_hardErrsLifeTimeThreshold, d.o_numHardErrsLifeTime, locale);
  if (cleanable) addCounter(*this, 0x42000003, d.o_hardErrsSinceCleanThreshold, d.o_numHardErrsSinceClean, locale);
  // Threshold and count are divided alike, so they stay comparable: 150 minutes go out as 2 and 59
  // as 0.
  addCounter(*this, 0x42000004, d.o_mtsUsedLifeTimeThresold / 60, d.o_mtsUsedLifeTime / 60, locale);
  if (cleanable)
    addCounter(*this, 0x42000005, d.o_mtsUsedSinceCleanThresold / 60, d.o_mtsUsedSinceClean / 60, locale);
  addCounter(*this, 0x42000006, d.o_softErrsLifeTimeThreshold, d.o_numSoftErrsLifeTime, locale);
  if (cleanable) addCounter(*this, 0x42000007, d.o_softErrsSinceCleanThreshold, d.o_numSoftErrsSinceClean, locale);

  el::addInt(*this, kCleaningRequired, d.o_cleaningRequired);
  el::addInt(*this, kLastCleanTime, d.o_lastCleanTime);
  el::addText(*this, kFirmware, d.o_firmwareRevision);
  el::addIdText(*this, kDriveType, d.o_driveTypeId, KVMMDBbase::getDriveTypeString(d.o_driveTypeId));
  // The element is sent in either case; an empty text means that the controller is not offline.
  el::addText(*this, kControllerOffline, d.o_dmsSoftState != 0 ? "" : text(kMsgControllerOffline, locale));
  el::addInt(*this, kDriveFlags, driveFlags(d.o_cleaningRequired, d.o_canBeCleaned, d.o_externalGUID));
  el::addInt(*this, kDriveAttributes, d.o_driveAttributes);
  el::addInt(*this, kRatedThroughput, d.o_ratedThroughPutInMBPerSec);
  el::addTextPieces(*this, kDescription, d.o_description != nullptr ? d.o_description : "");

  MMS2GetDriveControlProperties controllers(nullptr);
  controllers.setIsolationType(4);
  controllers.setValues(driveId);
  // Each controller adds nine elements with no row end between controllers, so the pool element
  // 8061 is what opens the next one. Keep it first.
  const int controllersRead = mm::request::eachRow(controllers, [&](const MMS2GetDriveControlProperties_t& c) {
    el::addIdText(*this, kDrivePool, c.o_DrivePoolId, c.o_DrivePoolName);
    el::addIdText(*this, kController, c.o_DriveControllerId, c.o_DriveControllerName);
    el::addIdText(*this, kControllerHost, c.o_DriveControllerHostClientId, c.o_DriveControllerHostName);
    el::addInt(*this, kControllerActive, c.o_IsDriveControllerActive);
    el::addText(*this, kControllerScsi, c.o_DriveControllerSCSIId);
    el::addText(*this, kControllerPath, c.o_DriveAccessPath);
    el::addInt(*this, kControllerEnabled, c.o_DriveControllerEnabled);
    el::addInt(*this, kControllerAccessible, c.o_DriveAccessible);
    el::addInt(*this, kControllerNdmp, c.o_DrivePoolTypeId == 3 ? 1 : 0);
  });
  if (controllersRead != mm::db::kNoData)
    log.error("Error retrieving list of controllers for drive %lu, error = %s", driveIdValue,
              controllers.getErrorStr(controllersRead));

  // The 0 for accessible only fills the field; it is not read when inList is false.
  addDriveStatus(*this,
                 DriveState{d.o_enabled, d.o_broken, d.o_softState, d.o_cleaningRequired, d.o_driveOfflineReason, 0},
                 false, locale);
  MMS2GetDriveRecFormats formats(nullptr);
  formats.setIsolationType(4);
  formats.setValues(driveId);
  const int formatsRead = mm::request::eachRow(formats, [&](const MMS2GetDriveRecFormats_t& f) {
    el::addIdText(*this, kRecordingFormat, f.recFormatId, f.recFormatName);
  });
  if (formatsRead != mm::db::kNoData)
    log.error("Error retrieving list of recording formats for drive %lu, error = %s", driveIdValue,
              formats.getErrorStr(formatsRead));
  // The second value is fixed at 1 here, while the throughput request passes on its own word 3.
  addThroughput(*this, driveId, 1, kPropertiesTag);
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Sends the measured rates, then the rated throughput of the drive's type, then a row end with
// value 0 where the other two lookups use 1. If the rates cannot be read, their element is missing
// but the rated throughput still follows.
bool EvMediaMgr::lookupDriveThtoughPut(unsigned long, unsigned long driveIdValue, unsigned long input2) {
  if (!mm::request::unsignedToId32(driveIdValue)) {
    EvDebug().Error(kThroughputTag, "Drive id [%lu] does not fit an id", driveIdValue);
    el::addInt(*this, kRowEnd, 0);
    return true;
  }
  const int driveId = static_cast<int>(driveIdValue);
  addThroughput(*this, driveId, static_cast<int>(input2), kThroughputTag);
  MMDriveType type(nullptr);
  // The subselect leads from the drive to its type. The result of setWhere is kept in read, so a
  // failure there skips the row read and ends in the same log line.
  int read = type.setWhere("driveTypeId in (select DriveTypeId from MMDrive where DriveId = %d)", driveId);
  if (read == mm::db::kOk) read = getOneRow(&type, false, -1, 0);
  int rated = 0;
  if (read == mm::db::kOk) {
    rated = static_cast<int>(type.getDataPtr()->RatedThroughputInMBPerSec);
  } else {
    // No row counts as an error here, unlike in addThroughput, and the rated throughput is then
    // sent as 0.
    EvDebug().Error(kThroughputTag, "Error getting the rated throughput for the drive %lu, error = %s", driveIdValue,
                    type.getErrorStr(read));
  }
  el::addInt(*this, kRatedThroughput, rated);
  el::addInt(*this, kRowEnd, 0);
  return true;
}
