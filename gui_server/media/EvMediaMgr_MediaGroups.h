// What the files of the media groups area share (this header is theirs
// alone): the reply and element types of the group lookups and views.
//
//   EvMediaMgr_MediaGroups.cpp          registration and the thin get handlers
//   EvMediaMgr_MediaGroups_lookups.cpp  the group lists, group properties and spare group records
//   EvMediaMgr_MediaGroups_library.cpp  library children, storage policies of a library, slot names
//   EvMediaMgr_MediaGroups_control.h, _spareControl.cpp, _properties.cpp  the spare group control
//   EvMediaMgr_MediaGroups_unidentified.cpp  the unidentified group control
//   EvMediaMgr_MediaGroups_catalogs.cpp  tape catalogs
//   EvMediaMgr_MediaGroups_export.cpp   media lists by criteria, scheduled export, media of export jobs
#pragma once

namespace mm::mediagroups {

// Reply types.
enum Reply : unsigned long {
  kSpareGroupReply = 1023,
  kLibraryChildrenReply = 1044,
  kUnidentifiedReply = 1047,
  kUnidentifiedChildrenReply = 1092,
  kMediaOfGroupSummary = 1091,
  kAgedReply = 1132,
  kAgedChildrenReply = 1133,
  kStoragePoliciesReply = 5777,
  kCleaningReply = 8279,
  kCleaningChildrenReply = 8281,
  kDeprecatedReply = 8307,
  kDeprecatedChildrenReply = 8309,
  kSpareGroupListReply = 9131,
  kCatalogChildrenReply = 9487,
  kCatalogReply = 9488,
};

// Elements.
enum Element : unsigned long {
  kLibrary = 2049,
  kSpareGroup = 2050,
  kRowEnd = 2052,
  kMediaType = 2225,
  kUnidentifiedGroup = 2243,
  kUnidentifiedSummary = 2289,
  kGroupMediaCount = 2300,
  kLowWaterMark = 2301,
  kCopy = 5772,
  kStoragePolicy = 7746,
  kAgedGroup = 8129,
  kHighWaterMark = 8159,
  kGroupAttributes = 8160,
  kDefaultMediaType = 8179,
  kSpareGroupRecord = 8182,
  kForeignGroup = 8184,
  kCleaningGroup = 8277,
  kCleaningMediaType = 8282,
  kDeprecatedGroup = 8305,
  kCleaningLowWaterMark = 8437,
  kCleaningUpdateTime = 8438,
  kSpareGroupType = 9175,
  kCatalogGroup = 9485,
};

// List kinds of the media list builder (lookupMedia).
enum MediaListKind : unsigned long {
  kMediaInLibrary = 2,
  kUnidentifiedMedia = 3,
  kSpareGroupMedia = 4,
  kExportedMedia = 7,
  kCleaningMedia = 8,
  kDeprecatedMedia = 9,
  kAgedMedia = 10,
  kForeignMedia = 11,
  kCatalogMedia = 12,
};

// "The library's storage policies could not be read."
inline constexpr unsigned long kMsgStoragePoliciesNotRead = 0x230003AD;

}  // namespace mm::mediagroups
