// The XML requests of one tape library: the edit of its enabled status,
// maintenance mode and name (0x0df0eb05, here), and the library operations
// (0x0ce28de3: reset, export options, export through media movement) with
// the direct media export (_operations.cpp, _export.cpp).  This file
// registers the area.
//
// Rights: the edit, the reset and the export options need the manage right
// on the library (libraryManageRefusal in the local domain, no alert on a
// refusal), asked before anything changes; the exports need the media
// movement policy right on the whole domain (movementPolicyRefusal with
// policy 0), the direct export through its host call's adapter before any
// change.
//
// Transactions: the edit's three changes and its audit record are the
// frame's request transaction, kept only when the edit is answered as a
// success.  The operations' changes are the request transaction too,
// committed before each outside call and at the end of a request answered
// as a success.
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/audit/EvMessageContainer.h"
#include "platform/db/DBtran.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"

long exportMediaOperationCall(EvMediaMgr& mgr, MessageInfo* info, std::string& text);

MM_XML_DISPATCH_AREA(LibraryXml) {
  MM_XML_HANDLER(table, 0x0ce28de3, onMsgRunLibraryOperations, Writes);
  MM_XML_HANDLER(table, 0x0df0eb05, onMsgEditTapeLibraryProperties, Writes);
}

MM_HOST_CALL_AREA(LibraryXml) {
  MM_HOST_CALL_ADAPTER(table, ExportMediaOperation, exportMediaOperationCall, Writes);
}

namespace {

const char kEditTag[] = "EvMediaMgr::onMsgEditTapeLibraryProperties";
const char kRenameTag[] = "EvMediaMgr::EditTapeLibraryAliasName";

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgAccessRefused = 0x4200000c;          // the refusal
constexpr unsigned long kMsgStatusNotSet = 0x23000c3f;       // "Enable"/"Disable", the library's name
constexpr unsigned long kMsgMaintenanceNotSet = 0x23000c3e;  // "ON"/"OFF", the library's name
constexpr unsigned long kMsgNotRenamed = 0x23000df7;         // current name, new name
constexpr unsigned long kMsgLibraryNotFound = 0x2300070d;    // the library id
constexpr unsigned long kMsgLibraryNotRead = 0x2300070e;     // the library id

constexpr int kEntityLibrary = 9;
constexpr int kAuditLibraryEdit = 0x5400006a;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamEnabled = 0x550000e9;
constexpr int kParamDisabled = 0x550000ea;
constexpr int kParamMaintenanceOn = 0x5500017e;
constexpr int kParamMaintenanceOff = 0x5500017f;
constexpr int kParamRenamed = 0x42000016;

// Bit of the library's extended attributes that marks maintenance mode.
constexpr int kMaintenanceBit = 0x200;

// The edit of one library after its request was read: what it asks, the
// failure text when a step fails.
class LibraryEdit {
 public:
  LibraryEdit(EvMediaMgr& mgr, mm::request::Responder& responder) : mgr_(mgr), responder_(responder) {}

  std::optional<std::string> run(int libraryId, int status, int maintenance, const std::string& newName) {
    const mm::request::Identity& who = responder_.identity();
    if (const mm::request::Refusal refused = mgr_.libraryManageRefusal(who, 0, libraryId)) {
      responder_.log().error("Security check failed for user [%d] on library[%d] with error [%s].", who.user,
                             libraryId, refused.text().c_str());
      return refused.answerText(kMsgAccessRefused, who.locale);
    }
    // The library as it stands: a read that fails is a failure, never a
    // library that is disabled or out of maintenance (the requested state
    // would be taken as reached).
    MMDebug debug(kEditTag);
    MMLibraryDB libraries(debug);
    MMLibrary_t library;
    if (const int code = libraries.getInfo(libraryId, library)) {
      responder_.log().error("Failed to read library [%d]: %s", libraryId, libraries.getErrorText());
      return responder_.text(code == mm::db::kNoData ? kMsgLibraryNotFound : kMsgLibraryNotRead, libraryId);
    }
    const std::string name = library.AliasName;
    mm::request::AuditRecord audit(kEntityLibrary, libraryId, kAuditLibraryEdit, who.user);
    audit.param(kParamLibraryName, name);

    if (status >= 0) {
      const char* word = status < 1 ? "Disable" : "Enable";
      responder_.log().debugLvl(3,
                                "Tape library properties update - Request to edit Status [%s] for the Library[%d,%s]. ",
                                word, libraryId, name.c_str());
      EvMessageContainer step;
      if (mgr_.EditTapeLibraryStatus(libraryId, status, library.LibraryEnabled, step, nullptr) != 0) {
        responder_.log().error("Failed to edit status[%s] for the library[%d,%s].", word, libraryId, name.c_str());
        return responder_.text(kMsgStatusNotSet, word, name);
      }
      if (step.getMessageId() != 0) audit.param(step);
    }
    if (maintenance >= 0) {
      const char* word = (maintenance & kMaintenanceBit) != 0 ? "ON" : "OFF";
      responder_.log().debugLvl(
          3, "Tape library properties update - Request to edit maintenance mode [%s] for the Library[%d,%s].", word,
          libraryId, name.c_str());
      // The mode is the bit of the extended attributes: the request's bit is
      // compared with that bit, never with the library's option bits.
      EvMessageContainer step;
      if (mgr_.EditTapeLibraryMaintenanceMode(libraryId, maintenance & kMaintenanceBit,
                                              library.ExtendedAttributes & kMaintenanceBit, step, nullptr) != 0) {
        responder_.log().error("Failed to edit maintenance mode [%s] for the library[%d,%s].", word, libraryId,
                               name.c_str());
        return responder_.text(kMsgMaintenanceNotSet, word, name);
      }
      if (step.getMessageId() != 0) audit.param(step);
    }
    if (!newName.empty()) {
      responder_.log().debugLvl(
          3, "Tape library properties update - Request to edit library name to %s for the Library[%d,%s].",
          newName.c_str(), libraryId, name.c_str());
      EvMessageContainer step;
      if (mgr_.EditTapeLibraryAliasName(libraryId, newName, name, step, nullptr) != 0) {
        responder_.log().error("Failed to edit library name to %s for the library[%d,%s].", newName.c_str(),
                               libraryId, name.c_str());
        return responder_.text(kMsgNotRenamed, name, newName);
      }
      audit.param(step);
    }
    audit.write();
    return std::nullopt;
  }

 private:
  EvMediaMgr& mgr_;
  mm::request::Responder& responder_;
};

}  // namespace

int EvMediaMgr::EditTapeLibraryStatus(int libraryId, int requested, int current, EvMessageContainer& message,
                                      DBtran* tran) {
  if (requested == current) return 0;
  MMDebug debug(kEditTag);
  MMLibraryDB libraries(debug);
  if (requested > 0) {
    message.SetMessageID(kParamEnabled, true);
    return libraries.setEnabled(libraryId, tran);
  }
  message.SetMessageID(kParamDisabled, true);
  return libraries.setDisabled(libraryId, tran);
}

int EvMediaMgr::EditTapeLibraryMaintenanceMode(int libraryId, int requested, int current,
                                               EvMessageContainer& message, DBtran* tran) {
  if (requested == current) return 0;
  KVMMDBLibInfo libraryData;
  if ((requested & kMaintenanceBit) != 0) {
    message.SetMessageID(kParamMaintenanceOn, true);
    return libraryData.setLibExtendedAttribute(libraryId, kMaintenanceBit, 0, tran);
  }
  message.SetMessageID(kParamMaintenanceOff, true);
  return libraryData.setLibExtendedAttribute(libraryId, 0, kMaintenanceBit, tran);
}

int EvMediaMgr::EditTapeLibraryAliasName(int libraryId, std::string newName, std::string currentName,
                                         EvMessageContainer& message, DBtran* tran) {
  MMDebug debug(kRenameTag);
  MMLibraryDB libraries(debug);
  const int code = libraries.setAliasName(libraryId, newName.c_str(), tran);
  if (code != 0) {
    char reason[1024] = {};
    libraries.getErrorStringForCode(libraries.getErrorCode(), reason, sizeof reason, 0);
    EvDebug().Error(kRenameTag, "Failed to rename the library [%s] to [%s]. Reason - %s ", currentName.c_str(),
                    newName.c_str(), reason);
    return code;
  }
  message.SetMessageID(kParamRenamed, true);
  message << currentName.c_str() << newName.c_str();
  return 0;
}

long EvMediaMgr::onMsgEditTapeLibraryProperties(MessageInfo* /*info*/, std::string& xml) {
  mm::request::Responder responder(*this, kEditTag);
  EVGui::GenericResp answer;
  mm::request::XmlViewFrame frame(*this, responder, answer);
  LibraryEdit edit(*this, responder);
  EVGui::SetTapeLibraryPropertiesRequest request;
  if (frame.open(request, xml, "Error [%d] return from EVGui::SetTapeLibraryPropertiesRequest::unserialize.")) {
    const VLMessageBase* record = request.findObject(1);
    const VLMessageBase* entity = record != nullptr ? record->findObject(1) : nullptr;
    const std::optional<int> libraryId = mm::request::toId32(entity != nullptr ? entity->getInt(0) : 0);
    // A status or maintenance value left out leaves that property alone:
    // read as 0 it would disable the library or end its maintenance.  Each
    // is a 32-bit value in a 64-bit field: one that does not fit is refused,
    // never cut to another state.
    std::optional<int> values[2] = {-1, -1};
    int wide = 0;  // the field that does not fit, if any
    for (const int field : {2, 3}) {
      if (record == nullptr || !record->isSet(field)) continue;
      values[field - 2] = mm::request::toId32(record->getInt(field));
      if (!values[field - 2] && wide == 0) wide = field;
    }
    const std::string newName = record != nullptr ? record->getText(4) : std::string();
    if (!libraryId) {
      responder.log().error("The library id of the request does not fit 32 bits: refused");
      frame.fail(kMsgRequestNotRead);
    } else if (wide != 0) {
      frame.failText(responder.loggedText(mm::request::kMsgFieldDoesNotFit, wide,
                                          static_cast<long long>(record->getInt(wide))));
    } else if (const std::optional<std::string> failure = edit.run(*libraryId, *values[0], *values[1], newName)) {
      frame.failText(*failure);
    }
  }
  frame.answerStatus(xml);
  return 0;
}
