// The pipeline configuration of an application on a storage policy copy
// (reply 1064, on a reply object of its own; the set request answered with
// the plain reply at each element 2052) and the firewall configuration push
// of one client.
//
// The get reply lists the configured pairs or, when there are none, the
// default interfaces of the client and of the media agent of the
// application's data storage policy and, when it differs, of its index
// storage policy.  The set request needs the right to manage the central
// server (on the domain of its element 4100) before each change; it is
// refused when its application is not named, not found or has no id, and
// creates only for an element 4102.  The push is skipped for releases up to
// 13 and for dummy and NAS clients; it is an outside call, made with no
// transaction open.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ApplicationId.h"
#include "platform/clients/ClientProperties.h"
#include "platform/clients/KVClient.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/registry/KvFwCtrlClnt.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kGetTag[] = "EvMediaMgr::onMsgGetPipelineConfiguration";
const char kSetTag[] = "EvMediaMgr::onMsgSetPipelineConfiguration";
const char kPushTag[] = "EvMediaMgr::pushFwConfig";

constexpr unsigned long kConfigurationReply = 1064;
constexpr unsigned long kZeroElement = 2380;
constexpr unsigned long kValueElement = 2381;
constexpr unsigned long kSourceElement = 2370;
constexpr unsigned long kDestinationElement = 2371;

constexpr unsigned int kApplicationElement = 4100;
constexpr unsigned int kUnusedElement = 4101;
constexpr unsigned int kCreateElement = 4102;
constexpr unsigned int kValueOnlyElement = 4165;
constexpr unsigned int kApplyElement = 2052;
constexpr size_t kApplicationWords = 7;  // of which the first six are read
// The elements whose data is the configuration value alone.
constexpr unsigned int kValueElements[] = {kCreateElement, kValueOnlyElement};

constexpr int kLastReleaseWithoutPush = 13;

constexpr unsigned long kMsgNotCreated = 0x2300000c;
constexpr unsigned long kMsgNoApplication = 0x23000735;
constexpr unsigned long kMsgApplicationNotFound = 0x23000736;

const char kApplicationLine[] = "domion=%d client=%d appType=%d instance=%d backupSet=%d subClient=%d.";

// The default data interface of CLIENTID, or "No Default Interface".
std::string defaultInterface(int clientId) {
  std::string name;
  if (ClientProperties(clientId).getDataPipeInterface(name, nullptr) != 0) return kNoDefaultInterface;
  return name;
}

// The six words that name an application: domain, client, type, instance,
// backup set, subclient.
struct Application {
  int words[6] = {};
  ApplicationId id() const { return ApplicationId(words[0], words[1], words[2], words[3], words[4], words[5]); }
};

void logApplication(EvDebug& log, const char* what, const Application& a) {
  std::string format = std::string("Failed to get ") + what + "; " + kApplicationLine;
  log.error(format.c_str(), a.words[0], a.words[1], a.words[2], a.words[3], a.words[4], a.words[5]);
}

}  // namespace

int EvMediaMgr::onMsgGetPipelineConfiguration(MessageInfo* info) {
  mm::request::Responder responder(*this, kGetTag);
  EvDebug& log = responder.log();
  const std::optional<std::vector<int>> ids = idWordsOrRefuse(responder, *info, 7);
  if (!ids) return 0;
  const std::vector<int>& words = *ids;
  Application application;
  std::copy(words.begin() + 1, words.begin() + 7, application.words);
  const int clientId = words[2];
  const int copyId = words[7];

  EvReturnData reply(kConfigurationReply, info->header.sequenceNumber, &info->connection, false, nullptr);
  ApplicationId app = application.id();
  int appId = 0;
  const bool found = app.getApplicationId(nullptr) == 0;
  if (!found || app.getAppId(appId, nullptr) != 0) {
    logApplication(log, found ? "AppId" : "ApplicationId", application);
    reply.end(0);
    return 0;
  }
  ArchiveManagerCT manager(nullptr);
  GetPipeConfigListArgs_t args;
  args.applicationId = appId;
  args.requestValue = copyId;
  GetPipeConfigListRet_t configuration;
  if (manager.getPipeConfigList(&args, &configuration) != 0) {
    reply.end(0);
    return 1;
  }
  using mm::request::elements::addIdText;
  using mm::request::elements::addInt;
  addInt(reply, kZeroElement, 0);
  addInt(reply, kValueElement, static_cast<int32_t>(configuration.number));
  for (const PipeListEl_t& pipe : configuration.list) {
    addIdText(reply, kSourceElement, static_cast<int32_t>(pipe.id), pipe.firstInterface);
    addIdText(reply, kDestinationElement, static_cast<int32_t>(pipe.id), pipe.secondInterface);
  }
  if (configuration.list.empty()) {
    // The data storage policy's defaults, then the index storage policy's
    // when it is another: at most two pairs.
    auto kind = ApplicationId::KV_DATA_ARCHIVE_GROUP;
    for (;;) {
      int policy = 0;
      if (app.getArchiveGroup(policy, kind, nullptr) != 0) {
        logApplication(log,
                       kind == ApplicationId::KV_DATA_ARCHIVE_GROUP ? "data archive group for appId"
                                                                    : "index archive group for appId",
                       application);
        reply.end(0);
        return 0;
      }
      GetMediaAgentByAGCArgs_t agent;
      agent.storagePolicyId = policy;
      agent.copyId = copyId;
      GetMediaAgentRetCT_t mediaAgent;
      if (manager.getMediaAgentByAGC(&agent, &mediaAgent) != 0) break;
      addIdText(reply, kSourceElement, 0, defaultInterface(clientId));
      const std::optional<int> mediaAgentId = mm::request::toId32(mediaAgent.clientId);
      addIdText(reply, kDestinationElement, 0,
                mediaAgentId ? defaultInterface(*mediaAgentId) : std::string(kNoDefaultInterface));
      int indexPolicy = 0;
      if (app.getArchiveGroup(indexPolicy, ApplicationId::KV_INDEX_ARCHIVE_GROUP, nullptr) != 0) {
        logApplication(log, "index archive group for appId", application);
        reply.end(0);
        return 0;
      }
      if (policy == indexPolicy) break;
      kind = ApplicationId::KV_INDEX_ARCHIVE_GROUP;
    }
  }
  reply.end(0);
  return 1;
}

int EvMediaMgr::onMsgSetPipelineConfiguration(MessageInfo* info) {
  mm::request::Responder responder(*this, kSetTag);
  const mm::request::Identity& who = responder.identity();
  EvDebug& log = responder.log();

  uint32_t applicationWords[kApplicationWords] = {};
  bool named = false;
  bool create = false;
  int32_t value = 0;
  mm::request::ElementWalk walk(*info);
  while (walk.next()) {
    const mm::request::ElementView e = walk.element();
    // The value is taken whole or refused, never as its low half.
    if (mm::request::valueDoesNotFit(kValueElements, walk.type(), e)) {
      const std::string refused = responder.loggedText(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                                       static_cast<unsigned long>(walk.type()));
      responder.answerPlain(false, refused);
      return 0;
    }
    switch (walk.type()) {
      case kApplicationElement:
        // Up to 28 bytes into a cleared record; longer data is cut.
        std::memset(applicationWords, 0, sizeof applicationWords);
        std::memcpy(applicationWords, e.data(), std::min(e.size(), sizeof applicationWords));
        named = true;
        break;
      case kUnusedElement:
        break;
      case kCreateElement:
        value = e.word(0);
        create = true;
        break;
      case kValueOnlyElement:
        value = e.word(0);
        break;
      case kApplyElement: {
        if (!named) {
          responder.failLogged("Element 2052 comes before the application of the request");
          responder.answerPlain(false, responder.text(kMsgNoApplication));
          return 0;
        }
        Application application;
        for (size_t i = 0; i < 6; ++i) {
          const std::optional<int> word = mm::request::unsignedToId32(applicationWords[i]);
          if (!word) {
            responder.failLogged("Word %zu [%u] of element 4100 does not fit an id", i + 1, applicationWords[i]);
            responder.answerPlain(false, responder.text(mm::request::kMsgIdDoesNotFit,
                                                        static_cast<unsigned long>(applicationWords[i])));
            return 0;
          }
          application.words[i] = *word;
        }
        EvSecurityCheck check(who.sequence);
        if (!check.canManageCentore(static_cast<unsigned long>(who.user),
                                    static_cast<unsigned long>(application.words[0]))) {
          const std::string refusal = check.getResponseString();
          log.error("%s", refusal.c_str());
          responder.answerPlain(false, refusal);
          return 0;
        }
        ApplicationId app = application.id();
        const auto notFound = [&](const char* what) {
          logApplication(log, what, application);
          responder.answerPlain(false, responder.text(kMsgApplicationNotFound,
                                                      static_cast<unsigned long>(application.words[0]),
                                                      static_cast<unsigned long>(application.words[1]),
                                                      static_cast<unsigned long>(application.words[2]),
                                                      static_cast<unsigned long>(application.words[3]),
                                                      static_cast<unsigned long>(application.words[4]),
                                                      static_cast<unsigned long>(application.words[5])));
          return 0;
        };
        if (app.getApplicationId(nullptr) != 0) return notFound("ApplicationId");
        bool created = true;
        if (create) {
          int appId = 0;
          // No configuration is stored for an application whose id cannot
          // be read.
          if (app.getAppId(appId, nullptr) != 0) return notFound("AppId");
          ArchiveManagerCT manager(nullptr);
          CreateArchConfigArgs_t args;
          args.applicationId = appId;
          args.configValue = value;
          args.Big5 = 0;
          CreateArchConfigRet_t ret;
          created = manager.createArchConfig(&args, &ret) == 0;
        }
        if (created) {
          responder.answerPlain(true, "");
        } else {
          responder.answerPlain(false, mm::request::locText(kMsgNotCreated, 0));
        }
        break;
      }
      default:
        responder.logUnprocessed(walk.type());
        break;
    }
  }
  if (walk.cutShort()) {
    responder.failLogged("The request holds an element that does not fit it");
    responder.answerPlain(false, responder.text(mm::request::kMsgWalkCutShort));
    return 0;
  }
  return 1;
}

int EvMediaMgr::pushFwConfig(int clientId) {
  EvDebug log(kPushTag);
  KVClient client(clientId);
  int release = 0;
  if (client.getReleaseId(release, nullptr) != 0) {
    log.error("Couldn't derive release ID for client [%d]", clientId);
    return 0;
  }
  if (release <= kLastReleaseWithoutPush) return 1;
  bool dummy = false;
  bool nas = false;
  if (client.isDummyClient(dummy, nullptr) != 0) dummy = false;
  if (client.isNASClient(nas, nullptr) != 0) nas = false;
  if (dummy || nas) return 1;
  const CZuError pushed = KvFwCtrlClnt().pushFwCfg(clientId);
  if (pushed.IsError()) {
    log.error("Failed to push firewall config to client [%d]: %s", clientId, pushed.AsString().c_str());
    return 0;
  }
  return 1;
}
