// The oracles' own roles of the outside calls (OutsideCallRoles.h).
#include "oracles/OutsideCallRoles.h"

#include <string>

namespace mm::test {

using mm::effects::Family;

// The table is built on the first call and stays until the program ends, so a pointer to a row
// keeps its meaning. The order of rows does not matter as long as family, operation and purpose
// together are unique: given two rows without a purpose for one operation, rowOf would take the
// first for a call without a purpose and the last for a call whose purpose no row names. A row
// that leaves out the last field takes nothing back.
const std::vector<KnownCallRole>& knownCallRoles() {
  static const std::vector<KnownCallRole> kRoles = {
      {Family::RemoteService, "sendAutoRefreshUpdateGUM", "", CallRole::Informs, true,
       "the consoles' refresh notice after a change that stands"},
      {Family::CloudPower, "performCloudVMOperations", mm::effects::kPurposePowerStatusRefresh, CallRole::Informs, true,
       "the power status read from the cloud once power management was enabled"},
      {Family::RemoteService, "UpdateMediaMovement", "", CallRole::Informs, true,
       "the media movement service's update before its action commands"},
      {Family::RemoteService, "performStartStopPruningConfig", "", CallRole::Acts, true,
       "the media manager starts or stops a mount path's pruning once its switch is stored"},
      {Family::DedupEngine, "InitializeByEngineId", "", CallRole::Acts, true,
       "the first step of a store's pruning switch sent to its engine once it is stored"},
      {Family::DedupEngine, "ConnectByEngineId", "", CallRole::Acts, true,
       "a session opened on a store's engine for its pruning switch once it is stored"},
      {Family::DedupEngine, "ControlPruningAndDVStat", "", CallRole::Acts, true,
       "a store's engine starts or stops its pruning once the switch is stored"},
      {Family::RegistryPush, "AddOrRemoveRegistryKeyForPowerManagement", "", CallRole::Acts, true,
       "the power management registry key written on the machine once the setting is stored"},
      {Family::RemoteService, "handleXMLReq", "", CallRole::Acts, true,
       "the deletion of a deduplication backup subclient after a configuration-only move, and the central "
       "server's additional setting after a parameter change"},
      {Family::MoveDir, "overwriteicl", mm::effects::kPurposeIndexCacheLocation, CallRole::Acts, true,
       "the index cache location rewritten on the media agent after the index cache profile changed"},
      {Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "", CallRole::Acts, true,
       "the client's network retry settings set on the client once they are stored"},
      {Family::RegistryPush, "pushRegistryKeysToClient", "", CallRole::Acts, true,
       "a client's registry keys written on the client once they are saved and audited: a push that fails is "
       "logged and the request goes on"},
      {Family::RemoteService, "DeconfigureAgent", "", CallRole::Acts, true,
       "the deconfiguration of a file system agent just created, which stays either way"},
      {Family::MoveDir, "getcacheid", "", CallRole::Asks, false, "the index cache a folder's label names, if any"},
      {Family::MoveDir, "cancopy", "", CallRole::Asks, false, "whether a folder can take a copy of an index cache"},
      {Family::MoveDir, "validatepath", "", CallRole::Asks, false, "whether a path is one the media agent can use"},
      {Family::RemoteService, "GetRemoteIPs", "", CallRole::Asks, false,
       "the addresses a client's live host gives, asked when none are recorded"},
      {Family::RemoteService, "apiRawMediaPredictionV5_9", "", CallRole::Asks, false,
       "the media a restore would need, asked of the media prediction service"},
      {Family::RemoteService, "convertToTask", "", CallRole::NoticeAnswerUnread, false,
       "the job manager told to run a stored task: once the notice is made its answer is not looked at"},
      {Family::RemoteService, "convertAllTask", "", CallRole::NoticeAnswerUnread, false,
       "the job manager told of the user's scheduled tasks: once the notice is made its answer is not looked at"},
      {Family::RemoteService, "wakeup", "", CallRole::Undoes, false,
       "the jobs a configuration-only move suspended resumed", "RemoteService.stop"},
      {Family::RemoteService, "ResetNonresumableFlagAndWakeup", "", CallRole::Undoes, false,
       "a job the request stopped and marked not resumable (a catalog migration's) made resumable and woken again",
       "RemoteService.stopAndSetNonResumeableFlag"},
      {Family::Process, "zulogout", "", CallRole::Undoes, false,
       "the session the scheduled export's own login opened on the remote central server closed", "Process.zulogin"},
  };
  return kRoles;
}

namespace {

// The row of a call of FAMILY and OPERATION made for PURPOSE: the one
// naming that purpose, else the one naming none; null when none lists it.
const KnownCallRole* rowOf(Family family, std::string_view operation, std::string_view purpose) {
  // The row without a purpose is only remembered here, since a row naming the exact purpose may
  // still come later in the table and has to win over it.
  const KnownCallRole* anyPurpose = nullptr;
  for (const KnownCallRole& known : knownCallRoles()) {
    if (known.family != family || known.operation != operation) continue;
    // An empty PURPOSE equals the empty purpose of a general row, so such a call is settled here
    // and never reaches the fallback.
    if (known.purpose == purpose) return &known;
    if (known.purpose.empty()) anyPurpose = &known;
  }
  return anyPurpose;
}

}  // namespace

// A call without a row counts as acting, the strictest reading: a new outside call is held to
// those rules until a row says otherwise.
CallRole callRole(Family family, std::string_view operation, std::string_view purpose) {
  const KnownCallRole* row = rowOf(family, operation, purpose);
  return row != nullptr ? row->role : CallRole::Acts;
}

// Both forms taking an Origin pass its three fields on, so a call is judged alike whichever form
// is asked.
CallRole callRole(const mm::effects::Origin& origin) {
  return callRole(origin.family, origin.operation, origin.purpose);
}

// It uses the same lookup as callRole, so the flag and the role come from one row. A call without
// a row gives false: overwriteicl for the index cache location is acting with its failure only
// logged, while for a purpose no row names it is acting and its failure counts.
bool failureLogged(Family family, std::string_view operation, std::string_view purpose) {
  const KnownCallRole* row = rowOf(family, operation, purpose);
  return row != nullptr && row->failureLogged;
}

bool failureLogged(const mm::effects::Origin& origin) {
  return failureLogged(origin.family, origin.operation, origin.purpose);
}

// These rows carry no purpose, so one covers its operation for whatever purpose the call is made.
// The asking calls of the MoveDir family have no row here, so their failure has to fail the
// request.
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
  // Without a " [" in the name, find gives npos and substr keeps the whole name, so both forms of
  // a name compare alike.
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
    case CallRole::Undoes: return "undoes";
    // This role leaves the switch for the last return, so a value without a case gets a text as
    // well. As there is no default, a compiler can warn when a role is added without a case.
    case CallRole::NoticeAnswerUnread: break;
  }
  return "a notice whose answer is not read";
}

// One row with another role is enough to make the operation count as not acting for every purpose.
// So a recorded performCloudVMOperations gives false here, although callRole answers Acts for a
// purpose its row does not name.
bool recordedCallActs(std::string_view family, std::string_view operation) {
  for (const KnownCallRole& known : knownCallRoles())
    if (known.role != CallRole::Acts && known.operation == operation && family == mm::effects::familyName(known.family))
      return false;
  return true;
}

const std::vector<KnownCallRole>& knownUndoingCalls() {
  // The rows are picked out once, on the first call, and copied. Pointers from undoingCall
  // therefore point into this copy and never equal the address of the same row in knownCallRoles.
  static const std::vector<KnownCallRole> kUndoing = [] {
    std::vector<KnownCallRole> rows;
    for (const KnownCallRole& known : knownCallRoles())
      if (known.role == CallRole::Undoes) rows.push_back(known);
    return rows;
  }();
  return kUndoing;
}

// The whole name has to match: unlike answeredAsk, this cuts off no " [purpose]", so a name that
// still carries one finds nothing.
const KnownCallRole* undoingCall(std::string_view name) {
  for (const KnownCallRole& row : knownUndoingCalls())
    if (name == std::string(mm::effects::familyName(row.family)) + "." + std::string(row.operation)) return &row;
  return nullptr;
}

int failureCode(Family family) {
  // "The directory tool could not be run on the MediaAgent.", a message id
  // no caller takes for an answer of its own (a folder without a label).
  constexpr int kMoveDirFailure = 0x2300023f;
  // A plain 1 from the directory move tool would read as a value it found, such as a cache id, and
  // not as a failure, so that family needs a code in the range of message ids.
  return family == Family::MoveDir ? kMoveDirFailure : 1;
}

}  // namespace mm::test
