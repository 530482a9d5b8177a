// One medium described: its properties (sides included, closed by a row-end
// element 1), the jobs stored on it (its extended properties), and the
// display pair of a backup level.
//
// Per-side elements carry the side number n (1 for the first row of the side
// list): {n; value} in 8 bytes, {n; text}, or {64-bit value; n; padding} in
// 16 bytes.  Texts are in the locale of the request under way.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "Db/Proc/GetMediaContents.h"
#include "Db/Proc/MMS2GetMediaAGCInfo.h"
#include "Db/Proc/MMS2GetMediaBasicInfoSP.h"
#include "Db/Proc/MMS2GetMediaSideList.h"
#include "Db/Tbl/MMMedia.h"
#include "Db/Tbl/MMMountPath.h"
#include "gui_server/media/EvMediaMgr_MediaLists.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/IdNameItem.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "platform/sys/WallClock.h"

using namespace mm::medialists;
namespace el = mm::request::elements;

namespace {

const char kPropertiesTag[] = "EvMediaMgr::lookupMediaProperties";
const char kExtendedTag[] = "EvMediaMgr::lookupExtendedMediaProperties";

constexpr unsigned long kMsgUnknownLocation = 0x230002f5;
constexpr unsigned long kMsgHoldsData = 0x23000300;
constexpr unsigned long kMsgHoldsNoData = 0x23000301;
constexpr unsigned long kMsgAssigned = 0x2300041f;
constexpr char kBadText[] = "Bad";
constexpr char kMarkedBadText[] = "Media marked bad by user.";

// Element numbers as the reader of the reply sees them, so a changed value breaks that reader and
// not this code. 9143 is also sent by the media list builder, with the storage policy of a medium.
enum PropertyElement : unsigned long {
  kReUses = 2247,
  kBackups = 2248,
  kRestores = 2249,
  kRecordingFormat = 2257,
  kTotalSpace = 2258,
  kFreeSpace = 2259,
  kSideText2260 = 2260,
  kLastRestoreTime = 2263,
  kAppType = 2271,
  kBackupSet = 2272,
  kSubclient = 2273,
  kClient = 2275,
  kSideCount = 8230,
  kMediaFlags = 8220,
  kMounts = 8222,
  kSoftErrors = 8223,
  kHardErrors = 8224,
  kLogicalSize = 8225,
  kDataOnMedium = 8193,
  kInstance = 8263,
  kBackupLevel = 8264,
  kArchFileType = 8265,
  kJobId = 8266,
  kArchFile = 8268,
  kArchFileTime = 8269,
  kScratchPool = 8275,
  kSideTotal = 8362,
  kStatusReason = 8385,
  kSideReason = 8386,
  kPolicyAndCopy = 8393,
  kAppendable = 8450,
  kCurrentLibrary = 8452,
  kLastWriteLibrary = 8453,
  kWriteProtect = 8495,
  kExportLocation = 8573,
  kFileMarkers = 9139,
  kMediaGroup = 9151,
  kJobStatus = 9154,
  kOrigin = 9168,
  kMediaAttributes = 9169,
  kReturnToSpare = 9180,
  kRetainUntil = 9185,
  kSizeOfBackup = 9186,
  kSizeOfApplication = 9187,
  kPinExpire = 9202,
  kCycle = 9224,
  kSingleInstanced = 9398,
  kSideSizeOnMedia = 9498,
  kValidData = 9715,
  kLogCacheDump = 9833,
  kExtendedRetention = 9143,
  kSizeOnMedia = 4160,
};

// The status code of a job on a medium from its data status and flags.
int jobStatusCode(int dataStatus, int flags) {
  // Status 100 is refined by two independent bits: flags 0x42 give 1011, 0x2 alone 1003, 0x40
  // alone 1010, and neither 1002. Other bits do not matter here.
  switch (dataStatus) {
    case 100: {
      const bool b2 = flags & 0x2;
      const bool b40 = flags & 0x40;
      return b2 && b40 ? 1011 : b2 ? 1003 : b40 ? 1010 : 1002;
    }
    // Statuses 102 and 103 are reported alike, and flag bit 0x1 moves the code up by one, as it
    // does for 101.
    case 102:
    case 103: return (flags & 0x1) ? 1005 : 1004;
    case 101: return (flags & 0x1) ? 1007 : 1006;
    case 1: return 1008;
    // Shares code 1007 with status 101 when that has bit 0x1 set, so the code alone does not tell
    // which data status it came from.
    case 0: return 1007;
    default: return 1001;
  }
}

// The end of a job's retention: its pin time when that is -1 or -2 (kept
// forever), -1 with no retention end, else the local calendar time of the
// job's start with the retention days added to its day of the month (the
// calendar decides daylight saving), raised to the pin time when later.
long long retainUntil(int jobStartTime, int retentionDays, long long pinJobEndTime) {
  // The pin is tested before the retention days, so a pin of -2 is returned as it is even when the
  // days are -1. With days of -1 a pin that is a real time is not looked at.
  if (pinJobEndTime == -1 || pinJobEndTime == -2) return pinJobEndTime;
  if (retentionDays == -1) return -1;
  const time_t start = jobStartTime;
  std::tm calendar{};
  // The reentrant form fills the local structure, so requests running at the same time do not
  // share a buffer.
  localtime_r(&start, &calendar);
  // The day may run past the end of the month, which mktime carries over: a job of 20 January with
  // 30 days becomes day 50 of January, that is 19 February at the same time of day.
  calendar.tm_mday += retentionDays;
  calendar.tm_isdst = -1;
  const long long end = static_cast<long long>(std::mktime(&calendar));
  return std::max(end, pinJobEndTime);
}

}  // namespace

// Adds the elements of one medium in three parts: the basic record, one group per side, and the
// closing text and row end. A failed read of the basic record, the copy or the sides is logged and
// the rest still goes out. False means that the id does not fit or that the media row cannot be
// read, and then no row end is sent.
bool EvMediaMgr::lookupMediaProperties(unsigned long mediaIdValue) {
  EvDebug log(kPropertiesTag);
  const std::optional<int> mediaId = mm::request::unsignedToId32(mediaIdValue);
  if (!mediaId) {
    log.error("Media id [%lu] does not fit an id", mediaIdValue);
    return false;
  }
  const unsigned long locale = identity().locale;
  const int textLocale = static_cast<int>(locale);
  const std::string notAvailable = mm::request::locText(kMsgNotAvailable, locale);
  // Turned on further down once a storage policy or copy with a nonzero id has been sent. It
  // decides the assigned text at the very end.
  bool assignedElementSent = false;

  MMS2GetMediaBasicInfoSP basic(nullptr);
  basic.setIsolationType(4);
  basic.setValues(*mediaId);
  const int basicRead = getOneRow(&basic, false, -1, 0);
  if (basicRead != mm::db::kOk) {
    log.debug("Error retrieving property for media %lu, error = %s", mediaIdValue, basic.getErrorStr(basicRead));
  } else {
    // B refers to the row held by BASIC, so BASIC must not be read again while B is in use. The
    // later reads have objects of their own.
    const MMS2GetMediaBasicInfoSP_t& b = *basic.getDataPtr();
    el::addInt(*this, kSideCount, b.o_numSides);
    el::addText(*this, kMediumBarcode, b.o_barCode);
    el::addText(*this, kUniqueId, b.o_uniqueId);
    el::addInt(*this, kCreationTime, b.o_creationTime);
    el::addInt(*this, kLastExportTime, b.o_lastExportTime);
    el::addInt(*this, kPinExpire, b.o_pinMediaExpireTime);
    el::addIdText(*this, kMediaFlags, b.o_mediaFlags, KVMMDBbase::getMediaFlagString(b.o_mediaFlags, textLocale));
    el::addTwoIdsText(*this, kOrigin, b.o_origMediaDBDomionId, b.o_origMediaDomionId, b.o_origMediaDomionName);
    // The reason stays empty for media flags 1, and the element is sent in either case.
    std::string reason;
    if (b.o_mediaFlags != 1) {
      int messageId = 0;
      KVMMDBbase::getMediaStatusReasonString(b.o_StatusReason, reason, messageId, textLocale);
    }
    el::addText(*this, kStatusReason, reason);
    el::addText(*this, kMediaTypeName, KVMMDBbase::getMediaTypeString(b.o_mediaTypeId));
    el::addIdText(*this, kScratchPool, b.o_scratchPoolId, b.o_scratchPoolName);
    el::addInt(*this, kSpareGroupType, b.o_scratchPoolType);
    el::addInt64(*this, kReturnToSpare, b.o_estimatedReturnToSpareTime);

    MMDebug debug(kPropertiesTag);
    MMMedia_t medium;
    // The description is taken from the media row itself, which needs this second lookup.
    if (MMMediaDB(debug).getInfo(*mediaId, medium, nullptr) != 0) {
      log.error("DB lookup for MediaId %lu failed. ", mediaIdValue);
      return false;
    }
    el::addTextPieces(*this, kDescription, medium.Descript != nullptr ? medium.Descript : "");
    // This element goes out twice: here as two integers, and again below, after the container, as
    // a single one. A reader has to tell them apart by their length.
    el::addInts(*this, kMediaAttributes, {b.o_mediaAttributes, 0});

    // A medium outside a media group still gets both elements, with id 0 and the text for a value
    // that is not available.
    if (b.o_isInMediaGroup == 0) {
      el::addIdText(*this, kStoragePolicy, 0, notAvailable);
      el::addIdText(*this, kCopy, 0, notAvailable);
    } else {
      el::addInts(*this, kMediaGroup, {b.o_mediaGroupId, b.o_streamNumber, -1});
      el::addInt(*this, kExtendedRetention, b.o_hasExtendedRetentionJobs);
      MMS2GetMediaAGCInfo copy(nullptr);
      copy.setIsolationType(4);
      copy.setValues(*mediaId);
      const int copyRead = getOneRow(&copy, false, -1, 0);
      if (copyRead == mm::db::kOk) {
        const MMS2GetMediaAGCInfo_t& c = *copy.getDataPtr();
        el::addIdText(*this, kStoragePolicy, c.spId, c.spName);
        el::addIdText(*this, kCopy, c.copyId, c.copyName);
        // One nonzero id is enough. A row with both ids 0 sends its two elements but leaves the
        // medium without the assigned text.
        assignedElementSent = c.spId != 0 || c.copyId != 0;
      } else {
        log.debug("Error retrieving storage policy for media %lu, error = %s", mediaIdValue,
                  copy.getErrorStr(copyRead));
      }
    }

    // The library whose appendable limit and attribute count: the one that
    // last wrote the medium when that is another, else its own.
    int appendableLimit = 0;
    // Both values stay 0 when the medium has neither a library nor a last writer. Bit 0x200 is
    // then missing, so the appendable test further down fails.
    int libraryAttribute = 0;
    if (b.o_libraryId > 0 || b.o_lastWriteLibraryId != 0) {
      // With own library 3 and last writer 5 the values of 5 are used. With last writer 0 or 3
      // those of library 3 are used.
      const bool writtenElsewhere = b.o_lastWriteLibraryId >= 1 && b.o_lastWriteLibraryId != b.o_libraryId;
      appendableLimit = writtenElsewhere ? b.o_lastWriteLibUseAppendableMedia : b.o_libUseAppendableMedia;
      libraryAttribute = writtenElsewhere ? b.o_lastWriteAttribute : b.o_libAttribute;
      if (b.o_libraryId >= 1) {
        el::addIdText(*this, kCurrentLibrary, b.o_libraryId, b.o_libraryAliasName);
      } else {
        el::addIdText(*this, kCurrentLibrary, 0, notAvailable);
      }
      if (b.o_lastWriteLibraryId >= 1) {
        el::addIdText(*this, kLastWriteLibrary, b.o_lastWriteLibraryId, b.o_lastWriteLibraryName);
      } else {
        el::addIdText(*this, kLastWriteLibrary, 0, notAvailable);
      }
    } else {
      log.debug("Error retrieving library for media %lu", mediaIdValue);
    }

    // A medium marked in its slot is reported there, whatever its location.
    const int location = (b.o_mediaStatus & 0x4) ? 1 : b.o_mediaLocation;
    switch (location) {
      case 1: el::addTwoIdsText(*this, kLocation, 1, b.o_slotId, b.o_slotLocation); break;
      case 2: el::addTwoIdsText(*this, kLocation, 2, b.o_driveId, b.o_driveLocation); break;
      case 3: el::addTwoIdsText(*this, kLocation, 3, b.o_exportLocationId, b.o_exportLocation); break;
      // A location type without a case keeps its number but gets id 0 and a general text, so the
      // element is sent for each medium.
      default:
        el::addTwoIdsText(*this, kLocation, location, 0, mm::request::locText(kMsgUnknownLocation, locale));
        break;
    }
    // The first value is the lowest attribute bit. The second is inverted: it is 1 when
    // o_isMediaAtVMS is 0.
    el::addInts(*this, kWriteProtect, {b.o_mediaAttributes & 0x1, b.o_isMediaAtVMS == 0 ? 1 : 0});
    // Sent wherever the medium is now, beside the location element above, so a medium in a slot
    // can still show its export location.
    el::addIdText(*this, kExportLocation, b.o_exportLocationId,
                  b.o_exportLocationId > 0 ? std::string(b.o_exportLocation) : notAvailable);
    el::addIdText(*this, kContainer, b.o_containerId, b.o_containerId != 0 ? b.o_containerName : "");
    el::addInt(*this, kMediaAttributes, b.o_mediaAttributes);
    el::addInt(*this, kDisplayAttributes, b.o_guiAttributes);
    el::addInt(*this, kExtendedAttributes, b.o_extendedMediaAttribute);

    // Appendable: how long the medium stays appendable after its last
    // write, when appendable media are in use for it and its library.
    int appendable = 0;
    int seconds = 0;
    // 0x600000 joins 0x200000 and 0x400000, which the list builder tests as the appendable bits of
    // the first and second side, so one appendable side is enough. The library's bit 0x200 is
    // required as well.
    if ((b.o_guiAttributes & 0x600000) && (libraryAttribute & 0x200)) {
      // The times are compared as unsigned values, so a last write later than now becomes a huge
      // elapsed time and falls into the else branch.
      const uint64_t elapsed = static_cast<uint64_t>(mm::sys::nowSeconds() - b.o_lastWriteTime);
      const uint64_t limit = static_cast<uint64_t>(static_cast<int64_t>(appendableLimit));
      // With a limit of 3600 seconds, a medium written 600 seconds ago gives {1, 3000}, the time
      // left. One written 4000 seconds ago gives {0, 4000}, the time since the write.
      if (elapsed < limit) {
        appendable = 1;
        seconds = static_cast<int>(limit - elapsed);
      } else {
        seconds = static_cast<int>(elapsed);
      }
    }
    // Sent in every case. {0, 0} stands for a medium or library that does not use appendable
    // media.
    el::addInts(*this, kAppendable, {appendable, seconds});
  }

  MMS2GetMediaSideList sides(nullptr);
  sides.setIsolationType(4);
  sides.setValues(*mediaId);
  // Sides have no number of their own in these elements: it is their place in the list, so the
  // order of the procedure's rows decides it.
  int side = 0;
  const int sidesRead = mm::request::eachRow(sides, [&](const MMS2GetMediaSideList_t& s) {
    const int n = ++side;
    el::addIdText(*this, kSideName, n, s.sideName);
    el::addInts(*this, kMounts, {n, s.numMounts});
    el::addInts(*this, kSoftErrors, {n, s.numSoftErrors});
    el::addInts(*this, kHardErrors, {n, s.numHardErrors});
    el::addValueOfSide(*this, kLogicalSize, s.logicalBytesMB, n);
    el::addValueOfSide(*this, kPhysicalSize, s.physicalBytesMB, n);
    // 2 and 7 are the codes the list builder gives a full and an appendable side. The mark on the
    // medium is tested first because it replaces the side's own status and reason, and its two
    // texts are fixed and not localized.
    if ((s.volumeFlags == 2 || s.volumeFlags == 7) && s.mediaFlags == 2) {
      el::addIdText(*this, kSideStatus, n, kBadText);
      el::addIdText(*this, kSideReason, n, kMarkedBadText);
    } else if (s.volumeFlags == 2 || s.volumeFlags == 7) {
      // A full or appendable side explains itself with a reason built from its code, the job and
      // the time.
      std::string reason;
      KVMMDBbase::getVolumeFullReasonString(s.volumeFullReason, reason, s.volumeFullJobId, s.volumeFullTime,
                                            textLocale);
      el::addIdText(*this, kSideStatus, n, KVMMDBbase::getVolumeStatusString(VolumeFlags(s.volumeFlags), textLocale));
      el::addIdText(*this, kSideReason, n, reason);
    } else {
      el::addIdText(*this, kSideStatus, n, KVMMDBbase::getVolumeStatusString(VolumeFlags(s.volumeFlags), textLocale));
      // An empty reason is sent so that each side has a status and a reason element with its
      // number.
      el::addIdText(*this, kSideReason, n, "");
    }
    el::addIdText(*this, kRecordingFormat, n, KVMMDBbase::getRecordingFormatString(s.recFormatId));
    el::addValueOfSide(*this, kTotalSpace, s.totalSpaceMB, n);
    el::addValueOfSide(*this, kFreeSpace, s.freeBytesMB, n);
    el::addInts(*this, kReUses, {n, s.numReUses});
    el::addIdText(*this, kSideText2260, n, "");
    el::addInts(*this, kBackups, {n, s.numBackups});
    el::addInts(*this, kLastBackupTime, {n, s.lastBackupTime});
    el::addInts(*this, kRestores, {n, s.numRestores});
    el::addInts(*this, kLastRestoreTime, {n, s.lastRestoreTime});
    el::addInts(*this, kFileMarkers, {n, s.fileMarkerCount});
  });
  if (sidesRead != mm::db::kNoData)
    log.debug("Error retrieving list of sides for media %lu, error = %s", mediaIdValue, sides.getErrorStr(sidesRead));

  // Sent last and in every case, with an empty text when no policy or copy was found, because the
  // policy is known only after the basic record has been handled.
  el::addIdText(*this, kAssignedText, -1, assignedElementSent ? mm::request::locText(kMsgAssigned, locale) : "");
  // Closes the medium's record even when the basic record or the sides could not be read, so the
  // next record in the same reply starts cleanly.
  el::addInt(*this, kRowEnd, 1);
  return true;
}

// Adds the rows of the contents procedure as they arrive, then a summary of the sides. Each job
// closes with row end 1 and the summary with row end 2. A failed contents read returns false, but
// what was read before it, and its summary, have by then been added.
bool EvMediaMgr::lookupExtendedMediaProperties(unsigned long mediaIdValue) {
  EvDebug log(kExtendedTag);
  const std::optional<int> mediaId = mm::request::unsignedToId32(mediaIdValue);
  if (!mediaId) {
    log.error("Media id [%lu] does not fit an id", mediaIdValue);
    return false;
  }
  const mm::request::Identity who = identity();

  // The sides in the order the procedure gives them (side 1 first), their
  // media side ids and the valid bytes of the jobs on each.
  std::vector<int> sideIds;
  // Keyed by media side id, not side number. Indexing it for a side without valid jobs creates the
  // entry as 0, which the summary relies on.
  std::map<int, long long> validBytes;
  // -2 is the lowest value retainUntil gives for an unlimited pin, and it stays when the medium
  // has no job rows.
  long long latestRetention = -2;

  GetMediaContents contents(nullptr);
  contents.setIsolationType(4);
  contents.setValues(*mediaId, who.user);
  const int read = mm::request::eachRow(contents, [&](const GetMediaContents_t& r) {
    const auto position = std::find(sideIds.begin(), sideIds.end(), r.o_mediaSideId);
    // The procedure mixes two sorts of rows: one with job id 0 describes a side, the others a job
    // on a side.
    const bool sideRow = r.o_jobId == 0;
    // The number is the side's place in SIDEIDS plus 1. It is 0 for a job whose side row has not
    // come yet, since job rows do not register a side.
    int sideNumber = position == sideIds.end() ? 0 : static_cast<int>(position - sideIds.begin()) + 1;
    if (sideRow && position == sideIds.end()) {
      sideIds.push_back(r.o_mediaSideId);
      sideNumber = static_cast<int>(sideIds.size());
    }
    el::addIdText(*this, kSideName, sideNumber, r.o_mediaSideName);
    if (sideRow) {
      // The same element is sent again in the summary with another value: here it is the backup
      // size the side row gives, there the sum of the valid bytes of its jobs.
      el::addValueOfSide(*this, kSideTotal, r.o_sizeOfBackup, static_cast<int>(sideIds.size()));
      el::addInt64(*this, kSideSizeOnMedia, r.o_sizeOnMedia);
      // True while a single side is known, so the statement about held data is made from the first
      // side's row and not repeated for the second. In a side row the archive file type serves as
      // the sign that data is there.
      if (sideIds.size() == 1) {
        const bool holdsData = r.o_archFileType != 0;
        el::addIdText(*this, kAssignedText, holdsData ? 1 : 0,
                      mm::request::locText(holdsData ? kMsgHoldsData : kMsgHoldsNoData, who.locale));
      }
      // A side row ends here without a row end and adds nothing to the valid bytes or the
      // retention.
      return;
    }
    // Jobs whose data is not valid are still listed but not counted. Valid jobs of 100 and 50
    // bytes and an invalid one of 30 on the same side give 150.
    if (r.o_isValidData != 0) validBytes[r.o_mediaSideId] += r.o_sizeOnMedia;
    // The job as the schema keeps it: an id that fits 32 bits goes in the
    // element's 4 bytes, as consoles read it; one past them is sent whole in
    // 8 bytes rather than cut to its low half.
    if (r.o_jobId >= INT32_MIN && r.o_jobId <= INT32_MAX)
      el::addInt(*this, kJobId, static_cast<int>(r.o_jobId));
    else
      el::addInt64(*this, kJobId, r.o_jobId);
    el::addInt(*this, kDataOnMedium, (r.o_jobDataFlags & 0x100) ? 1 : 0);
    el::addInts(*this, kJobStatus, {jobStatusCode(r.o_jobDataStatus, r.o_jobDataFlags), r.o_jobStatus});
    el::addIdText(*this, kClient, r.o_clientId, r.o_clientName);
    el::addIdText(*this, kAppType, r.o_appTypeId, r.o_appTypeName);
    el::addIdText(*this, kInstance, r.o_instanceId, r.o_instanceName);
    el::addIdText(*this, kBackupSet, r.o_backupSetId, r.o_backupSetName);
    el::addIdText(*this, kSubclient, r.o_appId, r.o_subclientName);
    el::addInt(*this, kArchFileType, r.o_archFileType);
    el::addInt(*this, kArchFileTime, r.o_archFileCreateTime);
    // The level goes through the display pair first, so for some agent types the id sent differs
    // from the level stored with the job.
    IdNameItem level;
    getBackupLevelItem(r.o_appTypeId, r.o_backupLevel, who.locale, &level);
    el::addIdText(*this, kBackupLevel, level.id, level.name);
    el::addIdText(*this, kArchFile, r.o_archFileCreateTime, r.o_archFileName);
    el::addInts(*this, kCycle, {r.o_fullCycleNum, r.o_cycleSeqNum});
    el::addInt64(*this, kSizeOnMedia, r.o_sizeOnMedia);
    el::addInt64(*this, kSizeOfBackup, r.o_sizeOfBackup);
    el::addInt64(*this, kSizeOfApplication, r.o_sizeOfApplication);
    el::addInt(*this, kValidData, r.o_isValidData);
    el::addText(*this, kPolicyAndCopy, std::string(r.o_archGroupName) + "/" + r.o_copyName);
    const long long until = retainUntil(r.o_jobStartTime, r.o_retentionDays, r.o_pinJobEndTime);
    // Kept across the jobs of all sides. The summary uses it for a medium on a mount path.
    latestRetention = std::max(latestRetention, until);
    el::addInt64(*this, kRetainUntil, until);
    el::addInt(*this, kRowEnd, 1);
  });

  // The medium's mount path, when it lies on one (a disk medium's side).
  int mountPathId = 0;
  MMMountPath mountPath(nullptr);
  // Each step runs only when the one before it succeeded. No row is the ordinary result for a
  // medium that is not on a mount path, so it is not logged and the path id stays 0.
  int code = mountPath.setWhere("MediaSideId = (select mediasideid from mmmediaside where mediaid = %d)", *mediaId);
  if (code == mm::db::kOk) code = getOneRow(&mountPath, false, -1, 0);
  if (code == mm::db::kOk) {
    mountPathId = mountPath.getDataPtr()->MountPathId;
  } else if (code != mm::db::kNoData) {
    log.debug("Error executing GetMediaContents while retrieving MountPath Info for mediaId %lu", mediaIdValue);
  }
  if (mountPathId > 0) {
    MMDebug debug(kExtendedTag);
    // The two checks report differently: this element is sent as 0 or 1 once its lookup succeeds,
    // while the one for the log cache dump is sent only when there is one.
    bool singleInstanced = false;
    if (MMMountPathDB(debug).isMountPathSingleInstanced(mountPathId, singleInstanced, nullptr) == 0)
      el::addInt(*this, kSingleInstanced, singleInstanced ? 1 : 0);
    bool hasDump = false;
    // Failure is -1 here, not any nonzero result as in the call above.
    if (MMMiscDB(debug).isMPHasSubclientLogCacheDump(mountPathId, hasDump) == -1) {
      log.error("Failed to retrieving info MountPath has transactional log cahe files for mountpath %d", mountPathId);
    } else if (hasDump) {
      el::addInt(*this, kLogCacheDump, 1);
    }
  }

  // Without a side row there is no summary, and then no row end 2 either.
  if (!sideIds.empty()) {
    // At most the first two sides are totalled, numbered 1 and 2 in the order their rows came.
    for (size_t i = 0; i < sideIds.size() && i < 2; ++i)
      el::addValueOfSide(*this, kSideTotal, validBytes[sideIds[i]], static_cast<int>(i) + 1);
    long long retention = latestRetention;
    // A medium on a mount path is kept as long as its latest job. Any other medium has its
    // retention end read from its own row.
    if (mountPathId <= 0) {
      MMMedia medium(nullptr);
      int mediumRead = medium.setWhere("mediaId = %d", *mediaId);
      if (mediumRead == mm::db::kOk) mediumRead = getOneRow(&medium, false, -1, 0);
      // A failed read counts as 0, and 0 is turned into -2 below, so a missing time is not sent as
      // the start of the epoch.
      retention = mediumRead == mm::db::kOk ? medium.getDataPtr()->retentionExpireTime : 0;
      if (mediumRead != mm::db::kOk)
        log.debug("Error executing GetMediaContents while retrieving retentionExpireTime Info for mediaId %lu",
                  mediaIdValue);
      if (retention == 0) retention = -2;
    }
    el::addInt64(*this, kRetainUntil, retention);
    // The value 2 sets the summary apart from the job rows, which end with 1.
    el::addInt(*this, kRowEnd, 2);
  }

  // Tested last so that the sides already read still get their summary before the failure is
  // returned.
  if (read != mm::db::kNoData) {
    log.error("Error executing GetMediaContents");
    return false;
  }
  return true;
}

// Fills ITEM with the id and text to show for a level. Returns 0, and does nothing, when ITEM is
// null, else 1, including for a level that has no text.
int EvMediaMgr::getBackupLevelItem(int appTypeId, int backupLevel, unsigned long locale, IdNameItem* item) {
  if (item == nullptr) return 0;
  auto among = [appTypeId](std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), appTypeId) != types.end();
  };
  // Agent types 45, 56 and 57 are shown as level 1 whatever is stored, so level 2 of type 56
  // becomes id 1 with message 0x23000304. The switch must therefore test the new id, not the
  // argument.
  item->id = among({45, 56, 57}) ? 1 : backupLevel;
  unsigned long message = 0;
  switch (item->id) {
    // Types 58 and 73 share this message but keep their own level, so they get it just when that
    // level is 1.
    case 1: message = among({45, 56, 57, 58, 73}) ? 0x23000304 : 0x23000305; break;
    case 2: message = among({4, 5, 16, 70, 81, 125}) ? 0x23000306 : 0x23000307; break;
    case 4: message = among({37, 62}) ? 0x23000309 : 0x2300030a; break;
    // Levels 64 and 128 share a text but keep their different ids.
    case 64:
    case 128: message = 0x2300030b; break;
    case 256: message = 0x2300030c; break;
    case 512: message = 0x23000308; break;
    case 1024: message = 0x2300030d; break;
    case 2048: message = 0x2300030f; break;
    case 4096: message = 0x23000310; break;
    case 8192: message = 0x23000311; break;
    case 32768: message = 0x2300030e; break;
    default: break;
  }
  // A level without a case keeps its id and gets an empty name, with no message lookup for number
  // 0.
  item->name = message != 0 ? mm::request::locText(message, locale) : "";
  return 1;
}

bool EvMediaMgr::lookupMediaContents(unsigned long, unsigned long) { return false; }
