// KVRemoteClientUpdate: the names of a client sent to the client through
// platform/effects.
#include "platform/clients/KVRemoteClientUpdate.h"

#include <utility>
#include <vector>

#include "platform/effects/Effects.h"

// Collects a client's new names and sends them as one request to the client's host. The setters
// only store values, so call them before update; the stored values stay, and a second update sends
// them again.
KVRemoteClientUpdate::KVRemoteClientUpdate(std::string hostName) : hostName_(std::move(hostName)) {}

void KVRemoteClientUpdate::setRemoteHostName(const std::string& hostName) {
  newHostName_ = hostName;
  hostName_ = hostName;
}

bool KVRemoteClientUpdate::update(DBtran* /*tran*/) {
  // The client id is sent even when setClientID was not called, then as 0.
  std::vector<std::string> arguments{"clientId=" + std::to_string(clientId_)};
  const std::pair<const char*, const std::optional<std::string>*> names[] = {{"hostName=", &newHostName_},
                                                                             {"oldClientName=", &oldClientName_},
                                                                             {"newClientName=", &newClientName_},
                                                                             {"ctHostName=", &ctHostName_}};
  for (const auto& [key, value] : names) {
    // Tests whether the name was set, not its text: an empty name still goes out, as "hostName=".
    if (*value) arguments.push_back(key + **value);
  }
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::RemoteService, "RemoteClientUpdate", hostName_, ""}, arguments);
  return answer.reached() && answer.code == 0;
}
