// The firewall configuration push, through platform/effects.
#include "platform/registry/KvFwCtrlClnt.h"

#include <cerrno>
#include <string>

#include "platform/clients/KVClient.h"
#include "platform/effects/Effects.h"
#include "platform/effects/InputRules.h"
#include "platform/net/FXErrorUtil.h"

// Looks up the client's name, has that name checked, then sends one request with the name as
// target and the decimal id as its only argument. Each failed step returns at once, so a client
// with no name or a refused one is never contacted.
CZuError KvFwCtrlClnt::pushFwCfg(int clientId) {
  const FXCodeLocation here(__FILE__, __func__, __LINE__);
  std::string name;
  KVClient client(clientId);
  if (client.getName(name, nullptr) != 0) {
    return FXErrorUtil::ErrorErrNo(here, ENOENT, "client [%d] cannot be named: %s", clientId, client.getErrorString());
  }
  if (const auto refusal = mm::effects::refusalOfPathOrBarcode("client name", name)) {
    return FXErrorUtil::ErrorErrNo(here, EINVAL, "%s", refusal->c_str());
  }
  const mm::effects::Answer answer = mm::effects::request(
      mm::effects::Origin{mm::effects::Family::FirewallPush, "pushFwCfg", name, ""}, {std::to_string(clientId)});
  // Tested before the code, since a code means something only once an answer came.
  if (!answer.reached()) {
    return FXErrorUtil::ErrorErrNo(here, EHOSTUNREACH, "%s", answer.detail.c_str());
  }
  if (answer.code != 0) {
    // The errno is 0 because the failure is the service's own code, carried in the text.
    return FXErrorUtil::ErrorErrNo(here, 0, "the firewall service answered [%d] %s", answer.code,
                                   answer.output.c_str());
  }
  return CZuError::Success();
}
