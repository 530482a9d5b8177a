// What the files of the media lists area share (this header is theirs
// alone): the reply and element types and the message ids they name.
//
//   EvMediaMgr_MediaLists.cpp             registration and the thin get handlers
//   EvMediaMgr_MediaLists_builder.cpp     the media list builder (lookupMedia) and a medium's status
//   EvMediaMgr_MediaLists_properties.cpp  a medium's properties, its jobs, backup level names
//   EvMediaMgr_MediaLists_queries.cpp     search, media of jobs, erasable media, media by recording
//                                         format, media prediction
//   EvMediaMgr_MediaLists_contents.cpp    the XML media of a job and media contents listing
#pragma once

#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"

namespace mm::medialists {

// Reply types.
enum Reply : unsigned long {
  kMediaPropertiesReply = 1045,
  kDriveChildrenReply = 1090,
  kSpareGroupChildrenReply = 1091,
  kErasableMediaReply = 1126,
  kDriveMediaReply = 1142,
  kAssignedMediaReply = 8054,
  kExportedMediaReply = 8245,
  kMediaForJobReply = 8254,
  kMediaContentsReply = 8255,
  kMediaSearchReply = 8257,
  kExtendedMediaPropertiesReply = 9179,
};

// Elements.
enum Element : unsigned long {
  kSpareGroup = 2050,
  kRowEnd = 2052,
  kStoragePolicy = 2231,
  kSideStatus = 2252,
  kMedium = 2250,
  kMediumBarcode = 2251,
  kLocation = 2254,
  kMediaTypeName = 2255,
  kLastBackupTime = 2261,
  kContainer = 8107,
  kSlotAddress = 8150,
  kDescription = 8158,
  kSecondSlotValue = 8198,
  kSpareGroupType = 9175,
  kCopy = 8015,
  kUniqueId = 8217,
  kCreationTime = 8218,
  kLastExportTime = 8219,
  kSideName = 8221,
  kPhysicalSize = 8226,
  kLibrary = 8262,
  kDisplayAttributes = 8274,
  kAssignedText = 8424,
  kExtendedAttributes = 9493,
  kOfflineReason = 9584,
  kDriveOccupied = 9597,
  kDriveText = 9603,
};

// "Not available": the name of an entity that is not there.
inline constexpr unsigned long kMsgNotAvailable = 0x230002f6;
// The requester type that asks each medium's status in library and
// exported media lists.
inline constexpr unsigned int kStatusRequester = 13;

// The job list the storage policy manager reads, "<r><h jobId="ID" />...</r>",
// built as a document: each id is an escaped attribute value.
std::string jobListXml(const std::vector<std::string>& ids);

}  // namespace mm::medialists
