// CTMEngine: media movement commands as recorded service requests.
#include "platform/movement/CTMEngine.h"

#include "platform/effects/Effects.h"
#include "platform/movement/MovementErrors.h"

namespace {

// Sends media movement commands as requests to a remote service and turns its answers into error
// codes. The two command calls build name=value arguments and go through ask, which reports an
// unreachable service and a refusal under the same error code but with different texts. The update
// call bypasses ask because its outcome is not reported.
std::string arg(const char* name, long long value) { return std::string(name) + "=" + std::to_string(value); }

}  // namespace

int CTMEngine::ask(const char* operation, const std::string& target, int errorCode,
                   const std::vector<std::string>& arguments) {
  const mm::effects::Answer answer =
      mm::effects::request(mm::effects::Origin{mm::effects::Family::RemoteService, operation, target, ""}, arguments);
  const std::string tag = std::string("CTMEngine::") + operation;
  if (!answer.reached()) {
    return fail(tag.c_str(), errorCode, answer.detail.empty() ? mm::effects::kNotReachable : answer.detail);
  }
  // The service was reached but returned a nonzero code; its own output is preferred as the error
  // text.
  if (answer.code != 0) {
    return fail(tag.c_str(), errorCode,
                answer.output.empty() ? "the media movement service refused " + std::string(operation) : answer.output);
  }
  setDBError(mm::db::kOk);
  return 0;
}

// For example, command 2 on action 5 for medium 7 goes to "media:7" with "command=2", "action=5",
// "media=7" and "container=0"; with medium 0 the target is kService.
int CTMEngine::RunActionCommand(int commandBit, int actionId, int mediaId, int containerId, DBtran* /*tran*/) {
  // A command on one medium goes to that medium, so that the answer of each
  // medium can differ.
  const std::string target = mediaId != 0 ? "media:" + std::to_string(mediaId) : std::string(kService);
  return ask("RunActionCommand", target, mm::movement::kErrActionCommand,
             {arg("command", commandBit), arg("action", actionId), arg("media", mediaId),
              arg("container", containerId)});
}

int CTMEngine::RunHistoryCommand(int commandBit, int domainId, int actionId, int historyId, DBtran* /*tran*/) {
  return ask("RunHistoryCommand", kService, mm::movement::kErrHistoryCommand,
             {arg("command", commandBit), arg("domain", domainId), arg("action", actionId),
              arg("history", historyId)});
}

int CTMEngine::UpdateMediaMovement(int mode, DBtran* /*tran*/) {
  // The answer is dropped on purpose, so callers get 0 and a cleared error even when the service
  // is down.
  mm::effects::request(mm::effects::Origin{mm::effects::Family::RemoteService, "UpdateMediaMovement", kService, ""},
                       {arg("mode", mode)});
  setDBError(mm::db::kOk);
  return 0;
}
