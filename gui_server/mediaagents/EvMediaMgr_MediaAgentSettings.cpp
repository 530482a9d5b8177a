// The media agent settings area: the registrations, the host's entries to
// the file-system agent creation and the entity extraction wake-up (both
// take a client id in parameter words), and the NFS cache of a media agent
// (0x1e5e4d0f read, 0x1e38c282 change).  The settings request is in
// _set.cpp with its index directory moves in _moves.cpp, the cloud power
// management settings in _cloudPower.cpp, the file-system agent in
// _fsAgent.cpp and the wake-up in _wakeup.cpp.
//
// Rights, each asked before anything changes or is called:
//   0x1e38c282 (NFS cache change): manage the media agent
//     (canManageMediaAgent(user, 2, client id)), after the id check;
//   0x1e2fe3c8 (settings and moves): manage the media agent (mode 2);
//   onMsgSetCloudVMManagementInfoReq: manage the media agent (mode 0);
//   createFSAgentOnMA, doEEWakeup (through their entries): manage the
//     client's media agent (mode 2).
// The NFS cache read checks no right.  No refusal raises an alert.
#include <optional>
#include <string>

#include "Db/Proc/MMGetNFSCacheInfo.h"
#include "Db/Proc/MMSetNFSCacheInfo.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentSettings.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/CWorkQueueRequest.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::mediaagentsettings;

namespace {

const char kGetTag[] = "EvMediaMgr::onMsgGetNFSCacheInfo";
const char kSetTag[] = "EvMediaMgr::onMsgSetNFSCacheInfo";
const char kFsAgentEntryTag[] = "createFSAgentOnMA";
const char kWakeupEntryTag[] = "EvMediaMgr::doEEWakeup";

// The local Domion, the mode of the media agent rights checks.
constexpr unsigned long kLocalDomion = 2;

constexpr unsigned long kMsgDatabaseError = 0x230001e3;
constexpr unsigned long kMsgInvalidId = 0x5500053b;  // the argument text "MediaAgent Id:[%d]"
constexpr unsigned long kMsgNoManageRight = 0x23000756;

// 1 when VALUE is above 0, else 0.
int onOff(int value) { return value > 0 ? 1 : 0; }

// The media agent an NFS cache request names: NAMED, a media agent entity
// (its id in field 0, its name in field 1), or null (id 0).
struct NamedMediaAgent {
  std::optional<int> id;  // none when the id does not fit an id
  std::string name;
};

// The media agent of NAMED; an id that does not fit is logged and STATUS
// becomes its failure.
NamedMediaAgent mediaAgentOf(const VLMessageBase* named, App::GenericResp& status,
                             mm::request::Responder& responder) {
  const int64_t requested = named != nullptr ? named->getInt(0) : 0;
  NamedMediaAgent agent{mm::request::toId32(requested), named != nullptr ? named->getText(1) : std::string()};
  if (!agent.id) {
    responder.log().error("MediaAgent id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    failWith(status, responder, mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(requested));
  }
  return agent;
}

// The client id of parameter words 1 (low half) and 2 (high half), and the
// value of word 3, of a file-system agent creation the host hands over;
// refused (a plain failure reply) for a user who may not manage the client's
// media agent or an id that does not fit an id.
int createFSAgentOnMACall(EvMediaMgr& mgr, MessageInfo* info) {
  mm::request::Responder responder(mgr, kFsAgentEntryTag);
  const mm::request::Identity& who = responder.identity();
  const uint64_t clientId = uint64_t{info->parameterWord(1)} | (uint64_t{info->parameterWord(2)} << 32);
  const int deconfigureValue = static_cast<int>(info->parameterWord(3));
  const std::optional<int> checked =
      clientId > static_cast<uint64_t>(INT32_MAX) ? std::nullopt : std::optional<int>(static_cast<int>(clientId));
  if (!checked) {
    responder.log().error("Client id [%llu] of the request does not fit an id",
                          static_cast<unsigned long long>(clientId));
    responder.answerPlain(false, responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(clientId)));
    return 0;
  }
  EvSecurityCheck check(who.sequence);
  if (!check.canManageMediaAgent(static_cast<unsigned long>(who.user), kLocalDomion,
                                 static_cast<unsigned long>(*checked))) {
    responder.log().error("User [%d] may not manage media agent [%d]: no file system agent is created", who.user,
                          *checked);
    responder.answerPlain(false, check.getResponseString());
    return 0;
  }
  // 0: the client has no file-system agent; what was made and not
  // committed is undone with the request.
  if (createFSAgentOnMA(clientId, deconfigureValue) == 0) {
    responder.failLogged("Media agent [%d] has no file system agent", *checked);
    return 0;
  }
  return 1;
}

// The content analyzer client id of parameter word 1 of a wake-up the host
// hands over; refused like the creation above.
int doEEWakeupCall(EvMediaMgr& mgr, MessageInfo* info) {
  mm::request::Responder responder(mgr, kWakeupEntryTag);
  const mm::request::Identity& who = responder.identity();
  const std::optional<int> clientId = mm::request::idWordOrRefuse(responder, *info, 1);
  if (!clientId) return -1;
  EvSecurityCheck check(who.sequence);
  if (!check.canManageMediaAgent(static_cast<unsigned long>(who.user), kLocalDomion,
                                 static_cast<unsigned long>(*clientId))) {
    responder.log().error("User [%d] may not manage client [%d]: its entity extraction service is not woken",
                          who.user, *clientId);
    responder.answerPlain(false, check.getResponseString());
    return -1;
  }
  // The wake-up's status is the host's answer; one other than 0 is a
  // failure the host is told of.
  const int status = mgr.doEEWakeup(*clientId);
  if (status != 0)
    responder.failLogged("The entity extraction service of client [%d] was not woken: status [%d]", *clientId, status);
  return status;
}

}  // namespace

MM_XML_DISPATCH_AREA(MediaAgentSettings) {
  MM_XML_HANDLER(table, 0x1e5e4d0f, onMsgGetNFSCacheInfo, Reads);
  MM_XML_HANDLER(table, 0x1e38c282, onMsgSetNFSCacheInfo, Writes);
  MM_XML_HANDLER(table, 0x1e2fe3c8, onMsgSetMediaAgentInfoXML, Writes);
}

MM_HOST_CALL_AREA(MediaAgentSettings) {
  MM_HOST_CALL(table, onMsgSetCloudVMManagementInfoReq, Writes);
  MM_HOST_CALL_ADAPTER(table, doEEWakeup, doEEWakeupCall, Writes);
  MM_HOST_CALL_ADAPTER(table, createFSAgentOnMA, createFSAgentOnMACall, Writes);
}

namespace mm::mediaagentsettings {

unsigned long readRequest(mm::request::Responder& responder, VLMessageBase& request, const std::string& text,
                          const char* unreadable) {
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    responder.log().error("Error [%d] return from VLMessageBase::Initialize.", code);
    return kMsgFrameworkNotStarted;
  }
  if (const int unread = request.unserialize(text); unread != 0) {
    responder.log().error(unreadable, unread);
    return kMsgRequestNotRead;
  }
  return 0;
}

}  // namespace mm::mediaagentsettings

long EvMediaMgr::onMsgGetNFSCacheInfo(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kGetTag);
  EvDebug& log = responder.log();
  App::GetNFSCacheInformationReq request;
  App::GetNFSCacheInformationResp reply;
  App::GenericResp status;
  status.setInt(1, 0);

  if (const unsigned long unread =
          readRequest(responder, request, text, "Error [%d] return from App::GetNFSCacheInformationResp::unserialize.")) {
    failWith(status, responder, unread);
  } else {
    const NamedMediaAgent agent = mediaAgentOf(request.findObject(1), status, responder);
    const std::optional<int>& clientId = agent.id;
    const std::string& name = agent.name;
    if (clientId) {
      MMGetNFSCacheInfo caches(nullptr);
      caches.setIsolationType(4);
      caches.setValues(*clientId);
      // One row is expected; with several the last one stands.
      const int end = mm::request::eachRow(caches, [&](const MMGetNFSCacheInfo_t& r) {
        App::NFSCacheInformation cache;
        KvEntities::MediaAgentEntity mediaAgent;
        mediaAgent.setInt(0, *clientId);
        cache.setObject(1, mediaAgent);
        cache.setInt(2, onOff(r.o_enableNFSCache));
        std::string reason;
        if (r.o_offlineReason > 0)
          KVMMDBbase::getIndexCacheOfflineString(r.o_offlineReason, reason, static_cast<int>(responder.identity().locale));
        cache.setText(3, reason);
        cache.setText(4, r.o_cacheDirectory);
        cache.setInt(5, r.o_totalSpace);
        cache.setInt(6, r.o_cacheSpace);
        cache.setInt(7, r.o_freeSpace);
        cache.setInt(8, r.o_pruneHighWaterMark);
        cache.setInt(10, r.o_cacheSoftState);
        cache.setInt(11, r.o_cacheFlags);
        cache.setInt(12, r.o_offlineReason);
        reply.setObject(2, cache);
      });
      if (end != mm::db::kNoData) {
        log.error("Error fetching NFS Cache information for MediaAgent [%d: %s] Error [%s]", *clientId, name.c_str(),
                  caches.getErrorStr(end));
        failWith(status, responder, kMsgDatabaseError);
        reply.clearField(2);  // no part of a failed read is answered
      }
    }
  }
  reply.setObject(1, status);
  responder.answerSerialized(reply, text, status.getInt(1) != 0,
                             "Error [%d] return from App::GetNFSCacheInformationResp::serialize.");
  return 0;
}

long EvMediaMgr::onMsgSetNFSCacheInfo(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kSetTag);
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  App::UpdateNFSCacheInformationReq request;
  App::UpdateNFSCacheInformationResp reply;
  App::GenericResp status;
  status.setInt(1, 0);

  auto finish = [&]() {
    reply.setObject(1, status);
    responder.answerSerialized(reply, text, status.getInt(1) != 0,
                               "Error [%d] return from App::UpdateNFSCacheInformationResp::serialize.");
    return 0L;
  };

  if (const unsigned long unread =
          readRequest(responder, request, text, "Error [%d] return from App::GetNFSCacheInformationResp::unserialize.")) {
    failWith(status, responder, unread);
    return finish();
  }
  App::NFSCacheInformation wanted;
  if (const VLMessageBase* given = request.findObject(1)) static_cast<VLMessageBase&>(wanted) = *given;
  const NamedMediaAgent agent = mediaAgentOf(wanted.findObject(1), status, responder);
  const std::optional<int>& clientId = agent.id;
  const std::string& name = agent.name;
  if (!clientId) return finish();
  if (*clientId <= 0) {
    log.error("Invalid MediaAgent Id:[%d] specified", *clientId);
    failWith(status, responder, kMsgInvalidId, "MediaAgent Id:[" + std::to_string(*clientId) + "]");
    return finish();
  }
  {
    EvSecurityCheck check(who.sequence);
    if (!check.canManageMediaAgent(static_cast<unsigned long>(who.user), kLocalDomion,
                                   static_cast<unsigned long>(*clientId))) {
      log.error("User unauthorized to make changes. Unable to edit MediaAgent properties for MediaAgentId ID[%d].",
                *clientId);
      failWith(status, responder, kMsgNoManageRight);
      return finish();
    }
  }
  // The change and its work-queue request are one change: the request
  // transaction keeps both or neither.
  const std::string directory = wanted.getText(4);
  MMSetNFSCacheInfo settings(nullptr);
  settings.setValues(*clientId, wanted.getInt(2) != 0 ? 1 : 0, directory.c_str(),
                     static_cast<int>(wanted.getInt(8)), static_cast<int>(wanted.getInt(11)));
  const int read = getOneRow(&settings, false, -1, 0);
  if (read != mm::db::kOk) {
    // No row is a failure too: the change must never be reported stored
    // while it is left uncommitted.
    log.error("Error updating NFS Cache information for MediaAgent [%d: %s]. DB Error [%s]", *clientId, name.c_str(),
              read == mm::db::kNoData ? "the procedure returned no row" : settings.getErrorStr(read));
    failWith(status, responder, kMsgDatabaseError);
    return finish();
  }
  log.error("Successfully updated NFS Cache information for MediaAgent [%d: %s]", *clientId, name.c_str());
  if (settings.getDataPtr()->o_CacheDirectoryChanged > 0) {
    CWorkQueueRequest work;
    if (!work.SubmitWorkQueueRequest(CLIENT_UPDATE_WORK_TOKEN, *clientId, 0, directory, nullptr, false, false,
                                     false)) {
      log.error("Error submitting work queue request to update NFS Cache information for MediaAgent [%d: %s]. ",
                *clientId, name.c_str());
      failWith(status, responder, kMsgDatabaseError);
      return finish();
    }
    log.debug("Submitted work queue request to update NFS Cache information for MediaAgent [%d: %s] to cache "
              "directory [%s]",
              *clientId, name.c_str(), directory.c_str());
  }
  return finish();
}
