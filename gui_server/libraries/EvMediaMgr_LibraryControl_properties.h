// What the files of the library property change (operation 15 of the
// library control request) share, and theirs alone:
//
//   EvMediaMgr_LibraryControl_properties.cpp           the run as a whole, the common
//                                                      steps, type 9, the first tape
//                                                      steps, labelling, the closing audit
//   EvMediaMgr_LibraryControl_properties_tape.cpp      configuration string, timeouts,
//                                                      stand-alone media, option bits,
//                                                      read retry, VMS slots
//   EvMediaMgr_LibraryControl_properties_magnetic.cpp  a disk library: medium description,
//                                                      mount path, library settings, device
//
// One run keeps the rows it reads, the audit record it gathers (written
// before each outside call of the run with what it changed so far, and by
// the closing audit) and the two mount path marks.  The request-wide marks
// (change audited, alert comment) live in the request state.
//
// Ownership: a PropertyRun lives for one run of operation 15, owned by the
// request.  Thread-safety: belongs to the request's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/mm/KVMMlibInfo.h"

namespace mm::librarycontrol {

// Element types operation 15 reads (the others of the request are named in
// EvMediaMgr_LibraryControl.h).
enum PropertyElement : unsigned int {
  kEnabledState = 2223,
  kMediaTypeElement = 2225,
  kMountPathMediaType = 8088,
  kMountPathWriters = 8089,
  kMaxWritersOfLibrary = 8122,
  kReserveSpace = 8145,
  kMaxDataToWrite = 8146,
  kLibraryDescription = 8154,
  kMediaDescription = 8158,
  kStandAloneCheck = 8161,
  kPrevIES = 8187,
  kPeriodicMailboxCheck = 8188,
  kAutoImportDisabled = 8189,
  kTurInterval = 8190,
  kMountPathAttribute = 8191,
  kReadRetry = 8192,
  kAlias = 8251,
  kMountPathValue8270 = 8270,
  kMountPathMaxWriters = 8271,
  kLowWatermark = 8273,
  kMountPathValue8283 = 8283,
  kAutoCleanText = 8313,
  kOptionBits = 8314,
  kMountTimeout = 8323,
  kUnmountTimeout = 8324,
  kAutoDiscoverValue = 8325,
  kAutoDiscoverText = 8326,
  kMountPathType = 8407,
  kDeviceEnabled = 8410,
  kDeviceRename = 8423,
  kMediaAppendable = 8442,
  kDriveCleaning = 8456,
  kVmsSlots = 8480,
  kBarcodePattern = 8486,
  kCacheMount = 8491,
  kOverwriteStandAlone = 9082,
  kExtendedBits = 9129,
  kMailboxRemoval = 9158,
  kDoorOpenOnStartup = 9159,
  kPnpMinDiskSize = 9214,
  kFixedOverwritePeriod = 9251,
  kWarningWatermark = 9602,
  kOutOfSpaceAlert = 9657,
  kHybridCloud = 9788,
  kCredential = 9819,
};

inline constexpr int kEntityLibrary = 9;
inline constexpr int kEntityMountPath = 52;
inline constexpr int kAuditPropertyChange = 0x5400006a;
inline constexpr int kParamLibraryName = 0x550000bf;
inline constexpr int kParamMountPathHeader = 0x550000c4;
inline constexpr unsigned int kPropertiesCode = 15;

// How a step of operation 15 went: on to the next step; failed (its text
// kept for the reply: the settings done before it stay, with their record
// and alert, Request::keepSettingsDone); over (answered, the request ends
// at once, without the closing audit: a refusal or a value refused before
// the first change).
enum class Went { On, Failed, Over };

struct PropertyRun {
  MMLibrary_t start;  // the library's row when the run began
  // Read again at the start of the tape path, and in the turn of each
  // change whose record shows the value it replaces (an earlier outside
  // call of the run let other consoles change it).
  MMLibrary_t tape;
  // The bits the record compares with: as the run began, or as they stood
  // when the last record was written.
  unsigned int oldOptionBits = 0;
  unsigned int oldExtendedBits = 0;
  bool mountPathEntity = false;  // the closing record names the mount path
  bool mountPathHeader = false;  // the mount path header is in the record
  // The time-outs, the drive cleaning interval and the stand-alone
  // overwrite period in seconds, as the setters take them (propertyValues);
  // -1 for a time-out not given.
  int mountSeconds = -1;
  int unmountSeconds = -1;
  int driveCleanSeconds = 0;
  int overwriteSeconds = 0;
  std::string placeholder;       // the text of an absent alias
  bool autoRefresh = false;
  KVMMlibInfo library{1};
  // The record of the changes since the last one written (Request::beginRunAudit).
  std::optional<mm::request::AuditRecord> audit;
  // The text of the setting that failed (Request::failProperty).
  std::string failure;
  // The main file's count of changed rows as the run began (nothing when
  // it could not be read): tells whether a failed run keeps changes.
  std::optional<int64_t> rowsChangedBefore;
};

}  // namespace mm::librarycontrol
