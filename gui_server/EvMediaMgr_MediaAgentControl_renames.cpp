// The client renames of the media agent control request: the name, the
// network host name and the central server host name of a client, decided
// by the rename elements before the operation element.
//
// The first group (7915 to 7917) tells the client itself first (the remote
// client update), then writes the client row, renames the host in the data
// interface pairs and in the proxy host properties, audits a name change and
// lets the operation go on; it fails with status 14.  The second group (7918
// to 7920) writes the client row directly, renames the host alike, answers
// status 1 and ends the request; it fails with status 0.  A request may
// carry both; the first runs first.
//
// The client renamed is the one the group's elements name, which may differ
// from the media agent guarded: it needs the manage right on the client
// unless it is a guarded media agent (refused: status 0 with the refusal,
// nothing renamed).  A new name longer than its column is refused with the
// group's failure before anything is told or written.  The host name of the
// first group is put back when the remote update fails; the other stores
// keep what they did.
#include <string>

#include "Db/Cursor/NasMANameChange.h"
#include "gui_server/EvMediaMgr_MediaAgentControl.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVRemoteClientUpdate.h"
#include "platform/db/DBtable.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/policy/ArchiveManagerCT.h"

namespace mm::mediaagentcontrol {
namespace {

constexpr int kParamClientRenamed = 0x550000cb;  // old name, new name

// The current names of a client.
struct Names {
  std::string name;
  std::string host;
  std::string centor;
};

// The elements of a group: name, host name, Centor host name.
struct Group {
  unsigned int name;
  unsigned int host;
  unsigned int centor;
};
constexpr Group kFirstGroup{kRemoteRenameName, kRemoteRenameHost, kRemoteRenameCentor};
constexpr Group kSecondGroup{kRenameName, kRenameHost, kRenameCentor};

}  // namespace

Step Request::renames() {
  const RequestState& s = m_state;
  if ((s.given(kRemoteRenameName) || s.given(kRemoteRenameHost) || s.given(kRemoteRenameCentor)) &&
      renameFirstGroup() == Step::End) {
    return Step::End;
  }
  if (s.given(kRenameName) || s.given(kRenameHost) || s.given(kRenameCentor)) return renameSecondGroup();
  return Step::Next;
}

namespace {

// The client a group renames: that of its name record when its name element
// came, else of its host name record, else of its Centor host record.
int groupClient(const RequestState& s, const Group& g) {
  if (s.given(g.name)) return s.renames[0].id;
  if (s.given(g.host)) return s.renames[1].id;
  return s.renames[2].id;
}

// True when a new name of the group does not fit its column.
bool tooLong(const RequestState& s, const Group& g) {
  const unsigned int types[] = {g.name, g.host, g.centor};
  for (size_t i = 0; i < 3; ++i) {
    if (s.given(types[i]) && s.renames[i].name.size() >= KVClient::kNameColumnSize) return true;
  }
  return false;
}

// Opens the client and reads its names: 0, or the failing call's code (logged
// under LOG).
int readNames(KVClient& client, Names& names, EvDebug& log) {
  if (const int code = client.lookup(nullptr)) {
    log.error("Error [%d] returned from KVClient->lookup.", code);
    return code;
  }
  if (const int code = client.getName(names.name, nullptr)) {
    log.error("Error [%d] returned from getName.", code);
    return code;
  }
  if (const int code = client.getNetworkHostname(names.host, nullptr)) {
    log.error("Error [%d] returned from getNetworkHostname.", code);
    return code;
  }
  if (const int code = client.getCTHostname(names.centor, nullptr)) {
    log.error("Error [%d] returned from getCTHostname.", code);
    return code;
  }
  return 0;
}

// Runs the proxy host rename query: 0 and 100 are success.
int renameProxyHosts(int clientId, const std::string& newHost, const std::string& oldHost) {
  NasMANameChange query(nullptr);
  query.setValues(clientId, newHost.c_str(), oldHost.c_str());
  const int code = getOneRow(&query, false, -1, 0);
  return code == 0 || code == 100 ? 0 : code;
}

}  // namespace

Step Request::renameFirstGroup() {
  const RequestState& s = m_state;
  const int clientId = groupClient(s, kFirstGroup);
  const auto failGroup = [this]() { return answer(m_state.operationCode, kRemoteRenameFailed, ""); };
  if (const mm::request::Refusal refused = admitClient(clientId)) return fail(refused.text());
  if (tooLong(s, kFirstGroup)) {
    m_responder.log().error("A new name of client [%d] is longer than %zu bytes", clientId,
                            KVClient::kNameColumnSize - 1);
    return failGroup();
  }
  const std::string& newName = s.renames[0].name;
  const std::string& newHost = s.renames[1].name;
  const std::string& newCentor = s.renames[2].name;
  Names current;
  {
    KVClient client(s.domainId, clientId);
    if (readNames(client, current, m_responder.log()) != 0) return failGroup();
  }
  const bool hostChanged = s.given(kRemoteRenameHost) && newHost != current.host;
  const bool nameChanged = s.given(kRemoteRenameName) && newName != current.name;
  const bool centorChanged = s.given(kRemoteRenameCentor) && newCentor != current.centor;

  // Records of elements not received take part with their empty names.
  if (newHost != current.host || newName != current.name || newCentor != current.centor) {
    KVRemoteClientUpdate remote(s.given(kRemoteRenameHost) ? newHost : current.host);
    KVPI_Focus::setFocus(KVPI_Focus::getFocus());
    if (hostChanged) {
      remote.setRemoteHostName(newHost);
      KVClient client(s.domainId, clientId);
      if (client.setNetworkHostname(newHost.c_str()) != 0 || client.update(nullptr) != 0) return failGroup();
    }
    if (nameChanged) {
      remote.setOldClientName(current.name);
      remote.setNewClientName(newName);
    }
    if (centorChanged) remote.setCTHostName(newCentor);
    remote.setClientID(clientId);
    if (!remote.update()) {
      m_responder.log().error("failed to update remote client names ");
      if (hostChanged) {
        KVClient client(s.domainId, clientId);
        if (client.lookup(nullptr) != 0 || client.setNetworkHostname(current.host.c_str()) != 0 ||
            client.update(nullptr) != 0) {
          return failGroup();
        }
      }
      return failGroup();
    }
    m_responder.log().debug(" Remote Client Registry Names Updated successfully ");

    KVClient client(s.domainId, clientId);
    if (client.lookup(nullptr) != 0) return failGroup();
    if (nameChanged && client.setName(newName.c_str()) != 0) return failGroup();
    if (centorChanged && client.setCTHostname(newCentor.c_str()) != 0) return failGroup();
    if (nameChanged || centorChanged) {
      if (client.update(nullptr) != 0) return failGroup();
      if (nameChanged) m_audit.param(kParamClientRenamed, current.name, newName);
    }
  }

  if (hostChanged) {
    if (const int code = ArchiveManagerCT(nullptr).renameArchPipeLine(clientId, newHost, nullptr)) {
      m_responder.log().error("Error while updating archPipeLine tabel entries. error [%d]", code);
      return failGroup();
    }
  }
  if (s.given(kRemoteRenameHost)) {
    if (const int code = renameProxyHosts(clientId, newHost, current.host)) {
      m_responder.log().error("Unable to update entries for NasClientNameChange using cur. error [%d]", code);
      return failGroup();
    }
  }
  return Step::Next;
}

Step Request::renameSecondGroup() {
  const RequestState& s = m_state;
  const int clientId = groupClient(s, kSecondGroup);
  const auto failGroup = [this]() { return answer(m_state.operationCode, kFailed, ""); };
  if (const mm::request::Refusal refused = admitClient(clientId)) return fail(refused.text());
  if (tooLong(s, kSecondGroup)) {
    m_responder.log().error("A new name of client [%d] is longer than %zu bytes", clientId,
                            KVClient::kNameColumnSize - 1);
    return failGroup();
  }
  const std::string& newName = s.renames[0].name;
  const std::string& newHost = s.renames[1].name;
  const std::string& newCentor = s.renames[2].name;
  KVClient client(s.domainId, clientId);
  Names current;
  if (readNames(client, current, m_responder.log()) != 0) return failGroup();
  const bool nameChanged = s.given(kRenameName) && newName != current.name;
  const bool hostChanged = s.given(kRenameHost) && newHost != current.host;
  const bool centorChanged = s.given(kRenameCentor) && newCentor != current.centor;
  if ((nameChanged && client.setName(newName.c_str()) != 0) ||
      (hostChanged && client.setNetworkHostname(newHost.c_str()) != 0) ||
      (centorChanged && client.setCTHostname(newCentor.c_str()) != 0)) {
    return failGroup();
  }
  if ((nameChanged || hostChanged || centorChanged) && client.update(nullptr) != 0) return failGroup();
  if (hostChanged) {
    if (const int code = ArchiveManagerCT(nullptr).renameArchPipeLine(clientId, newHost, nullptr)) {
      m_responder.log().error("Error [%d] while updating archPipeLine tabel entries.", code);
      return failGroup();
    }
  }
  if (s.given(kRenameHost)) {
    if (const int code = renameProxyHosts(clientId, newHost, current.host)) {
      m_responder.log().error("Unable to update entries for NasClientNameChange using cur with error [%d]", code);
      return failGroup();
    }
  }
  return answer(m_state.operationCode, kSucceeded, "");
}

}  // namespace mm::mediaagentcontrol
