// What the files of the library views area (EvMediaMgr_LibraryViews*.cpp)
// share: the reply type and elements of the binary views, the message ids
// of their texts, and the texts themselves in a request's locale.
//
// Thread-safety: constants and reentrant functions.
#pragma once

#include <functional>
#include <string>

#include "gui_server/frame/RequestTexts.h"

class EvDebug;
class MessageList;
struct MMGetDriveListWC_t;
struct MMGetMountPathListWC_t;
namespace EVGui {
class DriveInfoWC;
class MountPathInfoWC;
}

namespace mm::libraryviews {

// The reply type of the library properties and the library list.
inline constexpr unsigned long kLibraryReply = 1022;

// Elements of the binary views.
enum Element : unsigned long {
  kCapabilityBits = 2422,
  kMediaAgent = 2048,
  kLibrary = 2049,
  kRowEnd = 2052,
  kDriveCountVendor = 2220,
  kSlotCountModel = 2221,
  kDefaultScratchPool = 2222,
  kLibraryStatus = 2223,
  kMediaType = 2225,
  kMediaCount = 8045,
  kFreeSlots = 8049,
  kBroken = 8050,
  kDrivePool = 8061,
  kLowWaterMarkPercent = 8072,
  kHost = 8070,
  kLibraryType = 8081,
  kSubType = 8082,
  kMaxWriters = 8122,
  kTotalWriters = 8123,
  kCapSlot = 8149,
  kControllingArm = 8152,
  kDescription = 8154,
  kStandAloneCheck = 8161,
  kSerialNumber = 8178,
  kMailSlots = 8183,
  kPrevIES = 8187,
  kPeriodicMBCheck = 8188,
  kAutoImportDisabled = 8189,
  kTurInterval = 8190,
  kReadRetry = 8192,
  kInstallTime = 8211,
  kBarcodeReader = 8212,
  kFirmware = 8213,
  kLastServiceTime = 8214,
  kController = 8215,
  kStatusReason = 8216,
  kMasterPool = 8235,
  kLowWaterMark = 8273,
  kSoftState = 8288,
  kClientOs = 8293,
  kExternalGuid = 8292,
  kAttribute = 8314,
  kSoftErrors = 8321,
  kHardErrors = 8322,
  kMountTimeout = 8323,
  kUnmountTimeout = 8324,
  kDefaultMediaType = 8325,
  kControllerHost = 8346,
  kControllerActive = 8347,
  kControllerEnabled = 8349,
  kControllerScsi = 8350,
  kAnyControllerActive = 8355,
  kControllerSoftState = 8376,
  kFreeSpace = 8405,
  kCapacity = 8406,
  kStorageKind = 8443,
  kMediaAppendable = 8442,
  kDriveCleanInterval = 8456,
  kTopSlot = 8478,
  kBottomSlot = 8479,
  kStartVms = 8480,
  kBarcodePattern = 8486,
  kCacheMount = 8491,
  kOverwriteStandAlone = 9082,
  kSlotCount = 9126,
  kExtendedAttributes = 9129,
  kThresholdPercentage = 9152,
  kThresholdVariation = 9153,
  kOpenMB = 9158,
  kDoorOpenOnStartup = 9159,
  kLowWaterMarkMB = 9214,
  kDiskTotalFreeSpace = 9532,
  kDiskTotalSpace = 9539,
  kLibraryServer = 9588,
  kWarningWaterMark = 9602,
  kVtlType = 9614,
  kHasSiloData = 9618,
  kAllLibraries = 9634,
  kOutOfSpaceAlertDays = 9657,
  kStoragePolicyCopyPair = 9745,
  kHybridCloudLibrary = 9788,
  kWritableSpace = 9796,
  kMediaAgentDisplayName = 9797,
  kDeviceType = 9525,
  kLogCaching = 9833,
  kOfflineWhileEnabled = 16073,
  kAnyDataWritten = 22011,
};

// Texts of the views, by message id.
inline constexpr unsigned long kMsgOnline = 0x4000000B;
inline constexpr unsigned long kMsgOffline = 0x4000000C;
inline constexpr unsigned long kMsgBroken = 0x2300033A;
inline constexpr unsigned long kMsgNotBroken = 0x2300033B;
inline constexpr unsigned long kMsgSoftStateUp = 0x23000338;
inline constexpr unsigned long kMsgSoftStateDown = 0x23000339;
inline constexpr unsigned long kMsgNoDefaultMediaType = 0x230003B4;
inline constexpr unsigned long kMsgLibraryStatusDefault = 0x3E000216;
inline constexpr unsigned long kMsgAllMountPathsOffline = 0x400003E1;

// The size of the buffer a view looks a text up into: longer texts are cut
// at a UTF-8 boundary, as the consoles read them.
inline constexpr unsigned long kTextSize = 1024;

// The text of message ID in LOCALE, cut to kTextSize - 1 bytes.
std::string viewText(unsigned long id, unsigned long locale);

// True for the mount path types that give a disk library its storage kind.
inline bool isStorageKindType(int mountPathType) {
  return mountPathType == 1 || mountPathType == 2 || mountPathType == 4 || mountPathType == 5 || mountPathType == 7;
}

// True for the library types driven through library controllers.
inline bool hasControllers(int libraryType) {
  return libraryType == 1 || libraryType == 2 || libraryType == 4 || libraryType == 5;
}

// The record of drive row D (EvMediaMgr_LibraryViews_drives.cpp): fields 1
// to 10; the accessibility text by the first rule that holds: an enabled
// drive with attribute bit 0x100, then 0x80 (their texts in
// ATTRIBUTELOCALE), accessible 0, 1 or 2 (in LOCALE), otherwise empty; the
// online text in LOCALE.
EVGui::DriveInfoWC driveRecord(const MMGetDriveListWC_t& d, unsigned long attributeLocale, unsigned long locale);
// The mount status text of a drive (1 to 4) in LOCALE; empty for any other
// status.
std::string driveMountStatusText(int mountStatus, unsigned long locale);

// The mount paths of a disk library as the library information and the
// storage pool details show them (EvMediaMgr_LibraryViews_mountPaths.cpp).
struct MountPathListing {
  int libraryId = 0;
  std::string libraryName;
  // The locale of each mount path's state text.
  unsigned long stateLocale = 0;
  // Completes a record before it is appended (may be empty); false ends the
  // listing there, the record not appended.
  std::function<bool(const MMGetMountPathListWC_t& row, EVGui::MountPathInfoWC& record)> complete;
};

// Appends to PATHS one EVGui::MountPathInfoWC per mount path of the
// listing's library whose own row can be read (a debug line on LOG for
// each one that cannot): id, name, device, type, state text, jobs, media
// agents, data server type, library and log caching flag.  The state text:
// online, with " (" the text of 0x200001D7 ")" when the mount path takes no
// writer; offline, always with " (" its reason ")", the reason possibly
// empty.  Returns 100 after the last row, 0 when COMPLETE ended the
// listing, else the code of the read that failed, after the error line
// "Error fetching Mount Path list for library [%d]. Error [%s]" on LOG.
int listMountPaths(EvDebug& log, const MountPathListing& listing, MessageList& paths);

}  // namespace mm::libraryviews
