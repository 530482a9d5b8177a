// The media groups area: the groups of a tape library and their media as
// binary get replies (the lookups, EvMediaMgr_MediaGroups_lookups.cpp), the
// children of a library and the storage policies that use it
// (_library.cpp), the spare and unidentified group control requests
// (_spareControl.cpp, _properties.cpp, _unidentified.cpp), tape catalogs
// (_catalogs.cpp, two by request type code) and the media export views
// (_export.cpp).  The others are called by the host by name.
//
// Rights: the get handlers and views only read; no right is asked (the
// storage policy list shows only a library the user may see).  The control
// requests (_spareControl.cpp, _unidentified.cpp), the re-catalog mark
// (_catalogs.cpp) and the scheduled export (_export.cpp) name theirs.
//
// The cleaning, deprecated and aged requests carry the library in their
// second parameter word and the group in their third; the spare,
// unidentified and catalog requests in their third and fourth.  A word that
// names a library or group and does not fit a 32-bit id refuses the request
// with a plain failure reply before anything is read.
#include "gui_server/media/EvMediaMgr_MediaGroups.h"

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestLookup.h"

using namespace mm::mediagroups;
using mm::request::answerLookup;

namespace {

// The tape import question takes its values from the request: the user and
// the sequence number of the context, the text; its domain value is 0, the
// local domain (the host passes none).
long isTapeImportAllowedCall(EvMediaMgr& mgr, MessageInfo* info, std::string& text) {
  mgr.isTapeImportAllowed(0, info->header.sequenceNumber, info->userId, text);
  return 0;
}

}  // namespace

MM_HOST_CALL_AREA(MediaGroups) {
  MM_HOST_CALL(table, onMsgGetSpareMediaGroups, Reads);
  MM_HOST_CALL(table, onMsgGetSpareGroupListForLibOrDP, Reads);
  MM_HOST_CALL(table, onMsgGetSpareMediaGroupProperties, Reads);
  MM_HOST_CALL(table, onMsgGetCleaningGroup, Reads);
  MM_HOST_CALL(table, onMsgGetCleaningGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetDeprecatedGroup, Reads);
  MM_HOST_CALL(table, onMsgGetDeprecatedGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetAgedGroupForLibrary, Reads);
  MM_HOST_CALL(table, onMsgGetAgedGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetCatalogGroups, Reads);
  MM_HOST_CALL(table, onMsgGetCatalogGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetUnidentifieds, Reads);
  MM_HOST_CALL(table, onMsgGetUnidentifiedGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetUnidentifiedProperties, Reads);
  MM_HOST_CALL(table, onMsgGetLibraryChildren, Reads);
  MM_HOST_CALL(table, onMsgGetAGCListByLibId, Reads);
  MM_HOST_CALL(table, onMsgSpareMediaGroupControl, Writes);
  MM_HOST_CALL(table, onMsgUnidentifiedGroupControl, Writes);
  MM_HOST_CALL(table, onMsgGetMediaList, Writes);
  MM_HOST_CALL(table, onMsgGetMediaListForExportJob, Reads);
  MM_HOST_CALL_ADAPTER(table, isTapeImportAllowed, isTapeImportAllowedCall, Reads);
}

MM_XML_DISPATCH_AREA(MediaGroups) {
  MM_XML_HANDLER(table, 0x0a00002b, onMsgMarkMediaToRecatalog, Writes);
  MM_XML_HANDLER(table, 0x0a000029, onMsgViewCatalogContents, Reads);
}

namespace {

unsigned long word(const MessageInfo* info, size_t n) { return info->parameterWord(n); }

}  // namespace

bool EvMediaMgr::onMsgGetSpareMediaGroups(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetSpareMediaGroups", kSpareGroupReply, {3},
                      [&] { return lookupSpareMediaGroups(info, word(info, 1), word(info, 2), word(info, 3)); });
}

bool EvMediaMgr::onMsgGetSpareMediaGroupProperties(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetSpareMediaGroupProperties", kSpareGroupReply, {4}, [&] {
    return lookupSpareMediaGroupProperties(word(info, 1), word(info, 2), word(info, 3), word(info, 4), info);
  });
}

bool EvMediaMgr::onMsgGetUnidentifieds(MessageInfo* info) {
  answerLookup(*this, info, "EvMediaMgr::onMsgGetUnidentifieds", kUnidentifiedReply, {3},
               [&] { return lookupUnidentifieds(info, word(info, 1), word(info, 2), word(info, 3)); });
  return true;
}

bool EvMediaMgr::onMsgGetUnidentifiedProperties(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetUnidentifiedProperties", kUnidentifiedReply, {4}, [&] {
    return lookupUnidentifiedProperties(word(info, 1), word(info, 2), word(info, 3), word(info, 4));
  });
}

bool EvMediaMgr::onMsgGetUnidentifiedGroupChildren(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetUnidentifiedGroupChildren", kUnidentifiedChildrenReply,
                      {3, 4}, [&] {
                        return lookupMedia(info, kUnidentifiedMedia, word(info, 1), word(info, 2), word(info, 3),
                                           word(info, 4));
                      });
}

bool EvMediaMgr::onMsgGetCleaningGroup(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetCleaningGroup", kCleaningReply, {2},
                      [&] { return lookupCleaningGroup(info, word(info, 1), 0, word(info, 2)); });
}

bool EvMediaMgr::onMsgGetDeprecatedGroup(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetDeprecatedGroup", kDeprecatedReply, {2},
                      [&] { return lookupDeprecatedGroup(info, word(info, 1), 0, word(info, 2)); });
}

bool EvMediaMgr::onMsgGetAgedGroupForLibrary(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetAgedGroupForLibrary", kAgedReply, {2},
                      [&] { return lookupAgedGroupForLibrary(info, word(info, 1), 0, word(info, 2)); });
}

bool EvMediaMgr::onMsgGetCatalogGroups(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetCatalogGroups", kCatalogReply, {3},
                      [&] { return lookupCatalogGroups(info, word(info, 1), word(info, 2), word(info, 3)); });
}

// The children of a cleaning, deprecated or aged group: library word 2,
// group word 3, the summary of the group's media first.
static bool groupChildren(EvMediaMgr& mgr, MessageInfo* info, const char* tag, unsigned long reply,
                          unsigned long kind) {
  return answerLookup(mgr, info, tag, reply, {2, 3}, [&] {
    mgr.GetMMSummaryPage(info, kMediaOfGroupSummary, word(info, 3), 0);
    return mgr.lookupMedia(info, kind, word(info, 1), 0, word(info, 2), word(info, 3));
  });
}

bool EvMediaMgr::onMsgGetCleaningGroupChildren(MessageInfo* info) {
  return groupChildren(*this, info, "EvMediaMgr::onMsgGetCleaningGroupChildren", kCleaningChildrenReply,
                       kCleaningMedia);
}

bool EvMediaMgr::onMsgGetDeprecatedGroupChildren(MessageInfo* info) {
  return groupChildren(*this, info, "EvMediaMgr::onMsgGetDeprecatedGroupChildren", kDeprecatedChildrenReply,
                       kDeprecatedMedia);
}

bool EvMediaMgr::onMsgGetAgedGroupChildren(MessageInfo* info) {
  return groupChildren(*this, info, "EvMediaMgr::onMsgGetAgedGroupChildren", kAgedChildrenReply, kAgedMedia);
}

bool EvMediaMgr::onMsgGetCatalogGroupChildren(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetCatalogGroupChildren", kCatalogChildrenReply, {3, 4}, [&] {
    GetMMSummaryPage(info, kMediaOfGroupSummary, word(info, 4), 0);
    return lookupMedia(info, kCatalogMedia, word(info, 1), word(info, 2), word(info, 3), word(info, 4));
  });
}

bool EvMediaMgr::onMsgGetSpareGroupListForLibOrDP(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetSpareGroupListForLibOrDP", kSpareGroupListReply, {2, 3, 4},
                      [&] { return lookupSpareGroupsForLibOrDP(word(info, 2), word(info, 3), word(info, 4)); });
}
