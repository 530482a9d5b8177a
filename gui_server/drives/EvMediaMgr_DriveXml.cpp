// The XML drive requests: the information of one drive (its summary page
// and the drive pools and media agents that reach it), the edit of its
// enabled status and two attribute bits, and the drive operations
// (EvMediaMgr_DriveXml_operations.cpp).  This file registers the area and
// holds the information and the edit.
//
// Rights: the information needs the sight of the drive's library
// (canSeeLibrary), the edit and the operations the administer right on it
// (canAdminLibraryMA in the local domain, no alert on a refusal); a drive in
// no library is refused either way (its library reads as -1, which no right
// names).  The edit asks the right before its first change.
//
// Status: 1 enables the drive, a negative value leaves it alone and every
// other value disables it; such a value is logged and reported as
// "Disable", and on a drive already disabled it writes and audits nothing,
// like a 0.
//
// Transactions: the edit's status and attribute changes and its audit
// record are the frame's request transaction, kept only when the edit is
// answered as a success.  The information writes nothing.
#include <optional>
#include <string>

#include "Db/Proc/MMS2GetDrivePoolsForDrive.h"
#include "gui_server/drives/DriveAttributeChange.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DBtran.h"
#include "platform/mm/KVMMDBDriveInfo.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/mmdb/MMDriveDB.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvVisibilityCheck.h"

MM_XML_DISPATCH_AREA(DriveXml) {
  MM_XML_HANDLER(table, 0x0cb7fcb2, onMsgRunDriveOperations, Writes);
  MM_XML_HANDLER(table, 0x0d4c6c54, onMsgEditDriveProperties, Writes);
  MM_XML_HANDLER(table, 0x0decb8b0, onMsgGetDriveInfoXML, Reads);
}

namespace {

const char kInfoTag[] = "EvMediaMgr::onMsgGetDriveInfoXML";
const char kEditTag[] = "EvMediaMgr::onMsgEditDriveProperties";

constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgLibraryNotFound = 0x230008b1;
constexpr unsigned long kMsgLibraryNotRead = 0x23000ab1;
constexpr unsigned long kMsgDrivePoolsNotRead = 0x230001e3;
constexpr unsigned long kMsgAccessRefused = 0x4200000c;  // the refusal
constexpr unsigned long kMsgStatusNotSet = 0x23000c3d;      // "Disable"/"Enable", the drive's name
constexpr unsigned long kMsgAttributesNotSet = 0x23000c3c;  // the drive's name

constexpr unsigned int kDriveSummary = 1090;
constexpr int kNoLibrary = -1;

constexpr int kEntityDrive = 51;
constexpr int kAuditDriveChange = 0x54000155;
constexpr int kParamDriveName = 0x550000be;
constexpr int kParamDriveEnabled = 0x5500033b;
constexpr int kParamDriveDisabled = 0x5500033c;

// A failure answer: field 1 -1, field 2 TEXT as an XML reply carries it.
void setFailure(VLMessageBase& answer, const std::string& text) {
  answer.setInt(1, -1);
  answer.setText(2, EvMediaMgr::MyLocalText(text));
}

// The drive the information request names, read into DRIVEINFO, or the
// failure text that answers the request.
std::optional<std::string> readDriveInfo(EvMediaMgr& mgr, mm::request::Responder& responder, MessageInfo* info,
                                         std::string& xml, EVGui::DriveInfoWC& driveInfo) {
  const mm::request::Identity& who = responder.identity();
  if (const int code = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return from VLMessageBase::Initialize.", code);
    return responder.text(kMsgFrameworkNotStarted);
  }
  EVGui::GetDriveInfoWCReq request;
  if (request.unserialize(xml) != 0) return responder.text(kMsgRequestNotRead);
  const std::optional<int> driveId = mm::request::toId32(request.getInt(2));
  if (!driveId) return responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(request.getInt(2)));

  MMDebug debug(kInfoTag);
  MMLibraryDB libraries(debug);
  MMLibrary_t library;
  if (libraries.getInfoByDriveId(*driveId, library) != 0) {
    responder.log().error("Failed to library info for Drive id [%d]. Error [%s].", *driveId, libraries.getErrorText());
    return responder.text(libraries.getDBError() == mm::db::kNoData ? kMsgLibraryNotFound : kMsgLibraryNotRead);
  }
  EvVisibilityCheck visibility(who.sequence);
  if (visibility.canSeeLibrary(static_cast<unsigned long>(who.user), static_cast<unsigned long>(library.LibraryId)) !=
      1) {
    responder.log().error("User [%d] does not have visibilty permissions on library[%d]", who.user, library.LibraryId);
    return responder.text(kMsgLibraryNotFound);
  }

  mgr.GetMMSummaryPageXML(info, kDriveSummary, xml, static_cast<unsigned int>(*driveId), 0);
  EVGui::SummPageGetDrive summary;
  if (const int code = summary.unserialize(xml)) {
    responder.log().error("Error [%d] return from EVGui::SummPageGetDrive::unserialize.", code);
    return responder.text(kMsgRequestNotRead);
  }
  driveInfo.setInt(1, *driveId);
  driveInfo.setObject(11, summary);
  MessageList* pools = driveInfo.list(12);
  MMS2GetDrivePoolsForDrive procedure(nullptr);
  procedure.setValues(*driveId);
  const int code = mm::request::eachRow(procedure, [&](const MMS2GetDrivePoolsForDrive_t& row) {
    EVGui::MMDrivePoolInfoWC pool;
    pool.setInt(3, row.drivePoolId);
    pool.setText(4, row.drivePoolName);
    pool.setInt(1, row.mediaAgentId);
    pool.setText(2, row.mediaAgentName);
    pools->append(pool);
  });
  if (code != mm::db::kNoData) {
    responder.log().error("Error fetching drive pool list for drive [%d]. Error [%s]", *driveId,
                          procedure.getErrorStr(code));
    return responder.text(kMsgDrivePoolsNotRead);
  }
  return std::nullopt;
}

}  // namespace

long EvMediaMgr::onMsgGetDriveInfoXML(MessageInfo* info, std::string& xml) {
  mm::request::Responder responder(*this, kInfoTag);
  EVGui::DriveInfoWC driveInfo;
  if (const std::optional<std::string> failure = readDriveInfo(*this, responder, info, xml, driveInfo)) {
    KVGui::GenericResp answer;
    setFailure(answer, *failure);
    responder.answerSerialized(answer, xml, true);
    return 0;
  }
  EVGui::GetDriveInfoWCResp answer;
  answer.setObject(1, driveInfo);
  responder.answerSerialized(answer, xml);
  return 0;
}

int EvMediaMgr::EditDriveStatus(int driveId, int requested, int current, EvMessageContainer& audit,
                                DBtran* transaction) {
  const int wanted = requested == 1 ? 1 : 0;
  if (wanted == current) return 0;
  MMDebug debug(kEditTag);
  MMDriveDB drives(debug);
  audit.SetMessageID(wanted == 1 ? kParamDriveEnabled : kParamDriveDisabled, true);
  return wanted == 1 ? drives.setEnabled(driveId, transaction) : drives.setDisabled(driveId, transaction);
}

int EvMediaMgr::EditDriveAttributeValue(int driveId, int requested, int /*current*/, DBtran* transaction) {
  KVMMDBDriveInfo driveData;
  return driveData.setDriveAttributeByMask(driveId, requested & mm::drives::kAttributeMask,
                                          mm::drives::kAttributeMask, transaction);
}

namespace {

// The set drive properties request after its parsing: what it asks of which
// drive.  run() answers the failure text, or nothing when every change was
// made.
class DriveEdit {
 public:
  DriveEdit(EvMediaMgr& mgr, mm::request::Responder& responder) : mgr_(mgr), responder_(responder) {}

  std::optional<std::string> run(int driveId, int status, int attribute) {
    const mm::request::Identity& who = responder_.identity();
    MMDebug debug(kEditTag);
    MMLibraryDB libraries(debug);
    MMLibrary_t library;
    int libraryId = kNoLibrary;
    if (libraries.getInfoByDriveId(driveId, library) == 0) {
      libraryId = library.LibraryId;
    } else {
      responder_.log().error("Failed to library info for Drive id [%d]. Error [%s].", driveId,
                             libraries.getErrorText());
      if (libraries.getDBError() != mm::db::kNoData) return responder_.text(kMsgLibraryNotRead);
    }
    LibraryAccessScope scope;
    mm::request::Refusal refused = scope.admit(mgr_, who, 0, libraryId);
    if (!refused) refused = scope.check(LibraryAccessScope::Target::Drive, driveId, who);
    if (refused) {
      responder_.log().error("Security check failed for user [%d] on library[%d] with error [%s].", who.user,
                             libraryId, refused.text().c_str());
      return refused.answerText(kMsgAccessRefused, who.locale);
    }

    KVMMdriveInfo drive(1);
    drive.setDriveId(driveId);
    const char* aliasText = drive.getDriveAliasName();
    if (aliasText == nullptr) {
      int code = 0;
      char failure[1025];
      drive.GetLastError(code, failure, sizeof failure);
      responder_.log().error("Failed to read drive [%d]: %s", driveId, failure);
      return std::string(failure);
    }
    const std::string name = aliasText;
    mm::request::AuditRecord audit(kEntityDrive, driveId, kAuditDriveChange, who.user);
    audit.param(kParamDriveName, name);

    if (status >= 0) {
      const char* asked = status == 1 ? "Enable" : "Disable";
      responder_.log().debugLvl(3, "Drive properties update - Request to edit Status [%s] for the Drive[%d,%s]. ",
                                asked, driveId, name.c_str());
      EvMessageContainer statusParam;
      if (mgr_.EditDriveStatus(driveId, status, drive.getDriveEnabled(), statusParam, nullptr) != 0) {
        responder_.log().error("Failed to edit status[%s] for the Drive[%d,%s].", asked, driveId, name.c_str());
        return responder_.text(kMsgStatusNotSet, asked, name);
      }
      if (statusParam.getMessageId() != 0) audit.param(statusParam);
    }
    const int current = drive.getAttribute();
    if (attribute >= 0 && attribute != current) {
      const int changed = mm::drives::changedAttributeBits(attribute, current);
      if (changed & mm::drives::kMaintenanceBit)
        responder_.log().debugLvl(3,
                                  "Drive properties update - Request to edit maintenance mode for the drive[%d,%s]. "
                                  "Input attribute - [%d].",
                                  driveId, name.c_str(), attribute);
      if (changed & mm::drives::kRestoreBit)
        responder_.log().debugLvl(3,
                                  "Drive properties update - Request to edit enable drive for restore option for "
                                  "the drive[%d,%s]. Input attribute - [%d].",
                                  driveId, name.c_str(), attribute);
      if (mgr_.EditDriveAttributeValue(driveId, attribute, current, nullptr) != 0) {
        responder_.log().error("Failed to edit attribute for the drive[%d,%s].", driveId, name.c_str());
        return responder_.text(kMsgAttributesNotSet, name);
      }
      mm::drives::auditAttributeChange(audit, attribute, changed);
    }
    audit.write();
    return std::nullopt;
  }

 private:
  EvMediaMgr& mgr_;
  mm::request::Responder& responder_;
};

}  // namespace

long EvMediaMgr::onMsgEditDriveProperties(MessageInfo* /*info*/, std::string& xml) {
  mm::request::Responder responder(*this, kEditTag);
  EVGui::GenericResp answer;
  mm::request::XmlViewFrame frame(*this, responder, answer);
  DriveEdit edit(*this, responder);
  EVGui::SetDrivePropertiesRequest request;
  if (frame.open(request, xml, nullptr)) {
    const VLMessageBase* record = request.findObject(1);
    const VLMessageBase* entity = record != nullptr ? record->findObject(1) : nullptr;
    const std::optional<int> driveId = mm::request::toId32(entity != nullptr ? entity->getInt(0) : 0);
    const std::optional<int> status = mm::request::toId32(record != nullptr && record->isSet(2) ? record->getInt(2) : -1);
    const std::optional<int> attribute =
        mm::request::toId32(record != nullptr && record->isSet(3) ? record->getInt(3) : -1);
    if (!driveId || !status || !attribute) {
      responder.log().error("A value of the request does not fit 32 bits: refused");
      frame.fail(kMsgRequestNotRead);
    } else if (const std::optional<std::string> failure = edit.run(*driveId, *status, *attribute)) {
      frame.failText(*failure);
    }
  }
  frame.answerStatus(xml);
  return 0;
}
