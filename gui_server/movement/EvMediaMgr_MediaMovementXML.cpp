// The media movement XML area: the XML requests of media movement policies
// (create in _create.cpp, update in _update.cpp, delete in _delete.cpp,
// details in _details.cpp), the export location list (this file), and the
// binary export of media through media movement (_export.cpp), which the
// host calls by name.
//
// Rights, each asked before anything is changed, no alert:
//   create: media movement on each source library (canManageHaulMarkLibrary);
//   update, delete: manage the policy (canManageHaulMarkPolicy);
//   export: manage media movement policies in general (policy 0, at domain
//     scope);
//   the details ask the policy right too; the location list only reads.
// The user of these rights and of the audit records is the user the request
// runs for: a header that names another user is refused with code 1.
#include <string>
#include <utility>

#include "Db/Proc/MMS2GettmExportLocations.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementXML.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/security/RequestUser.h"

MM_XML_DISPATCH_AREA(MediaMovementXML) {
  MM_XML_HANDLER(table, 0x766bbc4a, onMsgHMPolicyControl, Writes);
  MM_XML_HANDLER(table, 0x76198eb6, onMsgGetLocations, Reads);
  MM_XML_HANDLER(table, 0x763bf69d, onMsgUpdateHMPolicyXML, Writes);
  MM_XML_HANDLER(table, 0x760beafb, onMsgDeleteHMPolicy, Writes);
  MM_XML_HANDLER(table, 0x76246670, getHMPolicyDetailsXML, Reads);
}

MM_HOST_CALL_AREA(MediaMovementXML) {
  MM_HOST_CALL(table, onMsgPerformExportViaHaulMark, Writes);
}

namespace mm::movement::xml {

Header readHeader(const VLMessageBase& request, unsigned long sequenceLocale) {
  Header header;
  header.locale = sequenceLocale;
  const VLMessageBase* part = request.findObject(0);
  if (part == nullptr) return header;
  if (const VLMessageBase* user = part->findObject(1)) header.namedUser = static_cast<unsigned long>(user->getInt(0));
  if (const VLMessageBase* locale = part->findObject(2))
    header.locale = static_cast<unsigned long>(static_cast<long>(static_cast<int>(locale->getInt(0))));
  return header;
}

void GenericAnswer::fail(long long code, const std::string& text) {
  message_.setInt(1, code);
  message_.setText(2, EvMediaMgr::MyLocalText(text));
}

bool requestUser(mm::request::Responder& responder, const Header& header, int& user, GenericAnswer& answer) {
  const unsigned long underway = static_cast<unsigned long>(static_cast<unsigned int>(responder.identity().user));
  unsigned long accepted = 0;
  if (userOfRequest(header.namedUser, underway, responder.tag(), accepted)) {
    user = responder.identity().user;
    return true;
  }
  answer.fail(kRefused, mm::request::locText(kMsgRequestNamesAnotherUser, header.locale, header.namedUser, underway));
  return false;
}

}  // namespace mm::movement::xml

using namespace mm::movement::xml;

long EvMediaMgr::onMsgGetLocations(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::onMsgGetLocations");
  EvDebug& log = responder.log();
  Api::GetLocationsReq request;
  Api::GetLocationsResp reply;
  GenericAnswer answer;
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", code);
    answer.fail(kMsgFrameworkNotStarted, responder.text(kMsgFrameworkNotStarted));
  } else if (const int unread = request.unserialize(text); unread != 0) {
    log.error("Error [%d] return from Api::GetLocationsReq::unserialize.", unread);
    answer.fail(kMsgRequestNotRead, responder.text(kMsgRequestNotRead));
  } else {
    const Header header = readHeader(request, responder.identity().locale);
    int user = 0;
    if (requestUser(responder, header, user, answer)) {
      MMS2GettmExportLocations locations(nullptr);
      locations.setIsolationType(4);
      locations.setValues(user);
      MessageList* list = reply.list(1);
      const int read = mm::request::eachRow(locations, [&](const MMS2GettmExportLocations_t& row) {
        Api::LocationInfo entry;
        if (row.LocationType & 0x2) entry.setInt(1, 1);
        VLMessageBase* location = entry.object(2);
        location->setInt(0, row.LocationId);
        location->setText(1, row.LocationName);
        list->append(std::move(entry));
      });
      if (read != 100) {
        // The locations read before the failure stay in the list.
        answer.fail(-1, mm::request::locText(kMsgLocationsNotRead, header.locale));
        log.debug("Error retrieving list of export locations, error = %s", locations.getErrorStr(read));
      }
    }
  }
  reply.setObject(2, answer.message());
  responder.answerSerialized(reply, text, answer.failed(), "Error [%d] return from Api::GenericResp::serialize.");
  return 1;
}
