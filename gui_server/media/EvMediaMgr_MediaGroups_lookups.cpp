// The media group lookups: the groups of one kind in a library as reply
// elements, the properties of a spare or unidentified group, and the spare
// group records of a library or drive pool.  The get handlers of the area
// and the library children view call them inside a reply they began.
//
// Every lookup answers true: a list that cannot be read ends early with an
// error line, and what was added stays in the reply.  The group lists add
// no row end of their own; the properties of a group end with one.
#include <cstring>
#include <optional>
#include <vector>

#include "Db/Proc/MMS2GetMediaGroupListForLibByMGType.h"
#include "Db/Proc/MMS2GetNonMagLibMediaTypeList.h"
#include "Db/Proc/MMS2GetScratchPoolInfo.h"
#include "Db/Proc/MMS2GetSpareGroupsByLibraryOrDrivePool.h"
#include "Db/Proc/MMS2getScratchPoolListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/media/EvMediaMgr_MediaGroups.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/text/KvTime.h"

using namespace mm::mediagroups;
namespace el = mm::request::elements;

namespace {

// One system group kind: its group type value, group element, list kind
// of its media and the words of its failure line.
struct SystemKind {
  const char* tag;
  int groupType;
  unsigned long element;
  unsigned long listKind;
  const char* name;
};

constexpr SystemKind kUnidentified{"EvMediaMgr::lookupUnidentifieds", 4, kUnidentifiedGroup, kUnidentifiedMedia,
                                   "unidentified"};
constexpr SystemKind kDeprecated{"EvMediaMgr::lookupDeprecatedGroup", 8, kDeprecatedGroup, kDeprecatedMedia,
                                 "deprecated"};
constexpr SystemKind kForeign{"EvMediaMgr::lookupForeignGroups", 16, kForeignGroup, kForeignMedia, "foreign"};
constexpr SystemKind kCleaning{"EvMediaMgr::lookupCleaningGroup", 32, kCleaningGroup, kCleaningMedia, "cleaning"};
constexpr SystemKind kAged{"EvMediaMgr::lookupAgedGroupForLibrary", 64, kAgedGroup, kAgedMedia, "aged"};
constexpr SystemKind kCatalog{"EvMediaMgr::lookupCatalogGroups", 128, kCatalogGroup, kCatalogMedia, "catalog"};

const char kSpareTag[] = "EvMediaMgr::lookupSpareMediaGroups";
const char kSparePropertiesTag[] = "EvMediaMgr::lookupSpareMediaGroupProperties";
const char kUnidentifiedPropertiesTag[] = "EvMediaMgr::lookupUnidentifiedProperties";
const char kSpareRecordsTag[] = "EvMediaMgr::lookupSpareGroupsForLibOrDP";

// The spare group record: seven integers, then the name from byte 28.
constexpr size_t kSpareRecordSize = 284;
constexpr size_t kSpareRecordNameOffset = 28;

// An id handed down as an unsigned long, or nothing (logged under TAG).
std::optional<int> idOf(unsigned long value, const char* tag, const char* what) {
  const std::optional<int> id = mm::request::unsignedToId32(value);
  if (!id) EvDebug(tag).error("The %s id [%lu] does not fit an id: nothing listed", what, value);
  return id;
}

// The media type compatibility bit that lets a spare group take the type.
constexpr int kCompatibleWithSpareGroups = 2;

}  // namespace

// Each system kind lists its groups the same way; SystemKind holds what
// differs.  The cleaning and aged kinds add their own elements per group.
static bool lookupSystemGroups(EvMediaMgr& mgr, const SystemKind& kind, MessageInfo* info, unsigned long a,
                               unsigned long b, unsigned long libraryIdValue) {
  const std::optional<int> libraryId = idOf(libraryIdValue, kind.tag, "library");
  if (!libraryId) return true;
  MMS2GetMediaGroupListForLibByMGType groups(nullptr);
  groups.setIsolationType(4);
  groups.setValues(*libraryId, kind.groupType);
  const int read = mm::request::eachRow(groups, [&](const MMS2GetMediaGroupListForLibByMGType_t& g) {
    el::addIdText(mgr, kind.element, g.o_GroupId, g.o_GroupName);
    if (kind.groupType == kCleaning.groupType) {
      el::addInt(mgr, kCleaningLowWaterMark, g.o_lowWaterMark);
      el::addInt(mgr, kCleaningUpdateTime, g.o_lastUpdateTime);
    } else if (kind.groupType == kAged.groupType) {
      el::addIdText(mgr, kDefaultMediaType, g.o_defaultMediaType, g.o_defMediaTypeName);
    }
    const unsigned long groupId = static_cast<unsigned long>(g.o_GroupId);
    if (kind.groupType == kUnidentified.groupType && info->includeProperties)
      mgr.lookupUnidentifiedProperties(a, b, libraryIdValue, groupId);
    if (info->includeChildren) mgr.lookupMedia(info, kind.listKind, a, b, libraryIdValue, groupId);
  });
  if (read != mm::db::kNoData)
    EvDebug(kind.tag).debug("Error retrieving list of %s group for library %lu, error = %s", kind.name,
                            libraryIdValue, groups.getErrorStr(read));
  return true;
}

bool EvMediaMgr::lookupUnidentifieds(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId) {
  return lookupSystemGroups(*this, kUnidentified, info, a, b, libraryId);
}

bool EvMediaMgr::lookupCleaningGroup(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId) {
  return lookupSystemGroups(*this, kCleaning, info, a, b, libraryId);
}

bool EvMediaMgr::lookupDeprecatedGroup(MessageInfo* info, unsigned long a, unsigned long b,
                                       unsigned long libraryId) {
  return lookupSystemGroups(*this, kDeprecated, info, a, b, libraryId);
}

bool EvMediaMgr::lookupAgedGroupForLibrary(MessageInfo* info, unsigned long a, unsigned long b,
                                           unsigned long libraryId) {
  return lookupSystemGroups(*this, kAged, info, a, b, libraryId);
}

bool EvMediaMgr::lookupForeignGroups(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId) {
  return lookupSystemGroups(*this, kForeign, info, a, b, libraryId);
}

bool EvMediaMgr::lookupCatalogGroups(MessageInfo* info, unsigned long a, unsigned long b, unsigned long libraryId) {
  return lookupSystemGroups(*this, kCatalog, info, a, b, libraryId);
}

bool EvMediaMgr::lookupSpareMediaGroups(MessageInfo* info, unsigned long a, unsigned long b,
                                        unsigned long libraryIdValue) {
  const std::optional<int> libraryId = idOf(libraryIdValue, kSpareTag, "library");
  if (!libraryId) return true;
  MMS2getScratchPoolListForLib groups(nullptr);
  groups.setIsolationType(4);
  groups.setValues(*libraryId);
  const int read = mm::request::eachRow(groups, [&](const MMS2getScratchPoolListForLib_t& g) {
    el::addIdText(*this, kSpareGroup, g.scratchPoolId, g.scratchPoolName);
    const unsigned long groupId = static_cast<unsigned long>(g.scratchPoolId);
    if (info->includeProperties) lookupSpareMediaGroupProperties(a, b, libraryIdValue, groupId, info);
    if (info->includeChildren) lookupMedia(info, kSpareGroupMedia, a, b, libraryIdValue, groupId);
  });
  if (read != mm::db::kNoData)
    EvDebug(kSpareTag).debug("Error retrieving list of scratch pool for library %lu, error = %s", libraryIdValue,
                             groups.getErrorStr(read));
  return true;
}

bool EvMediaMgr::lookupSpareMediaGroupProperties(unsigned long, unsigned long, unsigned long,
                                                 unsigned long groupIdValue, MessageInfo*) {
  EvDebug log(kSparePropertiesTag);
  const std::optional<int> groupId = idOf(groupIdValue, kSparePropertiesTag, "spare group");
  int libraryId = 0;
  if (groupId) {
    MMS2GetScratchPoolInfo group(nullptr);
    group.setIsolationType(4);
    group.setValues(*groupId);
    const int read = getOneRow(&group, false, -1, 0);
    if (read == mm::db::kOk) {
      const MMS2GetScratchPoolInfo_t& g = *group.getDataPtr();
      el::addInt(*this, kGroupMediaCount, g.numMedia);
      el::addInt(*this, kLowWaterMark, g.lowWaterMark);
      el::addInt(*this, kGroupAttributes, g.attributes);
      el::addInt(*this, kHighWaterMark, g.highWaterMark);
      el::addIdText(*this, kDefaultMediaType, g.defaultMediaTypeId,
                    g.defaultMediaTypeId == 0 ? "No Default" : g.defaultMediaTypeName);
      el::addInt(*this, kSpareGroupType, g.scratchPoolType);
      libraryId = g.libraryId;
    } else {
      log.debug("Error retrieving property for scratch pool %lu, error = %s", groupIdValue, group.getErrorStr(read));
    }
    getBarCodePatternsList(static_cast<unsigned long long>(*groupId));
  }

  MMS2GetNonMagLibMediaTypeList types(nullptr);
  types.setIsolationType(4);
  types.setValues(libraryId);
  const int read = mm::request::eachRow(types, [&](const MMS2GetNonMagLibMediaTypeList_t& t) {
    if ((t.compatibilityType & kCompatibleWithSpareGroups) == 0) return;
    if (t.isCleaningMedia == 0) el::addIdText(*this, kMediaType, t.mediaTypeId, t.mediaTypeName);
    if (t.isCleaningMedia == 1) el::addIdText(*this, kCleaningMediaType, t.mediaTypeId, t.mediaTypeName);
  });
  if (read != mm::db::kNoData)
    log.debug("Error retrieving media type list for Spare Group %lu, error = %s", groupIdValue,
              types.getErrorStr(read));
  el::addInt(*this, kRowEnd, 1);
  return true;
}

bool EvMediaMgr::lookupUnidentifiedProperties(unsigned long, unsigned long, unsigned long,
                                              unsigned long groupIdValue) {
  if (const std::optional<int> groupId = idOf(groupIdValue, kUnidentifiedPropertiesTag, "group")) {
    MMS2GetScratchPoolInfo group(nullptr);
    group.setIsolationType(4);
    group.setValues(*groupId);
    const int read = getOneRow(&group, false, -1, 0);
    if (read == mm::db::kOk) {
      char time[kKvTimeTextSize];
      KvTime(group.getDataPtr()->lastUpdateTime, time, 0);
      el::addIdText(*this, kUnidentifiedSummary, group.getDataPtr()->numMedia, time);
    } else {
      EvDebug(kUnidentifiedPropertiesTag)
          .debug("Error retrieving property for scratch pool %lu, error = %s", groupIdValue, group.getErrorStr(read));
    }
  }
  el::addInt(*this, kRowEnd, 1);
  return true;
}

bool EvMediaMgr::lookupSpareGroupsForLibOrDP(unsigned long libraryIdValue, unsigned long drivePoolIdValue,
                                             unsigned long mediaTypeIdValue) {
  const std::optional<int> libraryId = idOf(libraryIdValue, kSpareRecordsTag, "library");
  const std::optional<int> drivePoolId = idOf(drivePoolIdValue, kSpareRecordsTag, "drive pool");
  const std::optional<int> mediaTypeId = idOf(mediaTypeIdValue, kSpareRecordsTag, "media type");
  if (!libraryId || !drivePoolId || !mediaTypeId) return true;
  MMS2GetSpareGroupsByLibraryOrDrivePool groups(nullptr);
  groups.setIsolationType(4);
  groups.setValues(*libraryId, *drivePoolId, *mediaTypeId);
  // The record is as long as the name needs: a name past the 256 bytes of
  // its field still lies whole, with its NUL, inside the element.
  mm::request::eachRow(groups, [&](const MMS2GetSpareGroupsByLibraryOrDrivePool_t& g) {
    const size_t nameLength = strnlen(g.o_spareGroupName, sizeof g.o_spareGroupName);
    std::vector<char> record(kSpareRecordSize + nameLength, 0);
    const int values[] = {g.o_spareGroupId,    g.o_LibraryId,  g.o_LowWaterMark, g.o_SpareGroupType,
                          g.o_HighWaterMark,   g.o_Attributes, g.o_MediaTypeId};
    std::memcpy(record.data(), values, sizeof values);
    std::memcpy(record.data() + kSpareRecordNameOffset, g.o_spareGroupName, nameLength);
    add(kSpareGroupRecord, record.data(), record.size());
  });
  return true;
}
