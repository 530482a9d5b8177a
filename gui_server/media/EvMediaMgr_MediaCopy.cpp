// The media copy area: moving media to another library (the libraries that
// can take them, and the move), tape-to-tape copies
// (EvMediaMgr_MediaCopy_tape.cpp) and the unaging of jobs
// (EvMediaMgr_MediaCopy_unage.cpp).  This file registers the area and holds
// the library change.
//
// Rights: the move needs the right to manage the target library and the
// library of each listed medium (canManageLibraryMA, local domain), asked
// before the procedure runs; a refusal runs nothing, writes no audit record
// and raises no alert.  The unaging needs the right to manage the storage
// configuration (see its file).  Everything else here only reads.
//
// Both library change requests hand the request text, bound as it came, to
// their stored procedure, which reads the media and the target from it; the
// move reads the request itself too, for the rights and the audit record,
// and refuses a text that does not read as its request.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/MMGetXMLCompatibleLibrariesForMediaList.h"
#include "Db/Proc/MMXMLChangeLibraryForMediaList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DBtran.h"
#include "platform/mmdb/MMMediaDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

// The validation takes the locale of its texts, which the host does not pass:
// it is read from the request context (the top 16 bits of the sequence
// number) and handed to the member.
bool doTape2TapeCopyValidationCall(EvMediaMgr& mgr, MessageInfo* info, std::string& text) {
  return mgr.onMsgDoTape2TapeCopyValidation(info, text, info->localeId());
}

}  // namespace

MM_HOST_CALL_AREA(MediaCopy) {
  MM_HOST_CALL(table, onMsgGetLibraryListForTape2TapeCopy, Reads);
  MM_HOST_CALL(table, onMsgGetCompatibleMediaListForTape2TapeCopy, Reads);
  MM_HOST_CALL_ADAPTER(table, onMsgDoTape2TapeCopyValidation, doTape2TapeCopyValidationCall, Reads);
  MM_HOST_CALL(table, onMsgGetArchiveJobPresence, Reads);
  MM_HOST_CALL(table, onMsgUnageJobs, Writes);
}

MM_XML_DISPATCH_AREA(MediaCopy) {
  MM_XML_HANDLER(table, 0x0d00089b, onMsgMMGetCompatibleLibrariesForMediaList, Reads);
  MM_XML_HANDLER(table, 0x0d00089e, onMsgMMChangeLibraryForMedia, Writes);
}

namespace {

const char kCompatibleTag[] = "EvMediaMgr::onMsgMMGetCompatibleLibrariesForMediaList";
const char kChangeTag[] = "EvMediaMgr::onMsgMMChangeLibraryForMedia";

constexpr unsigned long long kCompatibleTypeCode = 0x0d00089b;
constexpr unsigned long kMsgLibrariesNotRead = 0x230001e3;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgRefused = 0x4200000c;  // the reasons
constexpr unsigned long kMsgMediumNotRead = 0x3e000040;

constexpr long long kBadRequest = 4;  // EV_E_MM_INVALID_ARGUMENT
constexpr long long kRefused = 311;   // EV_E_MM_ERROR_PERMISSION_DENIED
constexpr long long kNotRun = 1;

constexpr int kAuditMediaMoved = 0x540000b4;
constexpr int kParamSourceLibrary = 0x550005d8;
constexpr int kParamComment = 0x550000c0;
constexpr int kParamBarcodes = 0x55000005;

}  // namespace

void EvMediaMgr::onMsgMMGetCompatibleLibrariesForMediaList(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kCompatibleTag);
  EVGui::MMGetCompatibleLibrariesForMediaResp answer;
  EVGui::MMLibraryEntity library;
  DBtran tran;
  MMGetXMLCompatibleLibrariesForMediaList procedure(&tran);
  const auto failed = [&] {
    responder.answerXmlError(text, kCompatibleTypeCode, -1, responder.text(kMsgLibrariesNotRead));
  };
  if (const int code = tran.startTran()) {
    responder.log().debug("DBTran::startTran() failed error [%d/%s].", code, tran.getErrorStr(code));
    return failed();
  }
  procedure.setValues(text.c_str());
  const int code = mm::request::eachRow(procedure, [&](const MMGetXMLCompatibleLibrariesForMediaList_t& row) {
    library.setInt(5, row.r_LibraryId);
    library.setText(1, row.r_LibraryAliasName);
    answer.list(1)->append(library);
  });
  if (code != 100) {
    responder.log().debug("Error retrieving from proc MMGetXMLCompatibleLibrariesForMediaList , error = %s",
                          procedure.getErrorStr(code));
    tran.rollbackTran();
    return failed();
  }
  if (const int committed = tran.commitTran(false)) {
    responder.log().debug("DBTran::commitTran() failed error [%d/%s].", committed, tran.getErrorStr(committed));
    return failed();
  }
  responder.answerSerialized(answer, text);
}

void EvMediaMgr::onMsgMMChangeLibraryForMedia(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kChangeTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::MMChangeLibraryForMediaResp answer;
  EVGui::MMChangeLibraryForMediaReq request;
  MMXMLChangeLibraryForMediaList procedure(nullptr);
  procedure.setValues(text.c_str());
  const auto answerWith = [&](long long code, const std::string& message) {
    answer.setInt(1, code);
    if (!message.empty()) answer.setText(2, message);
    responder.answerSerialized(answer, text, code != 0);
  };

  // The rights are asked of the libraries the request names, so a request
  // that does not read (or names an id that does not fit) is refused.
  std::vector<int> media;
  std::optional<int> target;
  bool readable = VLMessageBase::Initialize() == 0 && request.unserialize(text) == 0;
  if (readable) {
    target = mm::request::toId32(request.getInt(1));
    if (const std::vector<int64_t>* ids = request.findNumbers(2)) {
      for (int64_t id : *ids) {
        const std::optional<int> medium = mm::request::toId32(id);
        if (!medium) readable = false;
        else media.push_back(*medium);
      }
    }
    readable = readable && target.has_value();
  }
  if (!readable) {
    responder.log().error("The request is not an EVGui::MMChangeLibraryForMediaReq whose ids fit 32 bits: refused");
    return answerWith(kBadRequest, responder.text(kMsgRequestNotRead));
  }
  // The target, the library of each listed medium and the library of the
  // slot holding it; a medium that cannot be read fails the request rather
  // than go unchecked.
  MMDebug debug(kChangeTag);
  MMMediaDB mediaTable(debug);
  std::set<int> libraries{*target};
  int source = 0;
  for (size_t i = 0; i < media.size(); ++i) {
    MMMedia_t row;
    const int code = mediaTable.getInfo(media[i], row);
    if (code != 0 && code != 100) {
      responder.log().error("Failed to read medium [%d]: %s", media[i], mediaTable.getErrorText());
      return answerWith(kNotRun, responder.text(kMsgMediumNotRead));
    }
    if (code == 0) libraries.insert(row.LibraryId);
    if (code == 0 && i == 0) source = row.LibraryId;
    // The slot the move frees lies in its bay's library.
    std::vector<int> slotLibraries;
    if (mediaTable.getSlotLibraries(media[i], slotLibraries) != 0) {
      responder.log().error("Failed to read the slots of medium [%d]: %s", media[i], mediaTable.getErrorText());
      return answerWith(kNotRun, responder.text(kMsgMediumNotRead));
    }
    libraries.insert(slotLibraries.begin(), slotLibraries.end());
  }
  for (int library : libraries) {
    if (const mm::request::Refusal refused = libraryManageRefusal(who, 0, library)) {
      const std::string message = refused.answerText(kMsgRefused, who.locale);
      responder.log().error("%s", message.c_str());
      return answerWith(kRefused, message);
    }
  }

  // The audit texts are read before the move: the source library is the one
  // that holds the first listed medium now.
  char sourceName[kLibraryNameSize] = "";
  if (!media.empty()) getLibraryName(static_cast<unsigned long>(source), sourceName);
  std::string barcodes;
  for (int medium : media) {
    char barcode[kMediaBarcodeSize];
    barcodes += (barcodes.empty() ? "" : ", ") + std::string(getMediaBarcode(static_cast<unsigned long>(medium),
                                                                              barcode));
  }
  mm::request::AuditRecord audit(KvEntities::EntityType{}, 0, kAuditMediaMoved, who.user);
  audit.param(kParamSourceLibrary, std::string(sourceName))
      .param(kParamComment, request.getText(3))
      .param(kParamBarcodes, barcodes);

  if (const int code = getOneRow(&procedure, false, -1, 0)) {
    responder.log().error("Failed to run proc MMXMLChangeLibraryForMediaList, error = %s",
                          procedure.getErrorStr(code));
    return answerWith(kNotRun, "");
  }
  const MMXMLChangeLibraryForMediaList_t& row = *procedure.getDataPtr();
  if (row.errorCode != 0) {
    responder.log().error("Move media to library operation failed with error [%s]", row.errorString);
  } else if (audit.params() > 0) {
    audit.write();
  }
  answer.setInt(1, row.errorCode);
  answer.setText(2, row.errorString);
  responder.answerSerialized(answer, text, row.errorCode != 0);
}
