// The media agents request in XML (0x1e9a84f3): the media agents offered for
// a scale-out configuration (kind 1) or the full information of media agents
// (kind 0), every media agent the user may see or one named by the request's
// association list.
//
// The request names its user in its header.  A request acts only for the
// user it runs for: a header naming another user is refused (error code 1),
// a header without a user, or no header, is answered for the user under way
// (written into the header before a reader runs).  Failures of this request
// carry error code 1.  Nothing here writes a row.
#include <optional>
#include <string>

#include "Db/Proc/MMGetMediaAgentsForScaleoutConfiguration.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ClientProperties.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityNew.h"
#include "platform/security/RequestUser.h"
#include "platform/text/MMUtils.h"

using namespace mm::mediaagentviews;

namespace {

const char kTag[] = "EvMediaMgr::onMsgGetMediaAgentsXML";
const char kScaleOutTag[] = "EvMediaMgr::onMsgGetMediaAgentsForScaleoutConfiguration";
const char kInfoTag[] = "EvMediaMgr::onMsgGetMediaAgentsInfo";

// The error code of every failure of the request.
constexpr long long kFailed = 1;
// The local Domion, asked about when the request names none.
constexpr int kLocalDomion = 2;
// The kinds of the request.
constexpr int64_t kKindFullInformation = 0;
constexpr int64_t kKindScaleOut = 1;
// The delayed end of a media agent's maintenance: entity type and action.
constexpr int kEntityTypeMediaAgent = 10;
constexpr int kActionEndOfMaintenance = 16;
// The release and first service pack whose media agents keep an index logs
// cache.
constexpr int kLogsCacheRelease = 16;
constexpr int kLogsCacheFirstServicePack = 20;
// One bit of the attribute word, so it is tested with a mask: 0x2010 counts as maintenance, 0x2000
// does not.
constexpr int kAttributeMaintenance = 0x10;

const char kPowerInfoNotRead[] = "Failed to get cloud vm power management info for media agent from DB";
const char kInfoNotRead[] = "Failed to get media agent information from DB";
const char kNoEntity[] = "The association list of the request names no media agent.";

// Writes the failure TEXT (error code 1) into RESPONSE's status.
void writeFailure(App::GetMediaAgentsResponse& response, const std::string& text) {
  // Field 1 of the status holds the code and field 2 the text; onMsgGetMediaAgentsXML fills the
  // same two for the failures it finds itself.
  VLMessageBase* status = response.object(2);
  status->setInt(1, kFailed);
  status->setText(2, text);
}

// The status of a media agent: 0 when its soft state and enabled flag share
// no bit, else 2 in maintenance, else 1.
int mediaAgentStatus(int softState, int enabled, int attribute) {
  // The test is bitwise, not logical: soft state 2 with enabled 1 gives 0 although both are
  // nonzero. It also comes first, so maintenance shows only on an agent that passes it: 1, 1 and
  // attribute 0x10 give 2, while 0, 1 and 0x10 give 0.
  if ((softState & enabled) == 0) return 0;
  return (attribute & kAttributeMaintenance) != 0 ? 2 : 1;
}

// The lookup hands back its text through a reference; the message id is needed for the call alone
// and is dropped here.
std::string offlineText(int reason, unsigned long locale) {
  std::string text;
  int messageId = 0;
  KVMMDBbase::getMediaAgentOfflineString(static_cast<HostOfflineReasons>(reason), text, messageId,
                                         static_cast<int>(locale));
  return text;
}

// The reference to a media agent that opens each record.
KvEntities::MediaAgentEntity mediaAgentEntity(int clientId, const char* name, const char* displayName) {
  KvEntities::MediaAgentEntity entity;
  entity.setInt(0, clientId);
  entity.setText(1, name);
  entity.setText(6, displayName);
  return entity;
}

App::PathInfo pathInfo(const std::string& path) {
  App::PathInfo info;
  info.setText(1, path);
  return info;
}

// The header's user (0 when it names none).
int headerUser(const App::GetMediaAgentsRequest& request) {
  // Both the header and its user may be absent, hence the two null tests. The readers depend on
  // onMsgGetMediaAgentsXML having written the accepted user here first; called without that step,
  // they would run with whatever user the header names, or 0.
  const VLMessageBase* header = request.findObject(0);
  const VLMessageBase* user = header != nullptr ? header->findObject(1) : nullptr;
  return user != nullptr ? static_cast<int>(user->getInt(0)) : 0;
}

}  // namespace

// The text is the request on entry and the serialized response on return. Failures found here are
// collected in errorCode and errorText and written into the status near the end, while the two
// readers write their own failures straight into the response.
bool EvMediaMgr::onMsgGetMediaAgentsXML(std::string& text) {
  mm::request::Responder responder(*this, kTag);
  EvDebug& log = responder.log();
  const int underway = responder.identity().user;
  App::GetMediaAgentsRequest request;
  App::GetMediaAgentsResponse response;
  long long errorCode = 0;
  std::string errorText;
  // Locale 1 serves the failures that occur before the header has been read; a locale entity in
  // the header replaces it.
  unsigned long locale = 1;
  bool read = false;
  // This records the failure without writing it to the response or leaving the method. The locale
  // is captured by reference, so the text uses the value it has at the moment of the call.
  auto fail = [&](unsigned long id, auto... args) {
    errorCode = kFailed;
    errorText = MyLocalText(mm::request::locText(id, locale, args...));
  };

  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return from VLMessageBase::Initialize.", code);
    fail(kMsgFrameworkNotStarted);
  } else if (const int unread = request.unserialize(text); unread != 0) {
    log.error("Error [%d] return from EVGui::GetMediaAgentsRequest::unserialize.", unread);
    fail(kMsgRequestNotRead);
  } else {
    // Complete the request: the Domion, the user and the locale.
    VLMessageBase* domion = request.object(1);
    // The number as sent is kept in domionId and tested further down, while the default goes into
    // the request. A request with 0 gets 2 written and skips the range test, since domionId is
    // still 0.
    const int64_t domionId = domion->getInt(0);
    if (domionId < 1) domion->setInt(0, kLocalDomion);
    VLMessageBase* header = request.object(0);
    // findObject leaves a missing user missing, so that "names no user" can be told apart and
    // passed on as 0 to userOfRequest.
    const VLMessageBase* named = header->findObject(1);
    if (const VLMessageBase* localeEntity = header->findObject(2))
      locale = static_cast<unsigned long>(localeEntity->getInt(0));
    const int64_t namedUser = named != nullptr ? named->getInt(0) : 0;
    unsigned long user = 0;
    // Values below 1 were already replaced by the default. A larger one must fit 32 bits because
    // the scale-out reader casts it to int: 5000000000 is refused here instead of being cut to
    // another id.
    if (domionId >= 1 && !mm::request::toId32(domionId)) {
      log.error("Domion id [%lld] of the request does not fit an id", static_cast<long long>(domionId));
      fail(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(domionId));
    } else if (!userOfRequest(static_cast<unsigned long>(namedUser), static_cast<unsigned long>(underway), kTag,
                              user)) {
      fail(kMsgRequestNamesAnotherUser, static_cast<unsigned long>(namedUser), static_cast<unsigned long>(underway));
    } else {
      // This must precede the readers: they take the user from the header through headerUser, not
      // from a parameter, and use it to select rows and check rights.
      header->object(1)->setInt(0, static_cast<int64_t>(user));
      // The readers take references to pointers, so they need named pointer variables; the address
      // of a local cannot be passed directly.
      App::GetMediaAgentsRequest* asked = &request;
      App::GetMediaAgentsResponse* answer = &response;
      const int64_t kind = request.getInt(3);
      // Full information is kind 0, so isSet is tested as well: a request that leaves the kind out
      // ends as an unknown kind rather than being read as kind 0.
      if (request.isSet(3) && kind == kKindScaleOut) {
        read = onMsgGetMediaAgentsForScaleoutConfiguration(asked, answer);
        if (!read) EvDebug().Error("onMsgGetMediaAgentsXML", "Error in onMsgGetMediaAgentsForScaleoutConfiguration");
      } else if (request.isSet(3) && kind == kKindFullInformation) {
        read = onMsgGetMediaAgentsInfo(asked, answer);
        if (!read) EvDebug().Error("onMsgGetMediaAgentsXML", "Error in onMsgGetMediaAgentsInfo");
      } else {
        fail(kMsgUnknownRequestKind);
      }
    }
  }
  // A reader that failed leaves errorCode at 0, so the status it wrote is not overwritten here.
  if (errorCode > 0) {
    VLMessageBase* status = response.object(2);
    status->setInt(1, errorCode);
    status->setText(2, errorText);
  }
  // The response is serialized after a failure too, since its status carries the error code and
  // text to the caller.
  responder.answerSerialized(response, text, !read, "Error [%d] return from EVGui::GetMediaAgentsResponse::serialize.");
  return read;
}

// Records go into the response as the rows arrive, so an error part way leaves the earlier ones
// there beside the failure status.
bool EvMediaMgr::onMsgGetMediaAgentsForScaleoutConfiguration(App::GetMediaAgentsRequest*& request,
                                                             App::GetMediaAgentsResponse*& response) {
  MMGetMediaAgentsForScaleoutConfiguration list(nullptr);
  list.setIsolationType(4);
  const VLMessageBase* domion = request->findObject(1);
  list.setValues(static_cast<int>(domion != nullptr ? domion->getInt(0) : 0), headerUser(*request));
  MessageList* records = response->list(1);
  const int end = mm::request::eachRow(list, [&](const MMGetMediaAgentsForScaleoutConfiguration_t& r) {
    App::MediaAgentInfo record;
    record.setObject(1, mediaAgentEntity(r.o_MediaAgentId, r.o_MediaAgentName, r.o_MediaAgentDisplayName));
    records->append(record);
  });
  if (end == mm::db::kNoData) {
    // Code 0 is written explicitly, so a successful list carries a status too.
    response->object(2)->setInt(1, 0);
    return true;
  }
  // The caller gets the database's own error text here, not a localized message.
  const std::string error = list.getErrorStr(end);
  EvDebug().Debug(kScaleOutTag, "Error retrieving media agent list for Scaleout Configuration, error = %s",
                  error.c_str());
  writeFailure(*response, error);
  return false;
}

// The presence of the association list picks the mode: without it the procedure lists agents for
// the user, with it one agent is read in more detail after a rights check. Both modes build a
// record and close it through finish, which appends it to the response.
bool EvMediaMgr::onMsgGetMediaAgentsInfo(App::GetMediaAgentsRequest*& request, App::GetMediaAgentsResponse*& response) {
  EvDebug log(kInfoTag);
  // This locale belongs to the running request sequence; the one in the request's header serves
  // the failure texts of onMsgGetMediaAgentsXML.
  const unsigned long locale = returnLocaleId(getSequenceNumber());
  const int user = headerUser(*request);
  MMDebug debug(kInfoTag);
  MMHostDB hosts(debug);
  MessageList* records = response->list(1);

  // The power management record and the roles close every record.
  auto finish = [&](App::MediaAgentInfo& record, int clientId, const char* hostName) {
    App::CloudVMPowerManagementInfo power;
    bool managed = false;
    if (!GetCloudVMPowerManagementInfoForMA(clientId, power, managed)) {
      log.error("Failed to get cloud vm power management info for media agent [%s].", hostName);
      writeFailure(*response, kPowerInfoNotRead);
      return false;
    }
    // Zero is the value recorded if the call leaves the roles untouched.
    int roles = 0;
    hosts.getEnabledRoles(clientId, roles);
    record.setInt(13, roles);
    record.setObject(11, power);
    // Appending comes last, once roles and power information are in the record.
    records->append(record);
    return true;
  };

  const VLMessageBase* associations = request->findObject(4);
  if (associations == nullptr) {
    // List mode: every media agent the user may see.
    MMS2GetMediaAgentList list(nullptr);
    list.setIsolationType(4);
    // The user goes to the procedure as a parameter; unlike single mode, this branch makes no
    // rights check per agent.
    list.setValues(user, 0, 0);
    // Tells a stop requested by the row function from an end reported by the database, which the
    // end code alone need not show.
    bool stopped = false;
    const int end = mm::request::eachRow(list, [&](const MMS2GetMediaAgentList_t& r) {
      App::MediaAgentInfo record;
      record.setObject(1, mediaAgentEntity(r.o_hostClientId, r.o_hostName, r.o_hostDisplayName));
      App::OSInfo os;
      os.setInt(1, r.o_SystemOsId);
      os.object(6)->setText(1, r.o_SystemOsVersion);
      record.setObject(2, os);
      App::VersionInfo version;
      KvEntities::ReleaseEntity release;
      release.setInt(0, r.o_ReleaseId);
      release.setText(1, r.o_SoftWareBuildId);
      version.setObject(1, release);
      version.setText(2, r.o_SoftWareRelease);
      record.setObject(3, version);
      // A null description becomes an empty text.
      record.setText(4, r.o_description != nullptr ? r.o_description : "");
      record.setInt(12, r.o_MAOfflineReason);
      App::MediaAgentProperties properties;
      properties.setInt(14, r.o_isPreConfigured != 0 ? 1 : 0);
      properties.setInt(19, r.o_isVirtualClient != 0 ? 1 : 0);
      // The flag is reduced to 0 or 1: attribute 0x2010 gives 1, 0x0010 gives 0.
      properties.setInt(26, (r.o_attribute & 0x2000) != 0 ? 1 : 0);
      record.setObject(10, properties);
      record.setInt(8, mediaAgentStatus(r.o_softState, r.o_enabled, r.o_attribute));
      record.setText(9, offlineText(r.o_MAOfflineReason, locale));
      if (!finish(record, r.o_hostClientId, r.o_hostName)) {
        stopped = true;
        // Returning false ends the rows, so one agent whose power information cannot be read fails
        // the whole list; records appended before it stay in the response.
        return false;
      }
      return true;
    });
    // This is tested before the end code, because finish has already written the status and a
    // database text would replace it.
    if (stopped) return false;
    if (end != mm::db::kNoData) {
      const std::string error = list.getErrorStr(end);
      log.debug("Error retrieving media agent list, error = %s", error.c_str());
      writeFailure(*response, error);
      return false;
    }
    return true;
  }

  // Single mode: the media agent of the list's first entity.
  const MessageList* entities = associations->findList(1);
  // A list that is present but empty is an error; it does not fall back to listing the agents.
  if (entities == nullptr || entities->empty()) {
    log.error("%s", kNoEntity);
    writeFailure(*response, kNoEntity);
    return false;
  }
  // Entities after the first are ignored.
  const int64_t requested = entities->at(0).getInt(124);
  const std::optional<int> id = mm::request::toId32(requested);
  if (!id) {
    log.error("MediaAgent id [%lld] of the request does not fit an id", static_cast<long long>(requested));
    writeFailure(*response, mm::request::locText(mm::request::kMsgIdDoesNotFit, locale,
                                                 static_cast<unsigned long>(requested)));
    return false;
  }
  const int clientId = *id;
  ClientProperties properties(clientId);
  {
    EvSecurityNew security(nullptr, static_cast<int>(locale));
    // Starting at false makes a check that sets nothing count as a refusal. It runs before the
    // agent's information is read, so a refused user receives the reason and no record.
    bool allowed = false;
    security.hasPermissionForUserOnEntity(allowed, EvSecurityNew::kRightSee, user,
                                          EvSecurityNew::kTypeMediaAgent, clientId, 0, 0, 0, 0, 0, 0, 0, 0);
    if (!allowed) {
      std::string reason = security.getUTF8ErrorMessage();
      // A check that could not read the rights gives its own reason; one that
      // gave none is answered with that of unreadable rights.
      if (reason.empty())
        reason = mm::request::locText(kMsgRightsNotRead, locale, static_cast<unsigned long>(user));
      log.error("MediaAgent [%d] is not associated with user[%d].Reason - %s.", clientId, user, reason.c_str());
      writeFailure(*response, reason);
      return false;
    }
  }
  MMGetMediaAgentInfo_t info;
  if (hosts.getMediaAgentInfo(nullptr, clientId, info) != 0) {
    log.error("Failed to get media agent information from DB for clientId [%d].", clientId);
    writeFailure(*response, kInfoNotRead);
    return false;
  }
  App::MediaAgentInfo record;
  record.setObject(1, mediaAgentEntity(clientId, info.HostName, info.DisplayName));

  std::string cachePath;
  properties.getIdxCachePath(cachePath);
  // The index cache path is the default for the logs path, and is what the response shows unless
  // an enabled logs cache supplies its own.
  std::string logsPath = cachePath;
  int release = 0;
  int servicePack = 0;
  bool logsSupported = false;
  // An unreadable version does not fail the request; the logs cache is then reported as
  // unsupported.
  if (getMAVersionAndServicePack(clientId, release, servicePack) != 0) {
    log.error("Failed to get MA version info for clientid[%d]", clientId);
  } else {
    // The release must match exactly and the service pack is a minimum: 16 with pack 20 qualifies,
    // 16 with pack 19 does not, nor does release 17 with any pack.
    logsSupported = release == kLogsCacheRelease && servicePack >= kLogsCacheFirstServicePack;
  }
  bool logsEnabled = false;
  if (logsSupported) {
    properties.getIdxLogsCacheStatus(logsEnabled);
    if (logsEnabled) properties.getIdxLogsCachePath(logsPath);
  }

  App::MediaAgentProperties settings;
  // Here the flag must equal 1, whereas mediaAgentStatus looks at shared bits.
  settings.setInt(1, info.Enabled == 1 ? 1 : 0);
  settings.setInt(4, (info.Attribute & kAttributeMaintenance) != 0 ? 1 : 0);
  settings.setInt(6, info.IndexRetentionDays);
  settings.setInt(7, info.MaxReservations);
  settings.setInt(8, (info.Attribute & 0x20) != 0 ? 1 : 0);
  settings.setObject(10, pathInfo(MMUtils::TrimSpace(cachePath)));
  App::IndexCacheInfo cache;
  cache.setText(1, MMUtils::TrimSpace(info.IndexCacheText));
  cache.setInt(2, info.IndexCacheFlag == 1 ? 1 : 0);
  cache.setInt(3, info.IndexCacheBig23);
  cache.setInt(4, info.IndexCacheBig24);
  cache.setObject(5, pathInfo(MMUtils::TrimSpace(info.IndexCachePath)));
  // The retention days appear twice in the answer, here and in field 6 of the settings, both from
  // the same value.
  cache.setInt(6, info.IndexRetentionDays);
  cache.setInt(7, info.IndexCacheInt25);
  cache.setInt(8, info.IndexCacheBig26);
  cache.setInt(9, info.IndexCacheBig27);
  cache.setInt(10, info.IndexCacheBig28);
  settings.setObject(25, cache);
  settings.setInt(27, info.RansomwareProtection != 0 ? 1 : 0);
  App::IndexLogsCacheInfo logs;
  logs.setInt(1, logsSupported ? 1 : 0);
  logs.setInt(2, logsSupported && logsEnabled ? 1 : 0);
  logs.setObject(3, pathInfo(MMUtils::TrimSpace(logsPath)));
  settings.setObject(28, logs);

  App::OSInfo os;
  os.object(6)->setText(1, MMUtils::TrimSpace(info.OSVersion));
  record.setObject(2, os);
  App::VersionInfo version;
  version.object(1)->setText(1, MMUtils::TrimSpace(info.BuildText));
  record.setObject(3, version);
  record.setText(4, info.Description != nullptr ? info.Description : "");
  record.setInt(12, info.OfflineReason);

  const int status = mediaAgentStatus(info.SoftState, info.Enabled, info.Attribute);
  record.setInt(8, status);
  // Fields 23 and 24 describe a scheduled end of maintenance. Field 23 is 1 only when a time is
  // stored, and field 24 then holds that time and its zone. An agent with status 1 gets 0, and one
  // with status 0 gets neither field.
  if (status == 2) {
    int timeZone = 0;
    int time = 0;
    MMEntityActionDB actions(debug);
    // Time starts at 0, so if the call finds no action and leaves it alone, the agent is reported
    // as having no scheduled end.
    actions.getEntityActionValues(clientId, kEntityTypeMediaAgent, kActionEndOfMaintenance, timeZone, time);
    if (time > 0) {
      settings.setInt(23, 1);
      KvEntities::EnableTimeInfo enableTime;
      enableTime.setInt(0, time);
      enableTime.setInt(2, timeZone);
      settings.setObject(24, enableTime);
    } else {
      settings.setInt(23, 0);
    }
  } else if (status == 1) {
    settings.setInt(23, 0);
  }
  // The settings are attached only now, after fields 23 and 24 are decided. setObject also accepts
  // temporaries, so it cannot rely on the caller's object, and later changes to settings would not
  // reach the record.
  record.setObject(10, settings);
  record.setText(9, offlineText(info.OfflineReason, locale));
  return finish(record, clientId, info.HostName);
}
