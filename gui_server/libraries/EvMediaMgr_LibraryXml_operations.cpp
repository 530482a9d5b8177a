// The library operation request (0x0ce28de3): after the manage right on the
// library, operation 22 resets the library (through the library hardware),
// 23 answers the export options (the media that may be exported now and
// the export locations), 24 exports media through media movement
// (_export.cpp).  Each member writes its own answer into the request text.
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMSlotDB.h"
#include "platform/movement/MMExportLocationDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

const char kOperationsTag[] = "EvMediaMgr::onMsgRunLibraryOperations";
const char kResetTag[] = "EvMediaMgr::ResetLibraryOperation";
const char kOptionsTag[] = "EvMediaMgr::GetMediaExportOptions";

constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgAccessRefused = 0x4200000c;  // the refusal
constexpr unsigned long kMsgInvalidOperation = 0x3e000548;

enum Operation : long long { kReset = 22, kExportOptions = 23, kExportThroughMovement = 24 };

constexpr int kEntityLibrary = 9;
constexpr int kAuditReset = 0x540001d3;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamReset = 0x55000505;

// Library types whose media are listed by where they are (1, 4); a medium
// in a slot (location 1) only when its slot is marked for export, a medium
// in a drive (2) always.
constexpr int kLocationSlot = 1;
constexpr int kLocationDrive = 2;
constexpr int kSlotMarkedForExport = 1;

// ANSWER as the failure: -1 and TEXT as an XML reply carries it.
void setFailure(EVGui::GenericResp& answer, const std::string& text) {
  answer.setInt(1, -1);
  answer.setText(2, EvMediaMgr::MyLocalText(text));
}

void answerGeneric(mm::request::Responder& responder, const EVGui::GenericResp& answer, std::string& xml) {
  responder.answerSerialized(answer, xml, answer.getInt(1) != 0,
                             "Error [%d] return from EVGui::GenericResp::serialize.");
}

// An id and its name as a TMMsg::IdName.
TMMsg::IdName idName(int id, const char* name) {
  TMMsg::IdName item;
  item.setInt(1, static_cast<unsigned int>(id));
  item.setText(2, name);
  return item;
}

// One medium of the export options.  The record's roles, in its member
// order: text A the barcode, text B the unique id; pairs P the library, Q
// the storage policy, R the storage policy copy; V1 the last backup time,
// V2 the physical size in MB, V3 the creation time, V4 the last export time.
TMMsg::MediaDetails mediaDetails(const MediaInfoForGUI& m, int locale) {
  TMMsg::MediaDetails details;
  details.setInt(1, static_cast<unsigned int>(m.MediaId));
  details.setText(2, m.BarCode);
  details.setText(16, m.UniqueId);
  details.setInt(9, m.PhysicalSizeMB);
  details.setInt(7, static_cast<int32_t>(static_cast<uint32_t>(m.LastBackupTime & 0xffffffff)));
  details.setInt(20, m.LastExportTime);
  details.setInt(21, m.Attributes);
  details.setInt(22, m.CreationTime);
  std::string status;
  KVMMDBbase::getMediaStatusStringFromGUIAttributes(m.Attributes, status, locale);
  details.setText(10, status);
  details.setObject(8, idName(m.StoragePolicyCopyId, m.StoragePolicyCopyName));
  details.setObject(14, idName(m.LibraryId, m.LibraryName));
  details.setObject(15, idName(m.StoragePolicyId, m.StoragePolicyName));
  return details;
}

}  // namespace

long EvMediaMgr::onMsgRunLibraryOperations(MessageInfo* info, std::string& xml) {
  mm::request::Responder responder(*this, kOperationsTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::GenericResp answer;
  answer.setInt(1, 0);
  TMMsg::LibraryOperationRequest request;
  if (const int code = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return from VLMessageBase::Initialize.", code);
    setFailure(answer, responder.text(kMsgFrameworkNotStarted));
  } else if (const int code = request.unserialize(xml)) {
    responder.log().error("Error [%d] return from TMMsg::LibraryOperationRequest::unserialize.", code);
    setFailure(answer, responder.text(kMsgRequestNotRead));
  } else {
    const long long operation = request.getInt(2);
    const std::optional<int> libraryId = mm::request::toId32(request.getInt(1));
    mm::request::Refusal refused;
    if (!libraryId) {
      responder.log().error("The library id of the request does not fit 32 bits: refused");
      setFailure(answer, responder.text(kMsgRequestNotRead));
    } else if ((refused = libraryManageRefusal(who, 0, *libraryId))) {
      responder.log().error("Security check failed for user [%d] on library[%d] with error [%s].", who.user,
                            *libraryId, refused.text().c_str());
      setFailure(answer, refused.answerText(kMsgAccessRefused, who.locale));
    } else if (operation == kReset) {
      return ResetLibraryOperation(*libraryId, xml);
    } else if (operation == kExportOptions) {
      GetMediaExportOptions(*libraryId, xml, who.locale);
      return 0;
    } else if (operation == kExportThroughMovement) {
      return ExportMediaOperationUsingHM(info, request, xml);
    } else {
      responder.log().error("Invalid operation[%lld] request.", operation);
      setFailure(answer, responder.text(kMsgInvalidOperation));
    }
  }
  answerGeneric(responder, answer, xml);
  return 0;
}

long EvMediaMgr::ResetLibraryOperation(int libraryId, std::string& xml) {
  mm::request::Responder responder(*this, kResetTag);
  EVGui::GenericResp answer;
  answer.setInt(1, 0);
  KVMMlibInfo library(1);
  library.setLibraryId(libraryId);
  if (library.resetLibrary() != 0) {
    int code = 0;
    char text[1025] = {};
    library.GetLastError(code, text, sizeof text);
    responder.log().error("Failed to reset Library id [%d]. Error [%s].", libraryId, text);
    getLocalizedErrorString(code, text, sizeof text);
    setFailure(answer, text);
  } else {
    // The library's name through the frame's reader: one that cannot be read
    // fails the request's writes, never a record without it.
    char name[kLibraryNameSize];
    mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditReset, responder.identity().user)
        .param(kParamLibraryName, std::string(getLibraryName(static_cast<unsigned int>(libraryId), name)))
        .param(kParamReset)
        .write();
  }
  answerGeneric(responder, answer, xml);
  return 0;
}

long EvMediaMgr::GetMediaExportOptions(int libraryId, std::string& xml, unsigned long locale) {
  mm::request::Responder responder(*this, kOptionsTag);
  EVGui::GenericResp failure;
  failure.setInt(1, 0);
  TMMsg::LibraryOperationResponse answer;
  TMMsg::ExportOptions options;
  MessageList* media = options.list(1);
  MessageList* locations = options.list(2);
  KVMMlibInfo library(1);
  library.setLibraryId(libraryId);
  MMDebug debug(kOptionsTag);
  MMSlotDB slots(debug);
  MMExportLocationDB exportLocations(debug);
  char text[1025] = {};

  KVMMDBLibInfo libraryData;
  std::vector<MediaInfoForGUI*> list;
  if (libraryData.getMediaListForGUI(libraryId, list) != 0) {
    libraryData.getLastError(text, sizeof text);
    responder.log().error("Failed to get media list for library [%d], error {%s}", libraryId, text);
    setFailure(failure, text);
  } else {
    const int libraryType = library.getLibraryTypeId();
    const bool byLocation = libraryType == 1 || libraryType == 4;
    for (const MediaInfoForGUI* m : list) {
      bool listed = !byLocation || m->LocationType == kLocationDrive;
      if (byLocation && m->LocationType == kLocationSlot) {
        MMSlot_t slot;
        if (slots.getSlotForMedia(m->MediaId, slot, nullptr) != 0) {
          slots.getLastError(text, sizeof text);
          responder.log().error("Failed to get slot info for media [%d], error {%s}", m->MediaId, text);
          setFailure(failure, text);
          break;
        }
        listed = slot.Int15 == kSlotMarkedForExport;
      }
      if (listed) media->append(mediaDetails(*m, static_cast<int>(locale)));
    }
  }
  KVMMDBLibInfo::deleteList(list);
  if (failure.getInt(1) == 0) {
    MMExportLocation_t* rows = nullptr;
    int count = 0;
    if (exportLocations.getList(rows, count, nullptr) != 0) {
      exportLocations.getLastError(text, sizeof text);
      responder.log().error("Failed to get export location list, error {%s}", text);
      setFailure(failure, text);
    } else {
      for (int i = 0; i < count; ++i) locations->append(idName(rows[i].ExportLocationId, rows[i].ExportLocation));
      MMExportLocationDB::DeleteList(rows);
    }
  }
  if (failure.getInt(1) != 0) {
    answerGeneric(responder, failure, xml);
    return 0;
  }
  answer.setObject(2, options);
  responder.answerSerialized(answer, xml, false, "Error [%d] return from TMMsg::LibraryOperationResponse::serialize.");
  return 0;
}
