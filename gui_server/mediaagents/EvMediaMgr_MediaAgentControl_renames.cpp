// The client renames of the media agent control request: the name, the
// network host name and the central server host name of a client, decided
// by the rename elements before the operation element.
//
// The first group (7915 to 7917) tells the client itself first (the remote
// client update), then writes the client row (its name, host name and
// Centor host name), renames the host in the data interface pairs and in
// the proxy host properties, audits a name change and lets the operation go
// on; it fails with status 14.  The second group (7918
// to 7920) writes the client row directly, renames the host alike, answers
// status 1 and ends the request; it fails with status 0.  A request may
// carry both; the first runs first.
//
// The client renamed is the one the group's elements name, which may differ
// from the media agent guarded: it needs the manage right on the client
// unless it is a guarded media agent (refused: status 0 with the refusal,
// nothing renamed), and so does every other client an element of the group
// names, and every other client that already answers to a new name or host
// name the group gives, as its name or as its host name (a client's names
// are one set: two clients under one name would each take the other's
// traffic, and the jobs of one be stopped as the other's).  A new name
// longer than its column is refused with the group's failure before
// anything is told or written, one holding a control character with the
// text of the names' rule (RequestNames.h); an element without a name
// keeps the stored name.
//
// The client row changes only once the client took its new names: a remote
// update that fails leaves the row as it was (the update, an outside call,
// commits what the request wrote before it, with its audit record).  After
// the update the client's names are read again: the row, the record of the
// rename and the host name replaced in the pairs and proxy properties
// start from the names stored then, not from those read before the call.
// Any other failure undoes what the request wrote since its last outside
// call.
#include <optional>
#include <string>
#include <vector>

#include "Db/Cursor/NasMANameChange.h"
#include "gui_server/frame/RequestNames.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVRemoteClientUpdate.h"
#include "platform/db/DBtable.h"
#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace mm::mediaagentcontrol {

// What sets a group apart: its elements (name, host name, Centor host
// name), its failure status and the log lines of its host rename steps.
struct RenameGroup {
  unsigned int types[3];
  unsigned long failStatus;
  const char* pipelineLine;  // one %d: the code
  const char* proxyLine;     // one %d: the code
};

namespace {

constexpr int kParamClientRenamed = 0x550000cb;  // old name, new name

constexpr RenameGroup kFirstGroup{{kRemoteRenameName, kRemoteRenameHost, kRemoteRenameCentor},
                            kRemoteRenameFailed,
                            "Error while updating archPipeLine tabel entries. error [%d]",
                            "Unable to update entries for NasClientNameChange using cur. error [%d]"};
constexpr RenameGroup kSecondGroup{{kRenameName, kRenameHost, kRenameCentor},
                             kFailed,
                             "Error [%d] while updating archPipeLine tabel entries.",
                             "Unable to update entries for NasClientNameChange using cur with error [%d]"};

// The client a group renames: that of its name record when its name element
// came, else of its host name record, else of its Centor host record.
int groupClient(const RequestState& s, const RenameGroup& g) {
  if (s.given(g.types[0])) return s.renames[0].id;
  if (s.given(g.types[1])) return s.renames[1].id;
  return s.renames[2].id;
}

// The other clients that answer to VALUE, as their name or their network
// host name: a client's names are one set, compared as the job questions
// and the clients' lookups compare them (case aside), so a new name or host
// name one of them holds in either column would make a job of that client
// look like one of the renamed client, and the other way round.  Their
// ids, ascending, into HOLDERS: true, or false when they cannot be read.
bool clientsHolding(const std::string& value, int except, std::vector<int>& holders) {
  const auto read = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT DISTINCT ClientId FROM MediaAgentNames WHERE ClientId <> ?1 AND Name = ?2 COLLATE NOCASE"
      " ORDER BY ClientId",
      {int64_t{except}, value});
  if (!read.ok()) return false;
  for (const auto& row : read.rows) holders.push_back(static_cast<int>(mm::db::asInt(row[0])));
  return true;
}

// Opens the client and reads its names (name, host name, Centor host name):
// 0, or the failing call's code (logged under LOG).
int readNames(KVClient& client, std::string (&names)[3], EvDebug& log) {
  if (const int code = client.lookup(nullptr)) {
    log.error("Error [%d] returned from KVClient->lookup.", code);
    return code;
  }
  if (const int code = client.getName(names[0], nullptr)) {
    log.error("Error [%d] returned from getName.", code);
    return code;
  }
  if (const int code = client.getNetworkHostname(names[1], nullptr)) {
    log.error("Error [%d] returned from getNetworkHostname.", code);
    return code;
  }
  if (const int code = client.getCTHostname(names[2], nullptr)) {
    log.error("Error [%d] returned from getCTHostname.", code);
    return code;
  }
  return 0;
}

}  // namespace

Step Request::renames() {
  const RequestState& s = m_state;
  for (const RenameGroup* group : {&kFirstGroup, &kSecondGroup}) {
    if (!s.given(group->types[0]) && !s.given(group->types[1]) && !s.given(group->types[2])) continue;
    if ((group == &kFirstGroup ? renameFirstGroup() : renameSecondGroup()) == Step::End) return Step::End;
  }
  return Step::Next;
}

Step Request::openRenameGroup(const RenameGroup& group, int& clientId, std::string (&current)[3]) {
  const RequestState& s = m_state;
  clientId = groupClient(s, group);
  if (const mm::request::Refusal refused = admitClient(clientId)) return fail(refused.text());
  // Each element of the group names a client: a new name taken from an
  // element that names another client needs the right on that one too.
  for (size_t i = 0; i < 3; ++i) {
    if (!s.given(group.types[i]) || s.renames[i].id == clientId) continue;
    if (const mm::request::Refusal refused = admitClient(s.renames[i].id)) return fail(refused.text());
  }
  // An element without a name names its client by the id alone: that name
  // stays as stored, as if the element had not come.
  for (size_t i = 0; i < 3; ++i) {
    if (s.given(group.types[i]) && mm::request::keepsStoredName(s.renames[i].name)) m_state.seen.erase(group.types[i]);
  }
  for (size_t i = 0; i < 3; ++i) {
    if (!s.given(group.types[i])) continue;
    if (const std::optional<std::string> refused = mm::request::nameRefusal(s.renames[i].name, who().locale)) {
      m_responder.log().error("A new name of client [%d] is refused: %s", clientId, refused->c_str());
      return fail(*refused);
    }
  }
  for (size_t i = 0; i < 2; ++i) {
    if (!s.given(group.types[i]) || s.renames[i].name.empty()) continue;
    std::vector<int> holders;
    if (!clientsHolding(s.renames[i].name, clientId, holders)) {
      m_responder.log().error("The clients holding a new name of client [%d] could not be read", clientId);
      return answer(m_state.operationCode, group.failStatus, "");
    }
    for (const int holder : holders) {
      if (const mm::request::Refusal refused = admitClient(holder)) return fail(refused.text());
    }
  }
  for (size_t i = 0; i < 3; ++i) {
    if (s.given(group.types[i]) && s.renames[i].name.size() >= KVClient::kNameColumnSize) {
      m_responder.log().error("A new name of client [%d] is longer than %zu bytes", clientId,
                              KVClient::kNameColumnSize - 1);
      return answer(m_state.operationCode, group.failStatus, "");
    }
  }
  KVClient client(s.domainId, clientId);
  if (readNames(client, current, m_responder.log()) != 0) return answer(m_state.operationCode, group.failStatus, "");
  return Step::Next;
}

Step Request::renameHostElsewhere(const RenameGroup& group, int clientId, const std::string& oldHost) {
  const RequestState& s = m_state;
  const std::string& newHost = s.renames[1].name;
  if (!s.given(group.types[1])) return Step::Next;
  if (newHost != oldHost) {
    if (const int code = ArchiveManagerCT(nullptr).renameArchPipeLine(clientId, newHost, nullptr)) {
      m_responder.log().error(group.pipelineLine, code);
      return answer(m_state.operationCode, group.failStatus, "");
    }
  }
  // Run whether or not the host changed; 0 and 100 are success.
  NasMANameChange query(nullptr);
  query.setValues(clientId, newHost.c_str(), oldHost.c_str());
  const int code = getOneRow(&query, false, -1, 0);
  if (code != 0 && code != 100) {
    m_responder.log().error(group.proxyLine, code);
    return answer(m_state.operationCode, group.failStatus, "");
  }
  return Step::Next;
}

Step Request::renameFirstGroup() {
  const RequestState& s = m_state;
  int clientId = 0;
  std::string current[3];
  if (openRenameGroup(kFirstGroup, clientId, current) == Step::End) return Step::End;
  const auto failGroup = [this]() { return answer(m_state.operationCode, kRemoteRenameFailed, ""); };
  const std::string& newName = s.renames[0].name;
  const std::string& newHost = s.renames[1].name;
  const std::string& newCentor = s.renames[2].name;
  const bool nameChanged = s.given(kRemoteRenameName) && newName != current[0];
  const bool hostChanged = s.given(kRemoteRenameHost) && newHost != current[1];
  const bool centorChanged = s.given(kRemoteRenameCentor) && newCentor != current[2];

  // Records of elements not received take part with their empty names.
  if (newName != current[0] || newHost != current[1] || newCentor != current[2]) {
    KVRemoteClientUpdate remote(s.given(kRemoteRenameHost) ? newHost : current[1]);
    KVPI_Focus::setFocus(KVPI_Focus::getFocus());
    if (hostChanged) remote.setRemoteHostName(newHost);
    if (nameChanged) {
      remote.setOldClientName(current[0]);
      remote.setNewClientName(newName);
    }
    if (centorChanged) remote.setCTHostName(newCentor);
    remote.setClientID(clientId);
    if (!writeAuditSoFar()) return failGroup();
    if (!remote.update()) {
      m_responder.log().error("failed to update remote client names ");
      return failGroup();
    }
    m_responder.log().debug(" Remote Client Registry Names Updated successfully ");

    // The remote update let other writers in: the client row is written,
    // its rename recorded and its old host name replaced elsewhere from its
    // names as stored now, read again in this turn (another writer may have
    // renamed it meanwhile; the client itself took the names given).
    KVClient client(s.domainId, clientId);
    if (readNames(client, current, m_responder.log()) != 0) return failGroup();
    const bool nameStored = s.given(kRemoteRenameName) && newName != current[0];
    const bool hostStored = s.given(kRemoteRenameHost) && newHost != current[1];
    const bool centorStored = s.given(kRemoteRenameCentor) && newCentor != current[2];
    if (nameStored && client.setName(newName.c_str()) != 0) return failGroup();
    if (hostStored && client.setNetworkHostname(newHost.c_str()) != 0) return failGroup();
    if (centorStored && client.setCTHostname(newCentor.c_str()) != 0) return failGroup();
    if (nameStored || hostStored || centorStored) {
      if (client.update(nullptr) != 0) return failGroup();
      if (nameStored) m_audit.param(kParamClientRenamed, current[0], newName);
    }
  }
  return renameHostElsewhere(kFirstGroup, clientId, current[1]);
}

Step Request::renameSecondGroup() {
  const RequestState& s = m_state;
  int clientId = 0;
  std::string current[3];
  if (openRenameGroup(kSecondGroup, clientId, current) == Step::End) return Step::End;
  KVClient client(s.domainId, clientId);
  bool changed = false;
  int code = 0;
  for (size_t i = 0; i < 3 && code == 0; ++i) {
    if (!s.given(kSecondGroup.types[i]) || s.renames[i].name == current[i]) continue;
    const char* name = s.renames[i].name.c_str();
    code = i == 0 ? client.setName(name) : i == 1 ? client.setNetworkHostname(name) : client.setCTHostname(name);
    changed = true;
  }
  if (code == 0 && changed) code = client.update(nullptr);
  if (code != 0) return answer(m_state.operationCode, kFailed, "");
  if (renameHostElsewhere(kSecondGroup, clientId, current[1]) == Step::End) return Step::End;
  return answer(m_state.operationCode, kSucceeded, "");
}

}  // namespace mm::mediaagentcontrol
