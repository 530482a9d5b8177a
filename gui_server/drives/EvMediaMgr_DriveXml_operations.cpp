// The drive operation request (XML): unload a drive (0), list what the
// validation of a drive needs (1), reset a drive (2), record that a drive
// was replaced (3).  The request asks the administer right on the drive's
// library (local domain, no alert); each operation that changes the drive
// asks the request's scope about it right before its call, so a drive in no
// library never reaches one.  Every answer is written into the request
// text: an EVGui::GenericResp, or for operation 1 its own answer.
#include <optional>
#include <string>

#include "Db/Proc/MMS2GetDrivePoolsForDrive.h"
#include "Db/Proc/MMS2GetMediaListByDriveRecFmt.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/mm/KVMMdriveInfo.h"
#include "platform/mm/KVMMreserveMount.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

// The three operation methods and the validation list build their responders with this tag too, so
// they report under the name of the request handler and not under their own.
const char kTag[] = "EvMediaMgr::onMsgRunDriveOperations";

constexpr unsigned long kMsgFrameworkNotStarted = 0x23000451;
constexpr unsigned long kMsgRequestNotRead = 0x23000452;
constexpr unsigned long kMsgLibraryNotRead = 0x23000ab1;
constexpr unsigned long kMsgAccessRefused = 0x4200000c;  // the refusal
constexpr unsigned long kMsgInvalidOperation = 0x3e000548;
constexpr unsigned long kMsgValidationInfoNotRead = 0x3e000040;
constexpr int kNoLibrary = -1;
constexpr int kErrorTextSize = 1025;

constexpr int kEntityDrive = 51;
constexpr int kAuditUnload = 0x540001d7;
constexpr int kAuditReplaced = 0x54000062;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamDriveName = 0x550000be;

// The values come from the client in field 2 of the request; changing one changes what existing
// requests do.
enum Operation : int64_t { kUnload = 0, kValidationInfo = 1, kReset = 2, kReplaced = 3 };

std::string driveName(int driveId) {
  char name[EvMediaMgr::kDriveNameSize];
  // The cast through unsigned int keeps a negative id from being sign-extended where unsigned long
  // has 64 bits: -1 becomes 4294967295. The result is turned into a std::string before the local
  // buffer goes away.
  return EvMediaMgr::getDriveName(static_cast<unsigned long>(static_cast<unsigned int>(driveId)), name);
}

// The answer of a failed call of OBJECT: its text, logged with LOGFORMAT
// (a %s for the drive's name or id text, then one for the failure), then
// replaced by the localized text of its code where there is one.
std::string failureOf(EvMediaMgr& mgr, EvDebug& log, const KVMMbase& object, const char* logFormat,
                      const std::string& drive) {
  int code = 0;
  char text[kErrorTextSize];
  object.GetLastError(code, text, sizeof text);
  log.error(logFormat, drive.c_str(), text);
  // This overwrites the buffer in place, so the log line has to come first to keep the original
  // text. Where the code has no localized text, the call leaves the buffer as it is and the client
  // gets the text of GetLastError.
  mgr.getLocalizedErrorString(code, text, sizeof text);
  return text;
}

// Sets the generic answer ANSWER to CODE and, for a failure, TEXT.
void setAnswer(EVGui::GenericResp& answer, int code, const std::string& text = "") {
  answer.setInt(1, code);
  // A success leaves field 2 unset even when a text is passed.
  if (code != 0) answer.setText(2, EvMediaMgr::MyLocalText(text));
}

// Asks SCOPE whether the request may change drive DRIVEID: the refusal's
// answer text, or nothing.
std::optional<std::string> refusalOfDrive(LibraryAccessScope& scope, mm::request::Responder& responder,
                                          int driveId) {
  // The scope must be the one whose admit() has already passed for this request; the handler does
  // that before it gets here.
  const mm::request::Refusal refused =
      scope.check(LibraryAccessScope::Target::Drive, driveId, responder.identity());
  if (!refused) return std::nullopt;
  responder.log().error("Security check failed for user [%d] on drive[%d] with error [%s].",
                        responder.identity().user, driveId, refused.text().c_str());
  // The log line gets the refusal's own text, the client an answer in its own locale.
  return refused.answerText(kMsgAccessRefused, responder.identity().locale);
}

}  // namespace

// Checks run in a fixed order: parsing, the range of the drive id, the library, the right, then
// the operation. The return value is 0 on every path, so a caller learns the outcome from the
// answer in xml and not from the result.
long EvMediaMgr::onMsgRunDriveOperations(MessageInfo* /*info*/, std::string& xml) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::GenericResp answer;
  // The answer replaces the request in xml, so everything needed from the request must be read
  // before this is called.
  const auto answerWith = [&](int code, const std::string& text) {
    setAnswer(answer, code, text);
    responder.answerSerialized(answer, xml, code != 0);
    return 0;
  };
  if (const int code = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return from VLMessageBase::Initialize.", code);
    return answerWith(-1, responder.text(kMsgFrameworkNotStarted));
  }
  TMMsg::DriveOperationRequest request;
  if (const int code = request.unserialize(xml)) {
    responder.log().error("Error [%d] return from TMMsg::DriveOperationRequest::unserialize.", code);
    return answerWith(-1, responder.text(kMsgRequestNotRead));
  }
  // The operation stays in 64 bits: 4294967296 cut to 32 bits would read as 0 and unload the
  // drive, while here it falls to the default case and is refused.
  const int64_t operation = request.getInt(2);
  const std::optional<int> driveId = mm::request::toId32(request.getInt(1));
  // An id that does not fit is refused and not cut, since 4294967297 would otherwise address drive
  // 1.
  if (!driveId)
    return answerWith(-1, responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(request.getInt(1))));

  MMDebug debug(kTag);
  MMLibraryDB libraries(debug);
  MMLibrary_t library;
  int libraryId = kNoLibrary;
  std::string libraryAlias;
  if (libraries.getInfoByDriveId(*driveId, library) == 0) {
    libraryId = library.LibraryId;
    libraryAlias = library.AliasName;
  } else {
    responder.log().error("Failed to get library info for Drive id [%d]. Error [%s].", *driveId,
                          libraries.getErrorText());
    // Finding no row is not final: libraryId stays -1 and the right is asked with that. Any other
    // database error ends the request, because it leaves open whether the drive has a library.
    if (libraries.getDBError() != mm::db::kNoData) return answerWith(-1, responder.text(kMsgLibraryNotRead));
  }
  LibraryAccessScope scope;
  // This comes before the switch, so the validation list is covered by it as well, and a user
  // without the right gets the refusal even for an invalid operation number.
  if (const mm::request::Refusal refused = scope.admit(*this, who, 0, libraryId)) {
    responder.log().error("Security check failed for user [%d] on library[%d] with error [%s].", who.user, libraryId,
                          refused.text().c_str());
    return answerWith(-1, refused.answerText(kMsgAccessRefused, who.locale));
  }
  switch (operation) {
    // The validation list changes nothing on the drive, so it returns here without the drive check
    // that the other three operations go through.
    case kValidationInfo:
      return GetMediaInfoForValidateDriveOperation(*driveId, xml, who.locale);
    case kUnload:
    case kReset:
    case kReplaced:
      break;
    default:
      responder.log().error("Invalid operation[%lld] request.", static_cast<long long>(operation));
      return answerWith(-1, responder.text(kMsgInvalidOperation));
  }
  if (const std::optional<std::string> refusal = refusalOfDrive(scope, responder, *driveId))
    return answerWith(-1, *refusal);
  if (operation == kUnload) return UnLoadDriveOperation(*driveId, xml);
  if (operation == kReset) return ResetDriveOperation(*driveId, xml);
  // No test is needed because the switch lets just 0, 2 and 3 through. An operation added to that
  // group needs its own branch above this line, or it would run as a replacement.
  return ReplaceDriveOperation(*driveId, xml, libraryAlias);
}

long EvMediaMgr::UnLoadDriveOperation(int driveId, std::string& xml) {
  mm::request::Responder responder(*this, kTag);
  EVGui::GenericResp answer;
  // The answer starts as a success, and a failure below overwrites it with -1 and a text.
  setAnswer(answer, 0);
  // The record starts without a drive; the entity and the name are filled in, and the record
  // written, once the unmount has succeeded.
  mm::request::AuditRecord audit(KvEntities::EntityType{}, 0, kAuditUnload, responder.identity().user);
  KVMMreserveMount mount(1);
  const std::string name = driveName(driveId);
  if (mount.physicalUnmountFromDrive(driveId, MountFlags{}) != 0) {
    setAnswer(answer, -1, failureOf(*this, responder.log(), mount, "Failed to unload drive [%s]. Error[%s].", name));
  } else {
    audit.entity(static_cast<KvEntities::EntityType>(kEntityDrive), driveId).param(kParamDriveName, name).write();
    responder.log().debug("Drive [%s] successfully unloaded.", name.c_str());
  }
  // The failure flag is read back from field 1, so it cannot disagree with the code the client
  // sees: 0 gives false, -1 gives true.
  responder.answerSerialized(answer, xml, answer.getInt(1) != 0);
  return 0;
}

// Unlike unload and replace, this method writes no audit record, and its log line names the drive
// by id, which saves the name lookup.
long EvMediaMgr::ResetDriveOperation(int driveId, std::string& xml) {
  mm::request::Responder responder(*this, kTag);
  EVGui::GenericResp answer;
  setAnswer(answer, 0);
  KVMMdriveInfo drive(driveId, 1);
  if (drive.resetDrive(0) != 0)
    setAnswer(answer, -1,
              failureOf(*this, responder.log(), drive, "Failed to reset Drive id [%s]. Error [%s].",
                        std::to_string(driveId)));
  responder.answerSerialized(answer, xml, answer.getInt(1) != 0);
  return 0;
}

long EvMediaMgr::ReplaceDriveOperation(int driveId, std::string& xml, std::string libraryAlias) {
  mm::request::Responder responder(*this, kTag);
  EVGui::GenericResp answer;
  setAnswer(answer, 0);
  KVMMdriveInfo drive(driveId, 1);
  // The replacement drive keeps the id of the old one: what is done here is a reset of the
  // counters under that id.
  if (drive.resetDriveCounters(true) != 0) {
    setAnswer(answer, -1,
              failureOf(*this, responder.log(), drive, "Failed to replace Drive id [%s]. Error [%s].",
                        std::to_string(driveId)));
  } else {
    // The record is written after the reset has succeeded, so a failed replacement leaves none.
    // The library's alias is passed in by the handler, which has already read it.
    mm::request::AuditRecord(kEntityDrive, driveId, kAuditReplaced, responder.identity().user)
        .param(kParamLibraryName, libraryAlias)
        .param(kParamDriveName, driveName(driveId))
        .write();
  }
  responder.answerSerialized(answer, xml, answer.getInt(1) != 0);
  return 0;
}

// Two answers are prepared: the validation answer is filled step by step, and the generic one is
// sent in its place if either list cannot be read. The client therefore never receives a partial
// list as a success.
long EvMediaMgr::GetMediaInfoForValidateDriveOperation(int driveId, std::string& xml, unsigned long locale) {
  mm::request::Responder responder(*this, kTag);
  EVGui::GenericResp failure;
  TMMsg::GetInfoForValidateDriveResponse answer;
  answer.setInt(1, driveId);
  const auto failed = [&] {
    // The client gets this general text in its locale; the database error goes to the log alone.
    setAnswer(failure, -1, mm::request::locText(kMsgValidationInfoNotRead, locale));
    responder.answerSerialized(failure, xml, true);
    return 0;
  };

  // The pointer leads into the answer itself, so each appended item is part of the reply without a
  // later step.
  MessageList* media = answer.list(2);
  MMS2GetMediaListByDriveRecFmt mediaProcedure(nullptr);
  mediaProcedure.setValues(driveId);
  int code = mm::request::eachRow(mediaProcedure, [&](const MMS2GetMediaListByDriveRecFmt_t& row) {
    // One flag is enough to leave a medium out, and the return ends this row, not the loop. A worm
    // medium (0, 1, 0) is skipped; an aged one with 0, 0, 0 is listed and carries its aged flag to
    // the client.
    if (row.o_isCleaningMedia != 0 || row.o_isWormMedia != 0 || row.o_isDeprecatable != 0) return;
    TMMsg::MediaAndMediaSideInfo item;
    KvEntities::MediaEntity medium;
    medium.setInt(0, row.o_mediaId);
    // MyLocalText hands out one buffer per thread that its next call overwrites, so each result
    // goes straight into its setText and is not held across another call.
    medium.setText(1, MyLocalText(row.o_mediabarCode));
    KvEntities::MediaSideEntity side;
    side.setInt(0, row.o_mediaSideId);
    side.setText(1, MyLocalText(row.o_sideName));
    item.setObject(1, medium);
    item.setObject(2, side);
    item.setInt(3, row.o_isAged);
    media->append(item);
  });
  // The fetch ends normally with kNoData, so that code and not 0 means that all rows were read.
  if (code != mm::db::kNoData) {
    responder.log().error("Error retrieving the list of compatible media list for the drive %d, error = %s", driveId,
                          mediaProcedure.getErrorStr(code));
    return failed();
  }

  MessageList* pools = answer.list(3);
  MMS2GetDrivePoolsForDrive poolProcedure(nullptr);
  poolProcedure.setValues(driveId);
  // Each row becomes its own item, a pool paired with a media agent; rows that share a pool are
  // not merged.
  code = mm::request::eachRow(poolProcedure, [&](const MMS2GetDrivePoolsForDrive_t& row) {
    TMMsg::DrivePoolAndMediaAgentInfo item;
    KvEntities::DrivePoolEntity pool;
    pool.setInt(0, row.drivePoolId);
    pool.setText(1, MyLocalText(row.drivePoolName));
    KvEntities::MediaAgentEntity mediaAgent;
    mediaAgent.setInt(0, row.mediaAgentId);
    mediaAgent.setText(1, row.mediaAgentName);
    mediaAgent.setText(6, row.mediaAgentDisplayName);  // the display name (position 15)
    item.setObject(1, pool);
    item.setObject(2, mediaAgent);
    pools->append(item);
  });
  // A failure here also discards the media list collected above, since the generic answer is sent
  // instead.
  if (code != mm::db::kNoData) {
    responder.log().error("Error retrieving the list of mediaagents and drivepools for the drive %d, error = %s",
                          driveId, poolProcedure.getErrorStr(code));
    return failed();
  }
  responder.answerSerialized(answer, xml);
  return 0;
}
