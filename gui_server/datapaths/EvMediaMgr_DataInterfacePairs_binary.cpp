// The binary data interface pair requests: the pipelines between two ends
// with the ends' default interfaces (reply 8335), and the replacement of the
// pipelines of the pairs a request lists, in one transaction, answered with
// the plain reply.
//
// Pair elements 8336 (source end) and 8337 (destination end): words 1 to 4
// (an opaque word, the client id, the status, the client group id), then
// the interface name.  In the set request the destination element's status
// is the pair's, and each element 2052 applies every pair collected so far:
// all pipelines between the ends of each pair are deleted, then each pair
// with two interface names is created and sorted into the change lists.
//
// Before anything changes the set request is refused, with a failure
// reply, when it holds more pairs than its table (29), an interface name
// longer than 255 bytes, or a client or client group id that does not fit
// an id (the get request likewise refuses such ids).  Rights:
// the central server's (canManageCentore), else the rights on the end of
// every pair element (pairEndRefusal: its client's, and every client's
// when it names a client group).  The change's audit records are the
// request's too: kept with it, or undone with it; no outside call is made
// here.
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestLookup.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/ClientProperties.h"
#include "platform/db/DBtran.h"
#include "platform/msg/MessageNames.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

const char kGetTag[] = "EvMediaMgr::onMsgGetPipelinePairs";
const char kSetTag[] = "EvMediaMgr::onMsgSetPipeline";

constexpr unsigned long kPairsReply = 8335;
constexpr unsigned int kSourceElement = 8336;
constexpr unsigned int kDestinationElement = 8337;
constexpr unsigned int kEndOfListElement = 2052;
constexpr size_t kPairTableSize = 29;
constexpr size_t kPairWords = 16;  // the four words before the name

constexpr unsigned long kMsgTranNotStarted = 0x230000b7;
constexpr unsigned long kMsgFailed = 0x2300000d;
constexpr unsigned long kMsgUnknownElement = 0x42000030;
constexpr unsigned long kMsgNameTooLong = 0x23000733;
constexpr unsigned long kMsgTooManyPairs = 0x23000734;

// One pair element of reply 8335: four words, then the name without NUL.
void addEnd(EvReturnData& reply, unsigned long type, uint32_t word1, uint32_t clientId, uint32_t status,
            uint32_t groupId, const std::string& name) {
  std::string data(kPairWords, '\0');
  const uint32_t words[4] = {word1, clientId, status, groupId};
  data.replace(0, kPairWords, reinterpret_cast<const char*>(words), kPairWords);
  data += name;
  reply.add(type, data.data(), data.size());
}

// The default data interface of CLIENTID, or "No Default Interface".
std::string defaultInterface(int clientId) {
  std::string name;
  ClientProperties properties(clientId);
  if (properties.getDataPipeInterface(name, nullptr) != 0) return kNoDefaultInterface;
  return name;
}

// The name shown for an end: a group end without an interface has none.
std::string shownInterface(const std::string& name, int64_t groupId) {
  return groupId != 0 && name.empty() ? std::string(kNoDefaultInterface) : name;
}

// Why the set request cannot be taken (empty: it can): too many pairs, a
// name longer than a record holds, a client id that does not fit an id, or
// an element that does not fit the walk.
std::string refusalOfSetRequest(const MessageInfo& info, unsigned long locale) {
  mm::request::ElementWalk walk(info);
  size_t pairs = 0;
  while (walk.next()) {
    if (walk.type() != kSourceElement && walk.type() != kDestinationElement) continue;
    const mm::request::ElementView e = walk.element();
    if (pairs >= kPairTableSize) return mm::request::locText(kMsgTooManyPairs, locale, kPairTableSize);
    if (!PipelinePairSetItem::fits(e.text(kPairWords))) {
      return mm::request::locText(kMsgNameTooLong, locale, PipelinePairSetItem::kInterfaceSize - 1);
    }
    for (const size_t word : {1, 3}) {
      const unsigned long id = static_cast<uint32_t>(e.word(word));
      if (!mm::request::unsignedToId32(id)) return mm::request::locText(mm::request::kMsgIdDoesNotFit, locale, id);
    }
    if (walk.type() == kDestinationElement) ++pairs;
  }
  if (walk.cutShort()) return mm::request::locText(mm::request::kMsgWalkCutShort, locale);
  return "";
}

}  // namespace

int EvMediaMgr::onMsgGetPipelinePairs(MessageInfo* info) {
  const uint32_t word1 = info->parameterWord(1);
  const uint32_t sourceId = info->parameterWord(2);
  const uint32_t destinationId = info->parameterWord(3);
  // Checked ids (answerLookup), so they keep their value in 64 bits.
  const int64_t sourceGroup = info->parameterWord(4);
  const int64_t destinationGroup = info->parameterWord(5);
  const bool answered = mm::request::answerLookup(*this, info, kGetTag, kPairsReply, {2, 3, 4, 5}, [&] {
    // Default interfaces; a group end has none.  Word 4 of these two
    // elements carries the request's group ids, as the list elements do.
    const std::string sourceDefault =
        sourceGroup != 0 ? std::string(kNoDefaultInterface) : defaultInterface(static_cast<int>(sourceId));
    const std::string destinationDefault =
        destinationGroup != 0 ? std::string(kNoDefaultInterface) : defaultInterface(static_cast<int>(destinationId));
    addEnd(*this, kSourceElement, word1, sourceId, 0, static_cast<uint32_t>(sourceGroup), sourceDefault);
    addEnd(*this, kDestinationElement, word1, destinationId, 0, static_cast<uint32_t>(destinationGroup),
           destinationDefault);

    ArchiveManagerCT manager(nullptr);
    GetArchPipeLineListArgs_t args;
    args.srcClientId = sourceId;
    args.destClientId = destinationId;
    args.srcClientGroupId = sourceGroup;
    args.destClientGroupId = destinationGroup;
    GetArchPipeLineListRet_t list;
    if (manager.getArchPipeLineList(&args, &list) != 0) {
      EvDebug(kGetTag).debug("Failed to get pipeline list for clients %u and %u", sourceId, destinationId);
      return true;
    }
    for (const ArchPipelineListEl_t& pipe : list.list) {
      const auto status = static_cast<uint32_t>(pipe.status);
      addEnd(*this, kSourceElement, word1, sourceId, status, static_cast<uint32_t>(sourceGroup),
             shownInterface(pipe.srcInterface, sourceGroup));
      addEnd(*this, kDestinationElement, word1, destinationId, status, static_cast<uint32_t>(destinationGroup),
             shownInterface(pipe.destInterface, destinationGroup));
    }
    return true;
  });
  return answered ? 1 : 0;
}

int EvMediaMgr::onMsgSetPipeline(MessageInfo* info) {
  mm::request::Responder responder(*this, kSetTag);
  const mm::request::Identity& who = responder.identity();
  EvDebug& log = responder.log();

  if (const std::string refused = refusalOfSetRequest(*info, who.locale); !refused.empty()) {
    log.error("%s", refused.c_str());
    responder.answerPlain(false, refused);
    return 1;
  }

  EvSecurityCheck check(who.sequence);
  ArchiveManagerCT manager(nullptr);
  DBtran tran;
  std::string failure;
  bool success = true;
  const unsigned long domain = static_cast<unsigned long>(check.getLocalDomionId());
  const bool everyClient = !check.canManageCentore(static_cast<unsigned long>(who.user), domain);
  if (everyClient) {
    failure = check.getResponseString();
    log.error("%s", failure.c_str());
  }

  if (const int code = tran.startTran()) {
    const std::string error = tran.getErrorStr(code);
    log.error("DBTran::startTran() failed error [%d/%s].", code, error.c_str());
    responder.answerPlain(false, mm::request::locText(kMsgTranNotStarted, 0, code, error));
    return 0;
  }

  // Every entry cleared: a destination element without its source element
  // carries zeros in the source fields.
  std::vector<PipelinePairSetItem> pairs(kPairTableSize);
  size_t count = 0;
  PairChanges changes;
  auto fail = [&](const char* what) {
    failure = mm::request::locText(kMsgFailed, 0, what);
    success = false;
  };
  // Deletes every pipeline between the ends of each pair, then creates each
  // pair with two interface names.  False on the first failure.
  auto apply = [&]() -> bool {
    for (size_t i = 0; i < count; ++i) {
      const PipelinePairSetItem& pair = pairs[i];
      int64_t pipeline = 0;
      switch (deletePipelinesOf(manager, pair, &tran, changes, pipeline)) {
        case PairStep::ListFailed:
          log.debug("Failed to get pipeline list for clients [src:%lu] and [dest:%lu] or groups [src:%lu] and [dest:%lu]",
                    static_cast<unsigned long>(pair.srcClientId), static_cast<unsigned long>(pair.destClientId),
                    static_cast<unsigned long>(pair.srcGroupId), static_cast<unsigned long>(pair.destGroupId));
          fail("Could not retrieve pipeline");
          return false;
        case PairStep::DeleteFailed:
          log.debug("Failed to delete pipeline %lu", static_cast<unsigned long>(pipeline));
          fail("Could not delete pipeline");
          return false;
        default:
          break;
      }
    }
    for (size_t i = 0; i < count; ++i) {
      const PipelinePairSetItem& pair = pairs[i];
      if (pair.srcInterface[0] == '\0' || pair.destInterface[0] == '\0') continue;  // stays deleted
      if (createPipeline(manager, pair, &tran) != PairStep::Done) {
        log.debug("Failed to create pipeline for clients: [%lu-%s] and [%lu-%s]",
                  static_cast<unsigned long>(pair.srcClientId), pair.srcInterface,
                  static_cast<unsigned long>(pair.destClientId), pair.destInterface);
        fail("Could not create pipeline");
        return false;
      }
      changes.created(pair);
    }
    return true;
  };

  mm::request::ElementWalk walk(*info);
  while (success && walk.next()) {
    const mm::request::ElementView e = walk.element();
    switch (walk.type()) {
      case kSourceElement:
      case kDestinationElement: {
        const bool source = walk.type() == kSourceElement;
        PipelinePairSetItem& pair = pairs[count];
        const auto clientId = static_cast<uint32_t>(e.word(1));
        (source ? pair.srcClientId : pair.destClientId) = clientId;
        pair.status = static_cast<uint32_t>(e.word(2));
        (source ? pair.srcGroupId : pair.destGroupId) = static_cast<uint32_t>(e.word(3));  // checked: fits an id
        PipelinePairSetItem::setInterface(source ? pair.srcInterface : pair.destInterface, e.text(kPairWords));
        if (!source) ++count;
        if (!everyClient) break;
        const int64_t groupId = source ? pair.srcGroupId : pair.destGroupId;
        if (const mm::request::Refusal refused =
                pairEndRefusal(check, static_cast<unsigned long>(who.user), clientId, groupId)) {
          log.error("%s", refused.text().c_str());
          if (!failure.empty()) failure += ' ';
          failure += refused.text();
          success = false;
        }
        break;
      }
      case kEndOfListElement:
        apply();
        break;
      default:
        log.error("%s", mm::request::locText(kMsgUnknownElement, 0, static_cast<unsigned long>(walk.type()),
                                             getMessageName(static_cast<int>(walk.type())))
                            .c_str());
        break;
    }
  }

  if (success) {
    if (const int code = tran.commitTran(false)) {
      failure = tran.getErrorStr(code);
      log.error("The data interface pairs could not be committed: %s", failure.c_str());
      success = false;
    }
  }
  if (success && !writePairAudit(changes, who.user, log)) fail("Could not audit data interface pairs");
  if (!success) {
    if (tran.getState() & 4) tran.rollbackTran();
    responder.answerPlain(false, failure);
    return 1;
  }
  responder.answerPlain(true, "");
  return 1;
}
