// The XML change of data interface pairs (0x0da55482): add (1), delete (2)
// or edit (3) the listed pairs, all in one transaction, answered with a
// KVGui::GenericResp: code 0 "Successful", or code 1 with the failure.
//
// The pairs' ends may be named by reference (a client or client group
// entity, by id or by name); the ids are resolved first.  Rights: the
// central server's (canManageCentore), else the rights on both ends of
// every pair (pairEndRefusal: the client's, and every client's for an end
// that names a client group), asked before anything changes (add, edit and
// delete alike), for the user of the request under way: a header naming
// another user is refused.  A client or group id that does not fit a 32-bit
// id (negative, or past 2^31 - 1) refuses the request before its names are
// resolved (0x23000730), as the binary pair request does.  A pair with
// an interface name longer than 255 bytes refuses the request before any
// change.  The edit and the delete sort what they deleted and created into
// the change lists, whose audit records are written with the change.
// No outside call is made here.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVClientGroup.h"
#include "platform/db/DBtran.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/ArchiveManagerCT.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/RequestUser.h"

namespace {

const char kTag[] = "onMsgSetArchPipeLineListForClients";

constexpr int kAdd = 1;
constexpr int kDelete = 2;
constexpr int kEdit = 3;

constexpr unsigned long kMsgUnreadable = 0x230006eb;
constexpr unsigned long kMsgTranNotStarted = 0x230000b7;
constexpr unsigned long kMsgFailed = 0x2300000d;
constexpr unsigned long kMsgOtherUser = 0x23000732;
constexpr unsigned long kMsgNameTooLong = 0x23000733;

// The id of an end named by reference: ENTITY's id field when non-zero,
// else the id of the name in NAMEFIELD when it resolves; 0 otherwise.
int64_t idOfClient(const VLMessageBase* entity) {
  if (!entity) return 0;
  if (const int64_t id = entity->getInt(0)) return id;
  const std::string name = entity->getText(1);
  if (name.empty()) return 0;
  int id = 0;
  KVClient client(name.c_str(), false, 0);
  client.getClientId(id, nullptr);
  return static_cast<uint32_t>(id);
}

int64_t idOfGroup(const VLMessageBase* entity) {
  if (!entity) return 0;
  if (const int64_t id = entity->getInt(0)) return id;
  const std::string name = entity->getText(2);
  if (name.empty()) return 0;
  int id = 0;
  KVClientGroup group(2, name.c_str());
  group.getClientGroupId(id, nullptr);
  return static_cast<int32_t>(id);
}

// The request's user from its header part (0 when it has none).
unsigned long namedUser(const VLMessageBase& request) {
  const VLMessageBase* header = request.findObject(0);
  const VLMessageBase* user = header ? header->findObject(1) : nullptr;
  return user ? static_cast<unsigned long>(user->getInt(0)) : 0;
}

// The first id of PAIRS that does not fit a 32-bit id (0 to 2^31 - 1): the
// client ids of both ends, the two group ids and the ids of the entities
// that name them; nothing when every one fits.  Cut to 32 bits, client
// 2^32 + 2 would name client 2, and -1 read unsigned a client that does
// not exist.
std::optional<int64_t> idNotFitting(const MessageList& pairs) {
  auto fits = [](int64_t id) { return id >= 0 && id <= std::numeric_limits<int32_t>::max(); };
  for (const VLMessageBase& pair : pairs) {
    for (const auto& [end, entity] : {std::pair{1, 6}, std::pair{2, 7}}) {
      const VLMessageBase* idName = pair.findObject(end);
      const VLMessageBase* client = pair.findObject(entity);
      for (const int64_t id : {idName ? idName->getInt(1) : 0, client ? client->getInt(0) : 0})
        if (!fits(id)) return id;
    }
    for (const auto& [field, entity] : {std::pair{3, 8}, std::pair{5, 9}}) {
      const VLMessageBase* group = pair.findObject(entity);
      for (const int64_t id : {pair.getInt(field), group ? group->getInt(0) : 0})
        if (!fits(id)) return id;
    }
  }
  return std::nullopt;
}

bool hasLongName(const MessageList& pairs) {
  for (const VLMessageBase& pair : pairs) {
    for (int end : {1, 2}) {
      const VLMessageBase* e = pair.findObject(end);
      if (e && !PipelinePairSetItem::fits(e->getText(2))) return true;
    }
  }
  return false;
}

}  // namespace

void parseEntityAndUpdateId(MessageList& pairs) {
  for (size_t i = 0; i < pairs.size(); ++i) {
    VLMessageBase& pair = pairs.at(i);
    for (const auto& [end, entity] : {std::pair{1, 6}, std::pair{2, 7}}) {
      VLMessageBase* idName = pair.object(end);
      if (static_cast<uint32_t>(idName->getInt(1)) == 0) {
        if (const int64_t id = idOfClient(pair.findObject(entity))) idName->setInt(1, static_cast<uint32_t>(id));
      }
    }
    for (const auto& [field, entity] : {std::pair{3, 8}, std::pair{5, 9}}) {
      if (static_cast<int32_t>(pair.getInt(field)) == 0) {
        if (const int64_t id = idOfGroup(pair.findObject(entity))) pair.setInt(field, static_cast<int32_t>(id));
      }
    }
  }
}

bool EvMediaMgr::onMsgSetArchPipeLineListForClients(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EvDebug& log = responder.log();
  KVGui::GenericResp reply;
  reply.setInt(1, 0);
  auto answer = [&](bool failed) {
    responder.answerSerialized(reply, text, failed,
                               "Error [%d] return from EVGui::onMsgSetArchPipeLineListForClients::serialize.");
  };

  EVGui::SetArchPipeLineListForClientReq request;
  if (request.unserialize(text) != 0) {
    log.error("Unserialize Failed.Input XML[%s]", text.c_str());
    reply.setInt(1, 1);
    reply.setText(2, responder.text(kMsgUnreadable));
    answer(true);
    return false;
  }

  unsigned long user = 0;
  const unsigned long named = namedUser(request);
  if (!userOfRequest(named, static_cast<unsigned long>(who.user), kTag, user)) {
    reply.setInt(1, 1);
    reply.setText(2, responder.text(kMsgOtherUser, named, static_cast<unsigned long>(who.user)));
    answer(true);
    return true;
  }

  MessageList pairs(EVGui::ArchPipeLineInfo().messageClass());
  int operation = 0;
  if (const MessageList* listed = request.findList(1)) {
    pairs = *listed;
    operation = static_cast<int32_t>(request.getInt(2));
  }
  if (const std::optional<int64_t> id = idNotFitting(pairs)) {
    const std::string refused = responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(*id));
    log.error("%s", refused.c_str());
    reply.setInt(1, 1);
    reply.setText(2, refused);
    answer(true);
    return true;
  }
  parseEntityAndUpdateId(pairs);
  std::vector<PipelinePairSetItem> items;
  convertStructPipelinePairSetItemToClass(items, pairs);

  EvSecurityCheck check(who.sequence);
  const unsigned long domain = static_cast<unsigned long>(check.getLocalDomionId());
  std::string failure;
  bool central = true;
  if (!check.canManageCentore(user, domain)) {
    failure = check.getResponseString();
    log.error("%s", failure.c_str());
    central = false;
  }

  ArchiveManagerCT manager(nullptr);
  DBtran tran;
  bool success = true;
  PairChanges changes;
  auto fail = [&](const std::string& why) {
    failure = why;
    success = false;
  };
  auto failed = [&](const char* what) { fail(mm::request::locText(kMsgFailed, 0, what)); };

  // Creates ITEM unless a name is empty or an end names nothing: false
  // after a failure; CREATED tells whether it was created.
  auto create = [&](const PipelinePairSetItem& item, bool& created) -> bool {
    created = false;
    if (item.srcInterface[0] == '\0' || item.destInterface[0] == '\0') return true;
    const auto sourceId = static_cast<unsigned long>(item.srcClientId);
    const auto destinationId = static_cast<unsigned long>(item.destClientId);
    const auto sourceGroup = static_cast<unsigned long>(item.srcGroupId);
    const auto destinationGroup = static_cast<unsigned long>(item.destGroupId);
    if ((item.srcClientId == 0 && item.srcGroupId == 0) || (item.destGroupId == 0 && item.destClientId == 0)) {
      log.debug("Skipping to create pipeline for [client:%lu/group:%lu - %s] and [client:%lu/group:%lu - %s] due to "
                "invalid client/group id",
                sourceId, sourceGroup, item.srcInterface, destinationId, destinationGroup, item.destInterface);
      return true;
    }
    if (createPipeline(manager, item, &tran) != PairStep::Done) {
      log.debug("Failed to create pipeline for [client:%lu/group:%lu - %s] and [client:%lu/group:%lu - %s]", sourceId,
                sourceGroup, item.srcInterface, destinationId, destinationGroup, item.destInterface);
      failed("Could not create pipeline");
      return false;
    }
    created = true;
    return true;
  };

  auto add = [&] {
    for (const PipelinePairSetItem& item : items) {
      bool created = false;
      if (!create(item, created)) return;
    }
  };

  auto edit = [&] {
    for (const PipelinePairSetItem& item : items) {
      int64_t pipeline = 0;
      switch (deletePipelinesOf(manager, item, &tran, changes, pipeline)) {
        case PairStep::ListFailed:
          log.debug("Failed to get pipeline list for clients %lu and %lu srcgroup %lu destgroup %lu",
                    static_cast<unsigned long>(item.srcClientId), static_cast<unsigned long>(item.destClientId),
                    static_cast<unsigned long>(item.srcGroupId), static_cast<unsigned long>(item.destGroupId));
          failed("Could not retrieve pipeline");
          return;
        case PairStep::DeleteFailed:
          log.debug("Failed to delete pipeline %lu", static_cast<unsigned long>(pipeline));
          failed("Could not delete pipeline");
          return;
        default:
          break;
      }
    }
    for (const PipelinePairSetItem& item : items) {
      bool created = false;
      if (!create(item, created)) return;
      if (created) changes.created(item);
    }
  };

  auto remove = [&] {
    for (PipelinePairSetItem item : items) {
      item.status = 0;
      if (item.srcGroupId != 0 && std::string(item.srcInterface) == kNoDefaultInterface) item.srcInterface[0] = '\0';
      if (item.destGroupId != 0 && std::string(item.destInterface) == kNoDefaultInterface) item.destInterface[0] = '\0';
      // Ids as the storage policy manager takes them here: 32-bit values.
      if (manager.deleteArchPipeLineByInterfaces(
              static_cast<int>(static_cast<uint32_t>(item.srcClientId)),
              static_cast<int>(static_cast<uint32_t>(item.destClientId)), item.srcInterface, item.destInterface,
              static_cast<int32_t>(item.srcGroupId), static_cast<int32_t>(item.destGroupId), &tran) != 0) {
        log.debug("Failed to delete pipeline between clientId:[%u] and clientId:[%u] srcGroupId:[%d] destGroupId:[%d]",
                  static_cast<unsigned>(item.srcClientId), static_cast<unsigned>(item.destClientId),
                  static_cast<int>(item.srcGroupId), static_cast<int>(item.destGroupId));
        failed("Could not delete pipeline");
        return;
      }
      changes.removed(item);
    }
  };

  if (const int code = tran.startTran()) {
    const std::string error = tran.getErrorStr(code);
    log.error("DBTran::startTran() failed error [%d/%s].", code, error.c_str());
    fail(mm::request::locText(kMsgTranNotStarted, 0, code, error));
  }
  if (success && !central) {
    for (const PipelinePairSetItem& item : items) {
      for (const auto& [clientId, groupId] : {std::pair{item.srcClientId, item.srcGroupId},
                                              std::pair{item.destClientId, item.destGroupId}}) {
        if (const mm::request::Refusal refused = pairEndRefusal(check, user, clientId, groupId)) {
          log.error("%s", refused.text().c_str());
          fail(failure + " " + refused.text());
          break;
        }
      }
      if (!success) break;
    }
  }
  if (success && hasLongName(pairs)) {
    fail(responder.text(kMsgNameTooLong, PipelinePairSetItem::kInterfaceSize - 1));
    log.error("%s", failure.c_str());
  }
  if (success) {
    switch (operation) {
      case kAdd: add(); break;
      case kEdit: edit(); break;
      case kDelete: remove(); break;
      default:
        log.debug("Invalid Operation Type [%d]", operation);
        failed("Invalid Operation Type");
        break;
    }
  }
  if (success) {
    if (const int code = tran.commitTran(false)) {
      fail(tran.getErrorStr(code));
      log.error("The data interface pairs could not be committed: %s", failure.c_str());
    }
  }
  if (success && !writePairAudit(changes, static_cast<int>(user), log)) failed("Could not audit data interface pairs");
  if (success) {
    log.debugLvl(7, "Successfully added the Data Interface Pairs");
    reply.setInt(1, 0);
    reply.setText(2, "Successful");
  } else {
    if (tran.getState() & 4) tran.rollbackTran();
    log.debugLvl(7, "Adding the  Data Interface Pairs Failed. [%s]", failure.c_str());
    reply.setInt(1, 1);
    reply.setText(2, failure);
  }
  answer(!success);
  return true;
}
