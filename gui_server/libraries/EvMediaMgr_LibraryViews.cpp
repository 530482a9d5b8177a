// The library views area: the properties of one library and the library
// list (binary, reply type 1022), the library list in XML, the space of a
// library and the cloud vendor list.  This file registers them, frames the
// two binary requests and answers the space request; the lookups live in
// _properties.cpp and _list.cpp, the XML list in _listXml.cpp and the
// vendors in _vendors.cpp.  Nothing here writes a row.
#include <optional>
#include <string>

#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/SprocWrapper.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/log/EvGetLocText.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvBrowserSession.h"

MM_XML_DISPATCH_AREA(LibraryViews) {
  MM_XML_HANDLER(table, 0x0d27012f, onMsgGetLibraryListXML, Reads);
}

MM_HOST_CALL_AREA(LibraryViews) {
  MM_HOST_CALL(table, onMsgGetLibraryProperties, Reads);
  MM_HOST_CALL(table, onMsgGetLibraries, Reads);
  MM_HOST_CALL(table, onMsgGetLibrarySpaceInfoReq, Reads);
  MM_HOST_CALL(table, onMsgGetCloudVendorListXML, Reads);
}

namespace mm::libraryviews {

std::string viewText(unsigned long id, unsigned long locale) {
  char text[kTextSize];
  EvGetLocText(id, text, sizeof text, locale);
  return text;
}

}  // namespace mm::libraryviews

namespace {

// The space request logs under the tag of the handler it was made from.
const char kSpaceTag[] = "EvAppMgr::onMsgGetServerGroups";

// The space request's answers to the host when the request cannot be read.
constexpr long kFrameworkNotStarted = 0xB0001;
constexpr long kRequestNotRead = 0xB0002;

}  // namespace

// Word N of these requests (word 0 right after the sequence number) is
// parameter word N + 1 of the context.
bool EvMediaMgr::onMsgGetLibraryProperties(MessageInfo* info) {
  auto word = [info](size_t n) -> unsigned long { return info->parameterWord(n + 1); };
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetLibraryProperties",
                                   mm::libraryviews::kLibraryReply, {3}, [&] {
                                     return lookupLibraryProperties(word(0), word(1), word(2), word(3), true);
                                   });
}

bool EvMediaMgr::onMsgGetLibraries(MessageInfo* info) {
  auto word = [info](size_t n) -> unsigned long { return info->parameterWord(n + 1); };
  return mm::request::answerLookup(*this, info, "EvMediaMgr::onMsgGetLibraries", mm::libraryviews::kLibraryReply,
                                   {1, 2}, [&] {
                                     return lookupLibraries(info, word(0), word(1), word(2), word(3),
                                                            static_cast<int32_t>(word(4)));
                                   });
}

long EvMediaMgr::onMsgGetLibrarySpaceInfoReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kSpaceTag);
  SprocWrapper<MMGetLibSpaceInfoXML, MMGetLibSpaceInfoXML_t> space(kSpaceTag, nullptr);
  EVGui::GetLibrarySpaceInfoReq request;
  EvBrowserSession browserSession(static_cast<unsigned long>(identity().user));
  if (browserSession.isBrowserSessionValid(info->browserSessionId) != 1) {
    responder.failLogged("Browser session id [%u] has been closed.", info->browserSessionId);
    return -1;
  }
  if (VLMessageBase::Initialize() != 0) {
    markAnsweredWithFailure();
    return kFrameworkNotStarted;
  }
  if (request.unserialize(text) != 0) {
    markAnsweredWithFailure();
    return kRequestNotRead;
  }
  const std::optional<int> libraryId = mm::request::toId32(request.getint64(2));
  const std::optional<int> mountPathId = mm::request::toId32(request.getint64(7));
  if (!libraryId || !mountPathId) {
    responder.failLogged("The request names library [%lld] and mount path [%lld]: an id that does not fit",
                         static_cast<long long>(request.getint64(2)), static_cast<long long>(request.getint64(7)));
    return -1;
  }
  space.getCursor()->setValues(*libraryId, *mountPathId);
  text.clear();
  const int result = space.getXMLFromCursor(text, nullptr, false, true);
  if (result != 0) responder.failLogged("MMGetLibSpaceInfoXML failed: %s", space.getErrorString().c_str());
  return result;
}
