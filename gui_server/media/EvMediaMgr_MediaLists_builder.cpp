// The media list builder: the one place that turns the media of a drive, a
// library or a media group into reply elements, one record per medium, into
// a reply its caller has begun and will end.  Records are not closed by a
// row-end element: each begins with the medium element 2250.
//
// The elements each list kind sends, in order, and their brief forms (the
// request's properties flag) follow the kinds below.  Integers are 4 bytes,
// texts go without their NUL; the 64-bit times and attribute words of a
// record are sent as their low 32 bits.
#include <string>
#include <vector>

#include "gui_server/media/EvMediaMgr_MediaLists.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMDBSpareGroup.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMediaDB.h"

using namespace mm::medialists;
namespace el = mm::request::elements;

namespace {

const char kLookupTag[] = "EvMediaMgr::lookupMedia";
const char kStatusTag[] = "EvMediaMgr::addMediaStatus";

constexpr unsigned long kMsgNotIdentified = 0x23000312;
constexpr long long kUnidentifiedBit = 0x40000;
constexpr long long kSecondSideBit = 0x10;

enum ListKind : unsigned long {
  kDriveKind = 1,
  kLibraryKind = 2,
  kUnidentifiedGroupKind = 3,
  kSpareGroupKind = 4,
  kAssignedKind = 6,
  kExportedKind = 7,
  kCleaningGroupKind = 8,
  kCatalogGroupKind = 12,
};

constexpr unsigned long kStorageValue9143 = 9143;
constexpr unsigned long kValue4122 = 4122;
constexpr unsigned long kValue9022 = 9022;
constexpr unsigned long kValue9140 = 9140;
constexpr unsigned long kValues9182 = 9182;
constexpr unsigned long kValue9518 = 9518;
constexpr unsigned long kValue9793 = 9793;

int low32(long long value) { return static_cast<int>(value); }

// 2254 {location type; its id: the slot, drive or export location by type,
// 0 for any other; the location's name}.
void addLocation(EvReturnData& reply, const MediaInfoForGUI& m) {
  int id = 0;
  switch (m.LocationType) {
    case 1: id = m.SlotId; break;
    case 2: id = m.DriveId; break;
    case 3: id = m.ExportLocationId; break;
    default: break;
  }
  el::addTwoIdsText(reply, kLocation, m.LocationType, id, m.LocationName);
}

// 8150 and 8198: the slot's values when the medium is in a slot, else 0.
void addSlotValues(EvReturnData& reply, const MediaInfoForGUI& m) {
  const bool inSlot = m.LocationType == 1;
  el::addInt(reply, kSlotAddress, inSlot ? m.SlotElementAddress : 0);
  el::addInt(reply, kSecondSlotValue, inSlot ? m.SlotValue2 : 0);
}

// 8107 {container id; its name only when the id is not 0}.
void addContainer(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addIdText(reply, kContainer, low32(m.ContainerId), m.ContainerId != 0 ? m.ContainerName : "");
}

void addValues9182(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addInts(reply, kValues9182, {m.Values9182[0], m.Values9182[1], m.Values9182[2], m.Values9182[3]});
}

void addLibrary(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addIdText(reply, kLibrary, m.LibraryId, m.LibraryName);
}

// 2261 {side 0; time} and 8226 {megabytes; side 0; padding}.
void addBackupTime(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addInts(reply, kLastBackupTime, {0, low32(m.LastBackupTime)});
}
void addPhysicalSize(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addValueOfSide(reply, kPhysicalSize, m.PhysicalSizeMB, 0);
}

// Container, 9182 values, backup time and physical size, in that order: the
// run of elements the detailed forms of group, assigned and exported media share.
void addStoredValues(EvReturnData& reply, const MediaInfoForGUI& m) {
  addContainer(reply, m);
  addValues9182(reply, m);
  addBackupTime(reply, m);
  addPhysicalSize(reply, m);
}

// The storage policy elements of a medium whose data a copy holds.
void addStoragePolicy(EvReturnData& reply, const MediaInfoForGUI& m) {
  el::addIdText(reply, kStoragePolicy, m.StoragePolicyId, m.StoragePolicyName);
  el::addIdText(reply, kCopy, m.StoragePolicyCopyId, m.StoragePolicyCopyName);
  el::addInt(reply, kStorageValue9143, m.HasExtendedRetentionJobs);
  el::addInt(reply, kValue4122, m.Value4122);
  el::addInt(reply, kValue9022, m.Value9022);
}

// The status code of a side from the display bits, tested in this order:
// active, full, aged, bad, appendable; none of them: spare (5).
int sideStatus(long long attributes, const long long (&bits)[5]) {
  constexpr int kCodes[5] = {1, 2, 3, 4, 7};
  for (int i = 0; i < 5; ++i)
    if (attributes & bits[i]) return kCodes[i];
  return 5;
}

// List kind 1: the medium in a drive, a placeholder for an occupied drive
// whose medium is not known, and last the drive's offline reason.  A drive
// whose row or medium cannot be read adds nothing.
void addDriveMedium(EvReturnData& reply, int driveId, bool brief, unsigned long locale) {
  KVMMdriveInfo drive(driveId, 1);
  const int mediaId = drive.getMediaID();
  if (mediaId < 0) {
    int code = 0;
    char text[1024];
    drive.GetLastError(code, text, sizeof text);
    EvDebug().Error(kLookupTag, "Drive %d cannot be read: %s", driveId, text);
    return;
  }
  if (mediaId >= 1) {
    MediaInfoForGUI m;
    if (KVMMDBLibInfo().getDriveMediaForGUI(driveId, m) != 0) return;
    el::addIdText(reply, kMedium, m.MediaId, m.BarCode);
    el::addInt(reply, kSlotAddress, m.SlotElementAddress);
    el::addInt(reply, kDriveOccupied, m.DriveOccupied);
    el::addIdText(reply, kDriveText, 0, m.DriveText);
    if (m.StoragePolicyId >= 1 && m.StoragePolicyCopyId >= 1) addStoragePolicy(reply, m);
    if (!brief) {
      el::addText(reply, kUniqueId, m.UniqueId);
      el::addTwoIdsText(reply, kLocation, 2, driveId, m.DriveName);
      if (m.LibraryId != 0) {
        addLibrary(reply, m);
      } else {
        EvDebug().Debug(kLookupTag, "Error retrieving the library Info for the Media %d", m.MediaId);
        el::addIdText(reply, kLibrary, 0, mm::request::locText(kMsgNotAvailable, locale));
      }
      el::addInt(reply, kDisplayAttributes, low32(m.Attributes));
      el::addInt(reply, kExtendedAttributes, low32(m.ExtendedAttributes));
      el::addIdText(reply, kContainer, low32(m.ContainerId), m.ContainerName);
      addValues9182(reply, m);
      el::addInt(reply, kValue9793, m.Value9793);
    }
  } else if (drive.isDriveOccupied() > 0) {
    el::addIdText(reply, kMedium, 0, "");
    el::addText(reply, kUniqueId, "");
    el::addTwoIdsText(reply, kLocation, 2, driveId, "");
    el::addIdText(reply, kLibrary, 0, mm::request::locText(kMsgNotAvailable, locale));
    el::addInt(reply, kDisplayAttributes, 0);
    el::addIdText(reply, kContainer, 0, "");
    el::addInts(reply, kValues9182, {0, 0, 0, 0});
  }
  el::addIdText(reply, kOfflineReason, drive.getOfflineReason(), "");
}

}  // namespace

void EvMediaMgr::addGeneralMediaItems(const MediaInfoForGUI* medium) {
  const MediaInfoForGUI& m = *medium;
  el::addIdText(*this, kMedium, m.MediaId, m.BarCode);
  if (m.StoragePolicyCopyId != 0) addStoragePolicy(*this, m);
  if (m.SpareGroupId != 0) {
    el::addIdText(*this, kSpareGroup, m.SpareGroupId, m.SpareGroupName);
    el::addInt(*this, kSpareGroupType, m.SpareGroupType);
  }
  el::addInt(*this, kValue9140, m.Value9140);
}

void EvMediaMgr::addMediaStatus(int mediaId, unsigned long attributes) {
  MMDebug debug(kStatusTag);
  MMMedia_t row;
  if (MMMediaDB(debug).getInfo(mediaId, row, nullptr) != 0) {
    EvDebug().Error(kStatusTag, "DB lookup for MediaId %d failed. ", mediaId);
    return;
  }
  el::addTextPieces(*this, kDescription, row.Descript != nullptr ? row.Descript : "");
  const int locale = static_cast<int>(identity().locale);
  const long long bits = static_cast<long long>(attributes);
  static constexpr long long kFirstSide[5] = {0x80, 0x100, 0x1000, 0x800, 0x200000};
  static constexpr long long kSecondSide[5] = {0x2000, 0x4000, 0x10000, 0x8000, 0x400000};
  el::addIdText(*this, kSideStatus, 0,
                KVMMDBbase::getVolumeStatusString(VolumeFlags(sideStatus(bits, kFirstSide)), locale));
  if (bits & kSecondSideBit)
    el::addIdText(*this, kSideStatus, 0,
                  KVMMDBbase::getVolumeStatusString(VolumeFlags(sideStatus(bits, kSecondSide)), locale));
}

bool EvMediaMgr::lookupMedia(MessageInfo* info, unsigned long kind, unsigned long, unsigned long,
                             unsigned long libraryId, unsigned long entityId) {
  EvDebug log(kLookupTag);
  const bool groupKind = kind == kUnidentifiedGroupKind || kind == kSpareGroupKind ||
                         (kind >= kCleaningGroupKind && kind <= kCatalogGroupKind);
  if (kind != kDriveKind && kind != kLibraryKind && kind != kAssignedKind && kind != kExportedKind && !groupKind) {
    log.error("Unknown operation type [%lu]", kind);
    return false;
  }
  // Only the id the kind reads is narrowed (and refused when it does not
  // fit); the other is not read.
  const bool byLibrary = kind == kLibraryKind || kind == kAssignedKind || kind == kExportedKind;
  const std::optional<int> id = mm::request::unsignedToId32(byLibrary ? libraryId : entityId);
  if (!id) {
    log.error("Id [%lu] does not fit an id", byLibrary ? libraryId : entityId);
    return false;
  }
  const bool brief = info->includeProperties;
  const bool withStatus = info->requesterValue == kStatusRequester;
  const unsigned long locale = identity().locale;

  if (kind == kDriveKind) {
    addDriveMedium(*this, *id, brief, locale);
    return true;
  }

  KVMMDBLibInfo libraries;
  std::vector<MediaInfoForGUI*> list;
  if (kind == kLibraryKind) {
    if (libraries.getMediaListForGUI(*id, list) != 0) return true;
    for (const MediaInfoForGUI* m : list) {
      addGeneralMediaItems(m);
      if (!brief) {
        el::addText(*this, kUniqueId, m->UniqueId);
        addLocation(*this, *m);
        addSlotValues(*this, *m);
        addLibrary(*this, *m);
        el::addInt(*this, kDisplayAttributes, low32(m->Attributes));
        el::addInt(*this, kExtendedAttributes, low32(m->ExtendedAttributes));
        addBackupTime(*this, *m);
        addPhysicalSize(*this, *m);
        el::addInt64(*this, kValue9518, m->Value9518);
        addContainer(*this, *m);
        addValues9182(*this, *m);
        el::addInt(*this, kValue9793, m->Value9793);
        el::addText(*this, kMediaTypeName, m->MediaTypeName);
        el::addInt(*this, kCreationTime, low32(m->CreationTime));
        el::addInt(*this, kLastExportTime, low32(m->LastExportTime));
      }
      if (withStatus) addMediaStatus(m->MediaId, static_cast<unsigned long>(m->Attributes));
    }
    KVMMDBLibInfo::deleteList(list);
    // The unidentified media keep their whole record in the brief form too.
    if (libraries.getUnidentifiedMediaListForGUI(*id, list) != 0) return true;
    const std::string notIdentified = mm::request::locText(kMsgNotIdentified, locale);
    for (const MediaInfoForGUI* m : list) {
      el::addIdText(*this, kMedium, m->MediaId, m->BarCode);
      el::addText(*this, kUniqueId, (m->Attributes & kUnidentifiedBit) ? "" : notIdentified);
      addLocation(*this, *m);
      addLibrary(*this, *m);
      el::addInt(*this, kDisplayAttributes, low32(m->Attributes));
      el::addInt(*this, kExtendedAttributes, low32(m->ExtendedAttributes));
      addContainer(*this, *m);
      addValues9182(*this, *m);
      if (withStatus) addMediaStatus(m->MediaId, static_cast<unsigned long>(m->Attributes));
      el::addInt(*this, kValue9793, m->Value9793);
    }
    KVMMDBLibInfo::deleteList(list);
    return true;
  }

  int read = 0;
  if (groupKind) {
    read = KVMMDBSpareGroup().getMediaListInGroupForGUI(*id, list);
  } else if (kind == kAssignedKind) {
    read = libraries.getAssignedMediaListByLibrary(*id, list);
  } else {
    read = libraries.getExportedMediaListForGUI(*id, list);
  }
  if (read != 0) return true;
  for (const MediaInfoForGUI* m : list) {
    addGeneralMediaItems(m);
    if (brief) {
      lookupMediaProperties(static_cast<unsigned long>(m->MediaId));
    } else if (groupKind) {
      addLibrary(*this, *m);
      el::addText(*this, kUniqueId, m->UniqueId);
      addLocation(*this, *m);
      addSlotValues(*this, *m);
      el::addInt(*this, kDisplayAttributes, low32(m->Attributes));
      el::addInt(*this, kExtendedAttributes, low32(m->ExtendedAttributes));
      addStoredValues(*this, *m);
      el::addInt(*this, kValue9793, m->Value9793);
    } else if (kind == kAssignedKind) {
      addLibrary(*this, *m);
      el::addText(*this, kUniqueId, m->UniqueId);
      addLocation(*this, *m);
      addSlotValues(*this, *m);
      el::addInt(*this, kDisplayAttributes, low32(m->Attributes));
      addStoredValues(*this, *m);
      el::addInt64(*this, kValue9518, m->Value9518);
      el::addInt(*this, kValue9793, m->Value9793);
      el::addText(*this, kMediaTypeName, m->MediaTypeName);
    } else {
      // Exported media are reported at their export location, whatever
      // location the record gives.
      addLibrary(*this, *m);
      el::addText(*this, kUniqueId, m->UniqueId);
      el::addText(*this, kMediaTypeName, m->MediaTypeName);
      el::addTwoIdsText(*this, kLocation, 3, m->ExportLocationId, m->LocationName);
      el::addInt(*this, kDisplayAttributes, low32(m->Attributes));
      addStoredValues(*this, *m);
      el::addInt64(*this, kValue9518, m->Value9518);
      el::addInt(*this, kValue9793, m->Value9793);
      el::addInt(*this, kCreationTime, low32(m->CreationTime));
      el::addInt(*this, kLastExportTime, low32(m->LastExportTime));
    }
    if (kind == kExportedKind && withStatus) addLibrary(*this, *m);
  }
  if (groupKind) {
    KVMMDBSpareGroup::deleteList(list);
  } else {
    KVMMDBLibInfo::deleteList(list);
  }
  return true;
}

