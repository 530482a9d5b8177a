// The table of CallRoles.h: each call that does not simply act with its
// failure reaching its request, with what it does and why.
#include "platform/effects/CallRoles.h"

#include "platform/effects/Effects.h"

namespace mm::effects {

// Both questions asked of a call, its role and whether its failure is only logged, are answered
// from this one table, so adding or changing a row changes both answers. An empty purpose makes a
// row cover its operation whatever the purpose; a named purpose limits it to calls made for that
// one.
const std::vector<ListedCall>& listedCalls() {
  // Built on the first call and kept until the process ends. Initialization of a local static is
  // thread-safe, and the vector is const, so pointers to its rows stay valid.
  static const std::vector<ListedCall> kCalls = {
      // Calls that change nothing elsewhere.
      {Family::RemoteService, "sendAutoRefreshUpdateGUM", "", CallRole::Informs, true,
       "the consoles' refresh notice after a change: the consoles only read again, nothing changes elsewhere; the "
       "change stands whether a console hears of it or not"},
      {Family::RemoteService, "UpdateMediaMovement", "", CallRole::Informs, true,
       "the media movement service's update before its action commands: it tells the service to read again and "
       "changes nothing there; its answer is not looked at"},
      {Family::CloudPower, "performCloudVMOperations", kPurposePowerStatusRefresh, CallRole::Informs, true,
       "the power status asked of the cloud after power management was enabled: it reads the machine's state and "
       "changes nothing on the cloud side (powering a machine on or off, the same operation, acts); the stored "
       "setting stands if it fails"},
      // Calls that change something elsewhere, whose failure their request
      // only logs: not made after a stop.
      {Family::RemoteService, "performStartStopPruningConfig", "", CallRole::Acts, true,
       "starts or stops the ongoing pruning of a mount path on its media manager after the path's pruning switch "
       "was stored: the stored switch stands if it fails"},
      {Family::DedupEngine, "InitializeByEngineId", "", CallRole::Acts, true,
       "prepares the engine's client for the pruning switch sent to a store's engine, the switch's first step, "
       "made only where the switch may be sent: the stored switch stands if it fails"},
      {Family::DedupEngine, "ConnectByEngineId", "", CallRole::Acts, true,
       "opens a session on a store's engine for the pruning switch sent to it: the stored switch stands if it "
       "fails"},
      {Family::DedupEngine, "ControlPruningAndDVStat", "", CallRole::Acts, true,
       "starts or stops active pruning on a store's engine after the store's pruning switch was stored: the stored "
       "switch stands if it fails"},
      {Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", CallRole::Acts, true,
       "adds or removes the power management registry key on the machine after the setting was stored: the stored "
       "setting stands if it fails"},
      {Family::RemoteService, "handleXMLReq", "", CallRole::Acts, true,
       "an XML request that changes a setting of the central server: the deletion of a DDB backup subclient after a "
       "configuration-only move, the QueueConflictingAuxCopyJobs setting after a parameter change (every XML request "
       "made today is one of these); the request's own change stands if it fails"},
      {Family::MoveDir, "overwriteicl", kPurposeIndexCacheLocation, CallRole::Acts, true,
       "rewrites the media agent's index cache location after its index cache profile changed: the profile stands if "
       "it fails"},
      {Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "", CallRole::Acts, true,
       "sets a client's network retry interval on the client after the settings were stored: the stored settings "
       "stand if it fails"},
      {Family::RegistryPush, "pushRegistryKeysToClient", "", CallRole::Acts, true,
       "writes the registry keys of a media agent's client on the client after they were saved and audited: the "
       "saved keys stand if it fails"},
      {Family::RemoteService, "DeconfigureAgent", "", CallRole::Acts, true,
       "deconfigures on the client a file system agent just created: the agent stays whether or not it is "
       "deconfigured"},
      // Calls that take back what their own request did.
      {Family::RemoteService, "wakeup", "", CallRole::Undoes, false,
       "resumes the jobs of a storage policy that the request's configuration-only move suspended"},
      {Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", CallRole::Undoes, false,
       "makes resumable and wakes again a job that the request's catalog migration stopped"},
      {Family::Process, "zulogout", "", CallRole::Undoes, false,
       "closes the session on a remote central server that the scheduled export's own zulogin opened"},
  };
  return kCalls;
}

namespace {

// The row of a call of FAMILY and OPERATION made for PURPOSE: the one
// naming that purpose, else the one naming none; null when none lists it.
const ListedCall* rowOf(Family family, std::string_view operation, std::string_view purpose) {
  // Holds the row without a purpose while the search goes on, because a row naming the purpose may
  // stand later in the table and must win wherever it stands.
  const ListedCall* anyPurpose = nullptr;
  for (const ListedCall& call : listedCalls()) {
    // Operation names are compared exactly, case included: "wakeup" finds its row, "Wakeup" finds
    // none.
    if (call.family != family || operation != call.operation) continue;
    if (*call.purpose == '\0') {
      anyPurpose = &call;
    } else if (purpose == call.purpose) {
      // A row naming another purpose is passed over. performCloudVMOperations is listed only for
      // kPurposePowerStatusRefresh, so the same operation made for a different purpose ends with
      // null and is treated as an unlisted call.
      return &call;
    }
  }
  // Null when neither kind of row matched; both callers below test for it before reading the row.
  return anyPurpose;
}

}  // namespace

const char* callRoleName(CallRole role) {
  // There is no default case, so a compiler that checks enum switches can point here when a role
  // is added. The return after the switch serves a value outside the enumerators.
  switch (role) {
    case CallRole::Acts: return "acts";
    case CallRole::Informs: return "only informs";
    case CallRole::Undoes: return "undoes";
  }
  return "unknown";
}

CallRole roleOf(Family family, std::string_view operation, std::string_view purpose) {
  const ListedCall* row = rowOf(family, operation, purpose);
  // An unlisted call counts as acting, the same answer a listed Acts row gives; failureOnlyLogged
  // is what tells the two apart. A new call that only informs or undoes therefore needs a row to
  // be seen as such.
  return row != nullptr ? row->role : CallRole::Acts;
}

// Takes the three lookup keys from ORIGIN, so both overloads give the same answer for the same
// call.
CallRole roleOf(const Origin& origin) { return roleOf(origin.family, origin.operation, origin.purpose); }

bool failureOnlyLogged(Family family, std::string_view operation, std::string_view purpose) {
  const ListedCall* row = rowOf(family, operation, purpose);
  // An unlisted call gives false: its failure is not merely logged. The flag is read from the row
  // and not derived from the role, so a row must set both. In the table the Informs and Acts rows
  // set it and the Undoes rows do not: "DeconfigureAgent" gives true, "zulogout" gives false.
  return row != nullptr && row->failureLogged;
}

bool failureOnlyLogged(const Origin& origin) {
  return failureOnlyLogged(origin.family, origin.operation, origin.purpose);
}

}  // namespace mm::effects
