// The two requests that act on one mount path: the operation request (the
// space refresh that the mount path's media agent is asked for) and the
// extended properties (virtual disk volume, user name and sealed password,
// stored as a JSON document in the mount path's property
// "MountPathExtendedProps").
//
// Right: both change state, so both need the administer right on every
// library the mount path belongs to (the library guard on each, in the
// local domain, then LibraryAccessScope's check of the mount path right
// before the change); the library the request names grants nothing.  A
// refusal sends and stores nothing (the guard's refusal alert tells of the
// attempt).
//
// The refresh is the one outside call (platform/effects); no transaction is
// open here, and the property is one statement in autocommit.  The clear
// password never reaches a log line or the database: the request text is
// logged with its password masked, and the password is sealed in the text
// (EvExternal::preProcessXMLStringForPassword) before anything else reads it.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/utilities/utilitiesEntityToId.h"
#include "platform/audit/EvAlertEx.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMEntityLibraryDB.h"
#include "platform/mmdb/MMEntityPropDB.h"
#include "platform/msg/KvJson.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/KVPassword.h"
#include "platform/security/pstring.h"

namespace {

const char kOperationTag[] = "EvMediaMgr::onMsgDoMountpathOperation";
const char kPropsTag[] = "EvMediaMgr::onMsgSetMountPathExPropsReq";

constexpr unsigned long kMsgRequestUnreadable = 0x23000452;
constexpr unsigned long kMsgRefreshFailed = 0x23001215;

// The operation that refreshes a mount path's space information.
constexpr long long kRefreshSpace = 1;

// The property of a mount path's extended properties.
constexpr int kMountPathEntity = 17;
constexpr char kExtendedProps[] = "MountPathExtendedProps";
constexpr int kLocalDomion = 2;

// What the stored document holds at most: a longer user name or sealed
// password is refused, never cut (a cut sealed password never opens).
constexpr size_t kMaxUserName = 2047;
constexpr size_t kMaxSealedPassword = 1023;
constexpr unsigned long kSealCapacity = 2048;

constexpr char kMask[] = "*****";

// The library guard on each library of MOUNTPATHID, then the scope's check
// of the mount path: empty when WHO may change it.  A mount path of no
// library (or none at all) is refused by the check.
mm::request::Refusal mountPathRefusal(EvMediaMgr& mgr, const mm::request::Identity& who, int mountPathId) {
  LibraryAccessScope scope;
  MMDebug debug;
  MMEntityLibraryDB parts(debug);
  std::vector<int> libraries;
  if (parts.getLibraries(LibraryPart::MountPath, mountPathId, libraries) != 0) libraries.clear();
  if (libraries.empty()) {
    if (mm::request::Refusal refused = scope.guardDomain(mgr, who)) return refused;
  }
  EvAlertEx alert;
  for (int library : libraries)
    if (mm::request::Refusal refused = scope.guard(mgr, who, alert, kLocalDomion, library)) return refused;
  return scope.check(LibraryAccessScope::Target::MountPath, mountPathId, who);
}

// The mount path id of field FIELD of MESSAGE (an entity whose field 0 is
// the id), when it fits 32 bits.
std::optional<int> mountPathIdOf(const VLMessageBase& message, int field) {
  const VLMessageBase* entity = message.findObject(field);
  return mm::request::toId32(entity ? entity->getInt(0) : 0);
}

// TEXT with the password of the credentials (field 4) masked, for the log.
std::string maskedRequest(const std::string& text) {
  MediaManager::SetMountPathExtendedPropsReq request;
  if (request.unserialize(text) != 0) return "(unreadable request)";
  if (VLMessageBase* credentials = request.object(4); credentials && credentials->isSet(2))
    credentials->setPassword(2, kMask);
  std::string masked;
  if (request.serialize(masked) != 0) return "(unreadable request)";
  return masked;
}

}  // namespace

long EvMediaMgr::onMsgDoMountpathOperation(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, kOperationTag);
  EvDebug& log = responder.log();
  log.debugLvl(3, ":%s:%d: Input XML [%s]...", __FILE__, __LINE__, text.c_str());
  auto fail = [&](long long code, const std::string& why) -> long {
    responder.answerXmlError(text, EVGui::GenericResp::kTypeCode, code, MyLocalText(why));
    return static_cast<long>(code);
  };

  EVGui::MountPathOperationReq request;
  if (request.unserialize(text) != 0) {
    log.error("Failed to unserialize the XML[%s].", text.c_str());
    return fail(-1, responder.text(kMsgRequestUnreadable));
  }
  const std::optional<int> mountPathId = mountPathIdOf(request, 2);
  if (!mountPathId) {
    const VLMessageBase* entity = request.findObject(2);
    return fail(-1, responder.text(mm::request::kMsgIdDoesNotFit,
                                   static_cast<unsigned long>(entity ? entity->getInt(0) : 0)));
  }
  if (const mm::request::Refusal refused = mountPathRefusal(*this, responder.identity(), *mountPathId))
    return fail(-1, refused.text());

  long long code = 0;
  std::string answerText;
  if (request.getInt(1) == kRefreshSpace) {
    KVMMmountPath mountPath(1);
    if (mountPath.sendKVMAMagneticUpdatesForMountPath(*mountPathId) == -1) {
      char why[1024];
      int platformCode = 0;
      mountPath.GetLastError(platformCode, why, sizeof why);
      log.error("Failed to send magnetic space update request For Mountpath[%d]. Error[%d, %s]", *mountPathId,
                platformCode, why);
      // A failure is never answered as success, even without a code.
      return fail(platformCode != 0 ? platformCode : -1, responder.text(kMsgRefreshFailed));
    }
    log.debugLvl(0, ":%s:%d: Successfully sent refrest mountpath[%d] status request.", __FILE__, __LINE__,
                 *mountPathId);
  }
  EVGui::GenericResp answer;
  answer.setInt(1, code);
  answer.setText(2, answerText);
  responder.answerSerialized(answer, text, false, "Failed to serialize the response object into XML.");
  return static_cast<long>(code);
}

bool EvMediaMgr::onMsgSetMountPathExPropsReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kPropsTag);
  EvDebug& log = responder.log();
  if (const int started = VLMessageBase::Initialize(); started != 0) {
    return responder.failLogged("Error [%d] return from VLMessageBase::Initialize.", started);
  }
  log.debugLvl(1, "XML [%s]", maskedRequest(text).c_str());

  MediaManager::SetMountPathExtendedPropsReq request;
  EvExternal external(0);
  external.preProcessXMLStringForPassword(info, request, text);
  const VLMessageBase* credentials = request.findObject(4);
  const std::string user = credentials ? credentials->getText(1) : std::string();
  const std::string plain = credentials ? pstring(credentials->findPassword(2)).getPlainPassword() : std::string();
  std::string sealed;
  if (!plain.empty()) {
    std::vector<char> out(kSealCapacity);
    unsigned long size = kSealCapacity;
    KVPassword password;
    if (!password.encrypt(plain, out.data(), &size) || size > kMaxSealedPassword)
      return responder.failLogged("The password of the request cannot be stored: sealed it would not fit");
    sealed.assign(out.data(), size);
  }
  if (user.size() > kMaxUserName)
    return responder.failLogged("The user name of the request is longer than %zu characters", kMaxUserName);

  EntityToIdConverter(text);

  const VLMessageBase* mountPath = request.findObject(2);
  const VLMessageBase* library = request.findObject(1);
  const VLMessageBase* disk = request.findObject(3);
  const std::string mountPathName = mountPath ? mountPath->getText(1) : std::string();
  const std::string libraryName = library ? library->getText(1) : std::string();
  const long long libraryId = library ? library->getInt(0) : 0;
  const std::optional<int> mountPathId = mountPathIdOf(request, 2);
  if (!mountPathId)
    return responder.failLogged("Mount path id [%lld] does not fit an id",
                                mountPath ? static_cast<long long>(mountPath->getInt(0)) : 0LL);
  // The library is named for the log alone, but an id that does not fit
  // names no library: refused as every such id is.
  if (!mm::request::toId32(libraryId)) return responder.failLogged("Library id [%lld] does not fit an id", libraryId);
  if (const mm::request::Refusal refused = mountPathRefusal(*this, responder.identity(), *mountPathId))
    return responder.failLogged("%s", refused.text().c_str());

  nlohmann::json document = nlohmann::json::object();
  document["VDiskVol"] = disk ? disk->getText(1) : std::string();
  document["User"] = user;
  document["Pwd"] = sealed;
  std::string json;
  if (KvJson::Serialize(document, json) != 0)
    return responder.failLogged("The extended properties of mount path [%d] are no valid UTF-8", *mountPathId);
  nlohmann::json shown = document;
  shown["Pwd"] = sealed.empty() ? "" : kMask;
  std::string shownJson;
  KvJson::Serialize(shown, shownJson);
  log.debugLvl(1, "JSON: %s", shownJson.c_str());

  MMDebug debug;
  MMEntityPropDB props(debug);
  if (props.setStringValue(*mountPathId, kMountPathEntity, kExtendedProps, json, nullptr, kLocalDomion) != 0)
    return responder.failLogged(":%s:%d: Failed to update MP[%d, %s] Lib[%lld, %s] Extended Props[%s] Err[%d] dbErr[%d]",
                                __FILE__, __LINE__, *mountPathId, mountPathName.c_str(), libraryId,
                                libraryName.c_str(), shownJson.c_str(), props.getErrorCode(), props.getDBError());
  log.debug("Successfully set MountPath Extended Props for MP[%d, %s] Lib[%lld, %s]", *mountPathId,
            mountPathName.c_str(), libraryId, libraryName.c_str());
  return true;
}
