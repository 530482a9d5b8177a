// The data interface pairs of a new deduplication store: every data-path
// media agent the request names (field 10) is paired with every media agent
// of the store that names a data interface, each pair a route from the
// data-path media agent's network host name to the store media agent's
// interface.  The pairs are stored by one procedure call, with the add's
// other writes in the request transaction, and audited.  A data-path client
// that cannot be read (one that does not exist gets no pair), a procedure
// that fails and a record that cannot be written each answer false: the
// add then fails, and its pairs with it.
//
// Each data-path media agent that gets a pair is asked as the data
// interface pairs request asks a pair's end (the right to manage the
// central server, else the client right on it): by the add before it
// changes anything (dataPathRefusal), and again where the pairs are
// written, whose refusal answers false.
//
// Client names are held as the pair records hold them, in 1,024-byte
// buffers: at most 1,023 bytes, cut at a UTF-8 boundary, never past them.
#include <cstdint>
#include <string>
#include <vector>

#include "Db/Proc/APPStoreDataInterfacePairs.h"
#include "gui_server/datapaths/EvMediaMgr_DataInterfacePairs.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/clients/KVClient.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"
#include "platform/msg/MessageClasses.h"
#include "platform/policy/PipelineArgs.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::dedupconfig {
namespace {

constexpr const char* kTag = "EvMediaMgr::onMsgDataInterfaceConfig";
constexpr int kAuditPairs = 0x540001c1;
constexpr int kParamPair = 0x550004a0;  // source name and interface, destination name and interface
constexpr int kStoreEntity = 115;
constexpr size_t kClientNameSize = 1024;

// One media agent while the pairs are built.
struct DataInterface {
  int clientId = 0;
  std::string clientName;  // at most kClientNameSize - 1 bytes
  std::string interfaceName;
};

std::string bounded(const std::string& name) {
  return name.substr(0, mm::log::utf8CutLength(name.data(), name.size(), kClientNameSize - 1));
}

bool holds(const std::vector<DataInterface>& list, int clientId) {
  for (const DataInterface& d : list)
    if (d.clientId == clientId) return true;
  return false;
}

// Step 2: the store's media agents that name a data interface, each once
// (by name or by id).
std::vector<DataInterface> storeMediaAgents(const EVGui::ParallelDedupConfigReq& request) {
  std::vector<DataInterface> list;
  const VLMessageBase* config = request.findObject(9);
  const MessageList* agents = config ? config->findList(2) : nullptr;
  if (agents == nullptr) return list;
  for (const VLMessageBase& agent : *agents) {
    const VLMessageBase* idName = agent.findObject(1);
    DataInterface d;
    d.clientId = idName ? static_cast<int>(idName->getInt(1)) : 0;
    d.clientName = bounded(idName ? idName->getText(2) : std::string());
    d.interfaceName = agent.getText(7);
    bool listed = holds(list, d.clientId);
    for (const DataInterface& other : list) listed = listed || other.clientName == d.clientName;
    if (!listed && !d.interfaceName.empty() && !d.clientName.empty()) list.push_back(d);
  }
  return list;
}

// Step 4: the data-path media agents, by id or by name, each once; false
// (logged) when one cannot be read.
bool dataPathMediaAgents(const EVGui::ParallelDedupConfigReq& request, EvDebug& log, std::vector<DataInterface>& list) {
  const MessageList* interfaces = request.findList(10);
  for (const VLMessageBase& interface : *interfaces) {
    const VLMessageBase* client = interface.findObject(6);
    int id = client ? static_cast<int>(client->getInt(0)) : 0;
    const std::string name = client ? client->getText(1) : std::string();
    std::string hostName;
    std::string clientName;
    int looked = 0;
    if (id > 0) {
      KVClient byId(id);
      looked = byId.getNetworkHostname(hostName, nullptr);
      if (looked == 0) looked = byId.getName(clientName, nullptr);
    } else if (!name.empty()) {
      KVClient byName(name.c_str(), false, 0);
      looked = byName.getClientId(id, nullptr);
      if (looked == 0) looked = byName.getNetworkHostname(hostName, nullptr);
      if (looked == 0) looked = byName.getName(clientName, nullptr);
    }
    // A client that is not there gives no pair; one that cannot be read
    // fails the pairs: one with an empty name or interface would be stored
    // as if it were the client's.
    if (looked == mm::db::kNoData) {
      log.error("The data path MediaAgent [%d] does not exist; it gets no data interface pair.", id);
      continue;
    }
    if (looked != 0) {
      log.error("The data path MediaAgent [%d] could not be read (error [%d]).", id, looked);
      return false;
    }
    if (holds(list, id)) continue;
    DataInterface d{id, bounded(clientName), hostName};
    log.debug("Inserting MA [%s] ipAddress[%s] in data Path MA Vector", d.clientName.c_str(), hostName.c_str());
    list.push_back(d);
  }
  return true;
}

// The data-path media agents of REQUEST that get a pair (steps 2 to 5: one
// paired with at least one other client of the store's side), into
// SOURCES, with the store's side into STORESIDE; false (logged) when a
// data-path client cannot be read.
bool pairedMediaAgents(const EVGui::ParallelDedupConfigReq& request, EvDebug& log, std::vector<DataInterface>& sources,
                       std::vector<DataInterface>& storeSide) {
  const MessageList* interfaces = request.findList(10);
  if (interfaces == nullptr || interfaces->empty()) return true;
  storeSide = storeMediaAgents(request);
  if (storeSide.empty() || request.getInt(3) == 0) return true;
  std::vector<DataInterface> dataPath;
  if (!dataPathMediaAgents(request, log, dataPath)) return false;
  for (const DataInterface& source : dataPath) {
    for (const DataInterface& destination : storeSide) {
      if (source.clientId == destination.clientId) continue;
      sources.push_back(source);
      break;
    }
  }
  return true;
}

// The rights on the data-path media agents SOURCES, as the data interface
// pairs request asks them of a pair's ends: the right to manage the
// central server, else the client right on each (pairEndRefusal); refused,
// the two refusals joined by a blank.
mm::request::Refusal sourcesRefusal(const mm::request::Identity& who, const std::vector<DataInterface>& sources) {
  if (sources.empty()) return {};
  EvSecurityCheck check(who.sequence);
  const auto user = static_cast<unsigned long>(who.user);
  if (check.canManageCentore(user, static_cast<unsigned long>(check.getLocalDomionId()))) return {};
  const std::string central = check.getResponseString();
  for (const DataInterface& source : sources) {
    if (const mm::request::Refusal refused = pairEndRefusal(check, user, static_cast<uint64_t>(source.clientId), 0)) {
      if (refused.failed() || refused.entityMissing()) return refused;
      return mm::request::Refusal::because(central + " " + refused.text());
    }
  }
  return {};
}

App::DataInterface side(uint64_t clientId, const std::string& interfaceName) {
  App::DataInterface d;
  KvEntities::ClientEntity client;
  client.setInt(0, static_cast<int64_t>(clientId));
  d.setObject(6, client);
  d.setText(7, interfaceName);
  return d;
}

}  // namespace

mm::request::Refusal dataPathRefusal(const mm::request::Identity& who, const EVGui::ParallelDedupConfigReq& request,
                                     EvDebug& log) {
  std::vector<DataInterface> sources;
  std::vector<DataInterface> storeSide;
  if (!pairedMediaAgents(request, log, sources, storeSide)) return mm::request::Refusal::readFailure(who.locale);
  mm::request::Refusal refused = sourcesRefusal(who, sources);
  if (refused) log.error("%s", refused.text().c_str());
  return refused;
}

}  // namespace mm::dedupconfig

bool EvMediaMgr::onMsgDataInterfaceConfig(MessageInfo* /*info*/, std::string& text) {
  namespace dc = mm::dedupconfig;
  using Agent = mm::dedupconfig::DataInterface;
  EvDebug log(dc::kTag);
  if (const int rc = VLMessageBase::Initialize()) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", rc);
    return false;
  }
  EVGui::ParallelDedupConfigReq request;
  if (const int rc = request.unserialize(text)) {
    log.error("Error [%d] returned from Unserialization of ParallelDedupConfigReq.", rc);
    return false;
  }
  const VLMessageBase* store = request.findObject(8);
  mm::request::AuditRecord audit(dc::kStoreEntity, store ? static_cast<int>(store->getInt(1)) : 0, dc::kAuditPairs,
                                 identity().user);

  std::vector<Agent> dataPath;
  std::vector<Agent> storeSide;
  if (!dc::pairedMediaAgents(request, log, dataPath, storeSide)) return false;
  if (dataPath.empty()) return true;
  // Asked where the pairs are written, in this turn: a data-path media
  // agent named by its name is the client that name names now.
  if (const mm::request::Refusal refused = dc::sourcesRefusal(identity(), dataPath)) {
    log.error("%s", refused.text().c_str());
    return false;
  }

  std::vector<CreateArchPipelineArgs_t> pairs;
  for (const Agent& source : dataPath) {
    for (const Agent& destination : storeSide) {
      if (source.clientId == destination.clientId) continue;
      CreateArchPipelineArgs_t pair;
      pair.srcClientId = static_cast<uint64_t>(source.clientId);
      pair.destClientId = static_cast<uint64_t>(destination.clientId);
      pair.srcInterface = source.interfaceName;
      pair.destInterface = destination.interfaceName;
      pair.status = 0;
      log.debug("Inserting Data Interface configuration for clients: [%lu-%s] and [%lu-%s]",
                static_cast<unsigned long>(pair.srcClientId), pair.srcInterface.c_str(),
                static_cast<unsigned long>(pair.destClientId), pair.destInterface.c_str());
      pairs.push_back(pair);
    }
  }
  App::CreateOrUpdateDataInterfacePairsReq message;
  for (const CreateArchPipelineArgs_t& pair : pairs) {
    App::DataInterfacePair item;
    item.setObject(1, dc::side(pair.srcClientId, pair.srcInterface));
    item.setObject(2, dc::side(pair.destClientId, pair.destInterface));
    item.setInt(3, 1);
    message.list(1)->append(item);
    log.debug("Inserting Data Interface configuration for clients in req : [%d-%s] and [%d-%s]",
              static_cast<int>(pair.srcClientId), pair.srcInterface.c_str(), static_cast<int>(pair.destClientId),
              pair.destInterface.c_str());
  }
  std::string xml;
  if (const int rc = message.serialize(xml)) {
    log.error("Error [%d] returned from serialization of CreateOrUpdateDataInterfacePairsReq.", rc);
    return false;
  }
  log.debug(" Serialized string  XML String for request <CreateOrUpdateDataInterfacePairsReq> :  %s", xml.c_str());

  APPStoreDataInterfacePairs procedure(nullptr);
  procedure.setValues(xml.c_str(), 0);
  const int code = mm::request::eachRow(procedure, [&](const APPStoreDataInterfacePairs_t& row) {
    const std::string sourceName = row.sourceClientName ? row.sourceClientName : "";
    const std::string destName = row.destClientName ? row.destClientName : "";
    log.debug("Inserted Data Interface pair configuration for clients: [%s - %s] and [%s - %s] in DB",
              sourceName.c_str(), row.sourceClientInterface, destName.c_str(), row.destClientInterface);
    audit.param(dc::kParamPair, sourceName, std::string(row.sourceClientInterface), destName,
                std::string(row.destClientInterface));
  });
  if (code != mm::db::kNoData) {
    log.error("Failed to add Data Interface pairs with error [%d]: %s", code, procedure.getErrorStr(code));
    return false;
  }
  if (audit.params() > 0 && audit.write() != 0) {
    log.error("The audit record of the data interface pairs was not written.");
    return false;
  }
  return true;
}
