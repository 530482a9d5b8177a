// The tables of CallRoles.h: the calls that only inform, and those that take
// back what their request did.
#include "platform/effects/CallRoles.h"

#include "platform/effects/Effects.h"

namespace mm::effects {

const std::vector<InformingCall>& informingCalls() {
  static const std::vector<InformingCall> kCalls = {
      {Family::RemoteService, "sendAutoRefreshUpdateGUM", "",
       "the consoles' refresh notice after a change: the change stands whether a console hears of it or not"},
      {Family::RemoteService, "performStartStopPruningConfig", "",
       "the pruning control request after a mount path's pruning switch changed: the stored switch stands"},
      {Family::DedupEngine, "InitializeByEngineId", "",
       "the engine told of a store's pruning switch after its commit: the stored switch stands"},
      {Family::DedupEngine, "ConnectByEngineId", "",
       "the engine told of a store's pruning switch after its commit: the stored switch stands"},
      {Family::DedupEngine, "ControlPruningAndDVStat", "",
       "the engine told of a store's pruning switch after its commit: the stored switch stands"},
      {Family::CloudPower, "performCloudVMOperations", kPurposePowerStatusRefresh,
       "the power status refreshed after power management was enabled: the stored setting stands"},
      {Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "",
       "the power management registry key after the setting was stored: the stored setting stands"},
      {Family::RemoteService, "UpdateMediaMovement", "",
       "the media movement service's update before its action commands: its answer is not looked at"},
      {Family::RemoteService, "handleXMLReq", "",
       "the deletion of a DDB backup subclient after a configuration-only move, and the central server's "
       "QueueConflictingAuxCopyJobs setting after a parameter change: the change stands (every XML request to a "
       "service made today is one of these; one that acts needs a purpose of its own)"},
      {Family::MoveDir, "overwriteicl", kPurposeIndexCacheLocation,
       "the media agent's index cache location rewritten after its index cache profile changed: its answer is not "
       "looked at"},
      {Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "",
       "the client told its new network retry settings after they were stored: its answer is not looked at"},
      {Family::RegistryPush, "pushRegistryKeysToClient", "",
       "the registry keys of a media agent's client pushed after they were saved and audited: the saved keys "
       "stand, a push that fails is logged and the request goes on"},
      {Family::RemoteService, "DeconfigureAgent", "",
       "the deconfiguration of a file system agent just created: the agent stays whether or not it is "
       "deconfigured"},
  };
  return kCalls;
}

bool onlyInforms(Family family, std::string_view operation, std::string_view purpose) {
  for (const InformingCall& call : informingCalls()) {
    if (call.family != family || operation != call.operation) continue;
    if (*call.purpose == '\0' || purpose == call.purpose) return true;
  }
  return false;
}

bool onlyInforms(const Origin& origin) { return onlyInforms(origin.family, origin.operation, origin.purpose); }

const std::vector<UndoingCall>& undoingCalls() {
  static const std::vector<UndoingCall> kCalls = {
      {Family::RemoteService, "wakeup",
       "the jobs of a storage policy that a configuration-only move suspended, resumed after the move"},
      {Family::RemoteService, "ResetNonresumableFlagAndWakeup",
       "a job that a catalog migration stopped, made resumable and woken again"},
  };
  return kCalls;
}

bool undoes(Family family, std::string_view operation) {
  for (const UndoingCall& call : undoingCalls())
    if (call.family == family && operation == call.operation) return true;
  return false;
}

bool undoes(const Origin& origin) { return undoes(origin.family, origin.operation); }

}  // namespace mm::effects
