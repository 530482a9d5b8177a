// The oracles' own roles of the outside calls (OutsideCallRoles.h).
#include "oracles/OutsideCallRoles.h"

#include <string>

namespace mm::test {

using mm::effects::Family;

const std::vector<KnownCallRole>& knownCallRoles() {
  static const std::vector<KnownCallRole> kRoles = {
      {Family::RemoteService, "sendAutoRefreshUpdateGUM", "", CallRole::Informs,
       "the consoles' refresh notice after a change that stands"},
      {Family::RemoteService, "performStartStopPruningConfig", "", CallRole::Informs,
       "the media manager told of a mount path's pruning switch once it is stored"},
      {Family::DedupEngine, "InitializeByEngineId", "", CallRole::Informs,
       "a store's engine told of its pruning switch once it is stored"},
      {Family::DedupEngine, "ConnectByEngineId", "", CallRole::Informs,
       "a store's engine told of its pruning switch once it is stored"},
      {Family::DedupEngine, "ControlPruningAndDVStat", "", CallRole::Informs,
       "a store's engine told of its pruning switch once it is stored"},
      {Family::CloudPower, "performCloudVMOperations", mm::effects::kPurposePowerStatusRefresh, CallRole::Informs,
       "the power status refreshed once power management was enabled"},
      {Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", CallRole::Informs,
       "the power management registry key once the setting is stored"},
      {Family::RemoteService, "UpdateMediaMovement", "", CallRole::Informs,
       "the media movement service's update before its action commands"},
      {Family::RemoteService, "handleXMLReq", "", CallRole::Informs,
       "the deletion of a deduplication backup subclient after a configuration-only move, and the central "
       "server's additional setting after a parameter change"},
      {Family::MoveDir, "overwriteicl", mm::effects::kPurposeIndexCacheLocation, CallRole::Informs,
       "the index cache location rewritten after the index cache profile changed"},
      {Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "", CallRole::Informs,
       "the client told of its network retry settings once they are stored"},
      {Family::RegistryPush, "pushRegistryKeysToClient", "", CallRole::Informs,
       "a client's registry keys pushed once they are saved and audited: a push that fails is logged and the "
       "request goes on"},
      {Family::RemoteService, "DeconfigureAgent", "", CallRole::Informs,
       "the deconfiguration of a file system agent just created, which stays either way"},
      {Family::MoveDir, "getcacheid", "", CallRole::Asks, "the index cache a folder's label names, if any"},
      {Family::MoveDir, "cancopy", "", CallRole::Asks, "whether a folder can take a copy of an index cache"},
      {Family::MoveDir, "validatepath", "", CallRole::Asks, "whether a path is one the media agent can use"},
      {Family::RemoteService, "GetRemoteIPs", "", CallRole::Asks,
       "the addresses a client's live host gives, asked when none are recorded"},
      {Family::RemoteService, "apiRawMediaPredictionV5_9", "", CallRole::Asks,
       "the media a restore would need, asked of the media prediction service"},
      {Family::RemoteService, "convertToTask", "", CallRole::NoticeAnswerUnread,
       "the job manager told to run a stored task: once the notice is made its answer is not looked at"},
      {Family::RemoteService, "convertAllTask", "", CallRole::NoticeAnswerUnread,
       "the job manager told of the user's scheduled tasks: once the notice is made its answer is not looked at"},
  };
  return kRoles;
}

CallRole callRole(Family family, std::string_view operation, std::string_view purpose) {
  const KnownCallRole* anyPurpose = nullptr;
  for (const KnownCallRole& known : knownCallRoles()) {
    if (known.family != family || known.operation != operation) continue;
    if (known.purpose == purpose) return known.role;
    if (known.purpose.empty()) anyPurpose = &known;
  }
  return anyPurpose != nullptr ? anyPurpose->role : CallRole::Acts;
}

CallRole callRole(const mm::effects::Origin& origin) {
  return callRole(origin.family, origin.operation, origin.purpose);
}

const std::vector<AnsweredAsk>& answeredAsks() {
  static const std::vector<AnsweredAsk> kAnswered = {
      {Family::RemoteService, "GetRemoteIPs",
       "a client's host interfaces are its recorded addresses, else those its live host gives: a host that does not "
       "answer gives none, and the reply lists none (the result is not examined; the request only reads)"},
      {Family::RemoteService, "apiRawMediaPredictionV5_9",
       "the media prediction service answers the console itself: the request logs the prediction's failure and "
       "returns as after a success, and nothing rests on the answer (the request only reads)"},
  };
  return kAnswered;
}

const AnsweredAsk* answeredAsk(std::string_view name) {
  const std::string_view call = name.substr(0, name.find(" ["));
  for (const AnsweredAsk& ask : answeredAsks())
    if (call == std::string(mm::effects::familyName(ask.family)) + "." + std::string(ask.operation)) return &ask;
  return nullptr;
}

const char* roleName(CallRole role) {
  switch (role) {
    case CallRole::Acts: return "acts";
    case CallRole::Asks: return "asks";
    case CallRole::Informs: return "only informs";
    case CallRole::NoticeAnswerUnread: break;
  }
  return "a notice whose answer is not read";
}

bool recordedCallActs(std::string_view family, std::string_view operation) {
  for (const KnownCallRole& known : knownCallRoles())
    if (known.operation == operation && family == mm::effects::familyName(known.family)) return false;
  return true;
}

const std::vector<UndoingCallRole>& knownUndoingCalls() {
  static const std::vector<UndoingCallRole> kUndoing = {
      {Family::RemoteService, "wakeup", "RemoteService.stop",
       "the jobs a configuration-only move suspended resumed"},
      {Family::RemoteService, "ResetNonresumableFlagAndWakeup", "RemoteService.stopAndSetNonResumeableFlag",
       "a job the request stopped and marked not resumable (a catalog migration's) made resumable and woken again"},
  };
  return kUndoing;
}

const UndoingCallRole* undoingCall(std::string_view name) {
  for (const UndoingCallRole& row : knownUndoingCalls())
    if (name == std::string(mm::effects::familyName(row.family)) + "." + std::string(row.operation)) return &row;
  return nullptr;
}

int failureCode(Family family) {
  // "The directory tool could not be run on the MediaAgent.", a message id
  // no caller takes for an answer of its own (a folder without a label).
  constexpr int kMoveDirFailure = 0x2300023f;
  return family == Family::MoveDir ? kMoveDirFailure : 1;
}

}  // namespace mm::test
