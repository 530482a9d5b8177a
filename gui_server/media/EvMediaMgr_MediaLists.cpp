// The media lists area: the media of a library, a drive or a media group as
// reply records (the builder, EvMediaMgr_MediaLists_builder.cpp), one
// medium's properties and jobs (_properties.cpp), searches and lists of
// media by job, erasability and recording format, and the media prediction
// of a restore (_queries.cpp), and the XML media of a job and media contents
// listing (_contents.cpp).  All are called by the host by name; the media of
// a job is also reached by its request type code.
//
// Every request here only reads.  Ids the request names in its parameter
// words are refused, with a plain failure reply and nothing read, when they
// do not fit a 32-bit id; the words that the handlers pass on unread are not
// checked.
#include "gui_server/media/EvMediaMgr_MediaLists.h"

#include <string>

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestLookup.h"

using namespace mm::medialists;

namespace {

// The binary overload of the media contents request, beside its XML one.
using BinaryContents = bool (EvMediaMgr::*)(MessageInfo*);
using XmlContents = int (EvMediaMgr::*)(std::string&, unsigned long);

}  // namespace

MM_HOST_CALL_AREA(MediaLists) {
  MM_HOST_CALL(table, onMsgGetLibraryAssignedMedia, Reads);
  MM_HOST_CALL(table, onMsgGetLibraryExportedMedia, Reads);
  MM_HOST_CALL(table, onMsgGetSpareMediaGroupChildren, Reads);
  MM_HOST_CALL(table, onMsgGetDriveChildren, Reads);
  MM_HOST_CALL(table, onMsgGetMediaForGroup, Reads);
  MM_HOST_CALL(table, onMsgGetMediaProperties, Reads);
  MM_HOST_CALL(table, onMsgGetExtendedMediaProperties, Reads);
  MM_HOST_CALL(table, onMsgSearchMedia, Reads);
  MM_HOST_CALL(table, onMsgGetMediaForJob, Reads);
  MM_HOST_CALL(table, onMsgGetErasableMediaList, Reads);
  MM_HOST_CALL(table, onMsgGetMediaListByDriveRecFmt, Reads);
  MM_HOST_CALL(table, onMsgMediaPrediction, Reads);
  MM_HOST_CALL_AS(table, onMsgGetMediaContents, BinaryContents, Reads);
  MM_HOST_CALL_AS(table, onMsgGetMediaContents, XmlContents, Reads);
}

MM_XML_DISPATCH_AREA(MediaLists) {
  MM_XML_HANDLER(table, 0x0d00064f, onMsgGetMediaByJob, Reads);
}

using mm::request::answerLookup;

bool EvMediaMgr::onMsgGetLibraryAssignedMedia(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetLibraryAssignedMedia", kAssignedMediaReply, {3}, [&] {
    GetMMSummaryPage(info, kAssignedMediaReply, info->parameterWord(3), 0);
    return lookupMedia(info, 6, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3), 0);
  });
}

bool EvMediaMgr::onMsgGetLibraryExportedMedia(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetLibraryExportedMedia", kExportedMediaReply, {3}, [&] {
    GetMMSummaryPage(info, kExportedMediaReply, info->parameterWord(3), 0);
    return lookupMedia(info, 7, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3), 0);
  });
}

bool EvMediaMgr::onMsgGetSpareMediaGroupChildren(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetSpareMediaGroupChildren", kSpareGroupChildrenReply, {3, 4},
                      [&] {
                        GetMMSummaryPage(info, kSpareGroupChildrenReply, info->parameterWord(4), 0);
                        return lookupMedia(info, 4, info->parameterWord(1), info->parameterWord(2),
                                           info->parameterWord(3), info->parameterWord(4));
                      });
}

bool EvMediaMgr::onMsgGetDriveChildren(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetDriveChildren", kDriveChildrenReply, {3, 4}, [&] {
    GetMMSummaryPage(info, kDriveChildrenReply, info->parameterWord(4), 0);
    return lookupMedia(info, 1, info->parameterWord(1), info->parameterWord(2), info->parameterWord(3),
                       info->parameterWord(4));
  });
}

bool EvMediaMgr::onMsgGetMediaForGroup(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaForGroup", kMediaPropertiesReply, {3, 4}, [&] {
    return lookupMedia(info, info->parameterWord(5), info->parameterWord(1), info->parameterWord(2),
                       info->parameterWord(3), info->parameterWord(4));
  });
}

bool EvMediaMgr::onMsgGetMediaProperties(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetMediaProperties", kMediaPropertiesReply, {2},
                      [&] { return lookupMediaProperties(info->parameterWord(2)); });
}

bool EvMediaMgr::onMsgGetExtendedMediaProperties(MessageInfo* info) {
  return answerLookup(*this, info, "EvMediaMgr::onMsgGetExtendedMediaProperties", kExtendedMediaPropertiesReply,
                      {2}, [&] { return lookupExtendedMediaProperties(info->parameterWord(2)); });
}

// The binary media contents request is answered empty.
bool EvMediaMgr::onMsgGetMediaContents(MessageInfo* info) {
  begin(kMediaContentsReply, info->header.sequenceNumber, &info->connection, true);
  const bool result = lookupMediaContents(info->parameterWord(2), info->parameterWord(3));
  end(0);
  return result;
}
