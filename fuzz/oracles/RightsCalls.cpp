// The rights oracle's map for the rows of the platform file (RightsRules.h):
// alerts, audit records and events by the entities they name, and each
// recorded outside call by the entity it acts on.  A call the map cannot
// tie to an entity fails the oracle; the only calls that need no right are
// the questions listed here, which change nothing outside, and the notices
// that name no entity lean on the request's other rows.
#include <algorithm>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

const std::vector<int> kAdmin = {kAdminister};
const std::vector<int> kManageOnly = {kManage};

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() < 19 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::vector<std::string> argumentsOf(const RowChange& row) {
  std::vector<std::string> out;
  const nlohmann::json args = nlohmann::json::parse(textOf(row.value("arguments")), nullptr, false);
  if (args.is_array())
    for (const auto& a : args) out.push_back(a.is_string() ? a.get<std::string>() : a.dump());
  return out;
}

// The value of NAME=VALUE among ARGS.
std::optional<int64_t> namedArgument(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args)
    if (a.rfind(name + "=", 0) == 0 && isNumber(a.substr(name.size() + 1))) return std::stoll(a.substr(name.size() + 1));
  return std::nullopt;
}

// A client or media agent named by TARGET (a host name may follow a '*').
std::optional<int64_t> clientOfTarget(const Lookup& look, const std::string& target) {
  const std::string name = target.substr(target.find('*') + 1);
  if (const std::optional<int64_t> client = look.clientNamed(name)) return client;
  return look.clientNamed(target.substr(0, target.find('*')));
}

Cover unknownCall(const std::string& family, const std::string& operation, const std::string& target) {
  Cover c = nothing("the call " + family + " " + operation + " on [" + target + "] acts on no entity the oracle knows");
  c.unknown = true;
  return c;
}

// Library hardware: a library, a drive, a controller, a mount path or a
// media agent, by the operation's target.
Cover hardwareCall(const Lookup& look, const std::string& operation, const std::string& target,
                   const std::vector<std::string>& args) {
  static const std::set<std::string> byDrive = {"resetDrive", "physicalUnmountFromDrive", "readOML", "stampMedia",
                                                "doScsi2ReleaseReset", "mountVolInDrive"};
  static const std::set<std::string> byController = {"setLcpEnabled", "switchControl", "resetController",
                                                     "cancelExportForElementAddress"};
  static const std::set<std::string> byMediaAgent = {"detectDeviceOnMA", "PerformOSScanForNewDevices"};
  static const std::set<std::string> byLibrary = {"importMedia",       "identifyNewMedia",        "doFullScan",
                                                  "migrateMagneticLibrary", "identifyNewMediaBySlotId",
                                                  "preFetchTapes",     "getNewMediaSlotMap",      "mountAndSearchBlindMedia",
                                                  "markMediaLogicallyExported", "addMountPath"};
  // An export through the hardware: the media's library, administered or
  // moved from; a reset: administered (library control) or managed (the
  // library's XML reset).
  static const std::set<std::string> byLibraryExport = {"exportMediaBySlot", "exportMediaBulk"};
  if (operation == "autoCleanDrive" && args.size() > 1 && isNumber(args[1]))
    return libraryOfDrive(look, std::stoll(args[1]), kAdmin);
  if (operation == "getLibraryConfigParams") return question();
  if (operation == "updateLibraryConfigParams") {
    const std::optional<int64_t> server = look.clientNamed(target);
    Cover c;
    if (server)
      for (int64_t library : look.columns("MMLibraryController", "ClientId", *server, "LibraryId"))
        c = either(c, libraryCover(look, library, kAdmin, "a library of the library server"));
    return c.ways.empty() ? nothing("the library server " + target + " controls no library") : c;
  }
  if (!isNumber(target)) return unknownCall("LibraryHardware", operation, target);
  const int64_t id = std::stoll(target);
  if (byDrive.count(operation)) return libraryOfDrive(look, id, kAdmin);
  if (byController.count(operation))
    return libraryOf(look, "MMLibraryController", "LibraryControllerId", id, kAdmin, "library controller");
  if (byMediaAgent.count(operation)) return mediaAgentCover(id, "the media agent called");
  if (operation == "delMountPath") return librariesOfMountPath(look, id, kAdmin);
  if (operation == "resetLibrary") return libraryCover(look, id, {kAdminister, kManage}, "the library reset");
  if (byLibraryExport.count(operation)) return libraryCover(look, id, {kAdminister, kMovement}, "the exporting library");
  if (byLibrary.count(operation)) return libraryCover(look, id, kAdmin, "the library called");
  return unknownCall("LibraryHardware", operation, target);
}

// A task service call: covered by the tasks and schedules of the request
// whose ids its arguments carry.
Cover jobManagerCall(const Lookup& look, const std::string& operation, const std::vector<std::string>& args) {
  if (operation == "browse") return question();  // hands a browse request on; changes nothing
  if (operation != "convertToTask" && operation != "convertAllTask") return unknownCall("RemoteService", operation, "JobManager");
  Cover c;
  bool named = false;
  std::set<int64_t> ids;
  for (const std::string& a : args)
    if (isNumber(a)) ids.insert(std::stoll(a));
  // convertAllTask converts the tasks of the request's user and job
  // context: every task and schedule the request stored.
  const bool all = operation == "convertAllTask";
  for (const RowChange& other : look.changes()) {
    if (other.table != "Tasks" && other.table != "Schedules") continue;
    if (!other.inserted() || (!all && !ids.count(other.rowid))) continue;
    named = true;
    c = both(c, workRow(look, other));
  }
  return named ? c : nothing("a task service call names no task or schedule the request stored");
}

// A job controlled (killed, suspended, woken): a media movement job by its
// policy; any other by the media agent it runs on, or the storage
// configuration.
Cover jobCall(const Lookup& look, int64_t job, const std::vector<std::string>& args) {
  constexpr int64_t kMovementJobType = 14;
  const std::optional<int64_t> type = namedArgument(args, "jobType");
  const std::optional<int64_t> group = namedArgument(args, "archGroupId");
  if (type == kMovementJobType) return one(Kind::MovementPolicy, group.value_or(0), kManageOnly, "the policy of the job");
  const std::optional<int64_t> agent = look.scalar(
      "SELECT c.id FROM JMJobInfo j JOIN APP_Client c ON c.name = j.shortMediaAgent COLLATE NOCASE WHERE j.jobId = ?1",
      {job});
  return agent ? either(storage(), mediaAgentCover(*agent, "the media agent of the job")) : storage();
}

// The media movement engine: a unit by its policy; a medium of an action
// by the action's policy when the action holds it, else by media movement
// on the medium's library; the engine's update alone by a right on some
// policy (it is sent once a unit's right passed).
Cover movementCall(const Lookup& look, const std::string& operation, const std::string& target,
                   const std::vector<std::string>& args) {
  if (operation == "UpdateMediaMovement")
    return either(byOthers(), anyOf({{Need{Kind::MovementPolicy, 0, kManageOnly, "some media movement policy", true}}}));
  const std::optional<int64_t> action = namedArgument(args, "action");
  const std::optional<int64_t> history = namedArgument(args, "history");
  Cover c;
  bool named = false;
  if (history && *history != 0) {
    named = true;
    c = both(c, one(Kind::MovementPolicy, look.column("HMHistory", "HistoryId", *history, "PolicyId").value_or(0),
                    kManageOnly, "the policy of the history commanded"));
  }
  if (action && *action != 0) {
    named = true;
    c = both(c, one(Kind::MovementPolicy, look.column("HMAction", "ActionId", *action, "PolicyId").value_or(0),
                    kManageOnly, "the policy of the action commanded"));
  }
  if (target.rfind("media:", 0) == 0 && isNumber(target.substr(6))) {
    const int64_t medium = std::stoll(target.substr(6));
    named = true;
    bool inAction = false;
    if (action && *action != 0)
      for (int64_t held : look.columns("HMHistory", "ActionId", *action, "MediaId"))
        if (held == medium) inAction = true;
    if (!inAction)
      c = both(c, libraryOfMedium(look, medium, action && *action != 0 ? std::vector<int>{kMovement} : kAdmin));
  }
  return named ? c : unknownCall("RemoteService", operation, target);
}

// The storage configuration's own calls and the questions of the remote
// services.
Cover remoteServiceCall(const Lookup& look, const std::string& operation,
                        const std::string& target, const std::vector<std::string>& args) {
  // Questions that change nothing: a raw media prediction, a client's
  // addresses.
  if (operation == "apiRawMediaPredictionV5_9" || operation == "GetRemoteIPs") return question();
  if (target == "JobManager") return jobManagerCall(look, operation, args);
  if (target == "MediaMovement" || target.rfind("media:", 0) == 0) return movementCall(look, operation, target, args);
  if (operation == "sendKVMAMagneticUpdatesForMountPath" && isNumber(target))
    return librariesOfMountPath(look, std::stoll(target), kAdmin);
  if (operation == "performStartStopPruningConfig") {
    // Arguments: level, operation, mount path, domain.
    if (args.size() > 2 && isNumber(args[2]) && std::stoll(args[2]) != 0)
      return librariesOfMountPath(look, std::stoll(args[2]), kAdmin);
    return storage();
  }
  // The XML service of the central server, on-demand pruning: the storage
  // configuration.
  if (operation == "handleXMLReq" || operation == "InitiatePruningReq") return storage();
  // The consoles' refresh notice names no entity: the request's other rows.
  if (operation == "sendAutoRefreshUpdateGUM") return byOthers();
  // A client renamed: its own id, and the client whose host name it is
  // sent to when that is another.
  if (operation == "RemoteClientUpdate") {
    const std::optional<int64_t> renamed = namedArgument(args, "clientId");
    if (!renamed) return unknownCall("RemoteService", operation, target);
    Cover c = clientCover(*renamed, "the client renamed");
    if (const std::optional<int64_t> other = clientOfTarget(look, target); other && *other != *renamed)
      c = both(c, clientCover(*other, "the client whose host name the rename takes"));
    return c;
  }
  // A job of the job manager, by its id.
  if (isNumber(target) && namedArgument(args, "jobType")) return jobCall(look, std::stoll(target), args);
  // A client or media agent by its name: manage it.
  if (const std::optional<int64_t> client = clientOfTarget(look, target)) {
    if (operation == "notifyTidorcSetNetworkRetryInterval") return mediaAgentCover(*client, "the media agent called");
    return clientCover(*client, "the client called");
  }
  // A session with another central server (the domain connectivity check).
  static const std::set<std::string> sessionSteps = {"Attach_RemoteService", "SendXMLMessage", "ReceiveXMLMessage",
                                                     "Disconnect"};
  if (sessionSteps.count(operation)) return question();
  return unknownCall("RemoteService", operation, target);
}

// A child process: the prefetch of tapes over ssh by the media its barcodes
// name; the suite's command-line tools (the scheduled export) by the
// storage configuration.
Cover processCall(const Lookup& look, const std::string& program, const std::vector<std::string>& args) {
  static const std::set<std::string> suiteTools = {"qlogin",  "qlogout",  "qoperation",
                                                    "zulogin", "zulogout", "zuoperation"};
  if (suiteTools.count(program)) return storage();
  if (program == "ssh") {
    const auto prefetch = std::find(args.begin(), args.end(), "prefetch");
    Cover c;
    bool named = false;
    for (auto it = prefetch; it != args.end(); ++it) {
      if (it == prefetch || it->empty() || (*it)[0] == '-') continue;
      for (int64_t medium : look.mediaWithBarcode(*it)) {
        named = true;
        c = both(c, libraryOfMedium(look, medium, kAdmin));
      }
    }
    if (prefetch != args.end() && named) return c;
    // Barcodes the library does not know yet: a library of the server asked.
    if (prefetch != args.end() && prefetch != args.begin()) {
      const std::string& host = *(prefetch - 2);
      if (const std::optional<int64_t> server = look.clientNamed(host)) {
        Cover libraries;
        for (int64_t library : look.columns("MMLibraryController", "ClientId", *server, "LibraryId"))
          libraries = either(libraries, libraryCover(look, library, kAdmin, "a library of the server asked"));
        if (!libraries.ways.empty()) return libraries;
      }
    }
  }
  return unknownCall("Process", program, "");
}

// An outside call by the entity it acts on.
Cover callCover(const Lookup& look, const RowChange& row) {
  const std::string family = textOf(row.value("family"));
  const std::string operation = textOf(row.value("operation"));
  const std::string target = textOf(row.value("target"));
  const std::vector<std::string> args = argumentsOf(row);
  if (family == "LibraryHardware") return hardwareCall(look, operation, target, args);
  if (family == "RemoteService") return remoteServiceCall(look, operation, target, args);
  if (family == "Process") return processCall(look, operation, args);
  if (family == "RemoteServer") {
    // Sharing with another central server: the storage configuration; its
    // tree, questions, clients and connectivity are questions.
    if (operation == "ShareMediaAgent" || operation == "ShareClient") return storage();
    return question();
  }
  if (family == "DedupEngine" && isNumber(target)) return storeCover(look, std::stoll(target), {kDedup});
  if (family == "CloudPower" && isNumber(target)) return mediaAgentCover(std::stoll(target), "the media agent powered");
  if (family == "MoveDir" || family == "RegistryPush" || family == "FirewallPush") {
    const std::optional<int64_t> client = isNumber(target) ? std::optional<int64_t>(std::stoll(target))
                                                           : clientOfTarget(look, target);
    if (!client) return unknownCall(family, operation, target);
    // The directory move tool on a media agent: manage it (index cache
    // moves of the storage configuration too); a firewall push: the storage
    // configuration or the client.
    if (family == "MoveDir") return either(storage(), mediaAgentCover(*client, "the media agent of the directory tool"));
    if (family == "FirewallPush") return either(storage(), clientCover(*client, "the client pushed to"));
    return clientCover(*client, "the client pushed to");
  }
  return unknownCall(family, operation, target);
}

}  // namespace

Cover platformRowCover(const Lookup& look, const RowChange& row) {
  if (row.table == "Alerts") {
    Cover c;
    // Records of the request's own refusal or failure: the access guards'
    // refusal alert (condition 12), the alert of a refused operation on a
    // storage policy copy.
    static const std::regex copyRefusal(R"(^Operation \[[^\]]*\] for Storage Policy Copy \[.*\] denied\.)");
    // The failure alert of the media export by criteria (1001, condition
    // 1007) tells of the request's own failure too.
    if (intOf(row.value("condition")) == 12 || std::regex_search(textOf(row.value("comment")), copyRefusal) ||
        (intOf(row.value("alertId")) == 1001 && intOf(row.value("condition")) == 1007)) {
      c.refusal = true;
      return c;
    }
    if (const int64_t library = intOf(row.value("libraryId")))
      c = both(c, libraryCover(look, library, {kAdminister, kManage, kMovement}, "the alert's library"));
    if (const int64_t agent = intOf(row.value("mediaAgentId")))
      c = both(c, either(storage(), mediaAgentCover(agent, "the alert's media agent")));
    return c.ways.empty() ? byOthers() : c;
  }
  if (row.table == "AuditTrail") {
    const int64_t type = intOf(row.value("entityType")), id = intOf(row.value("entityId"));
    // A record of no entity, or of an id no entity has (a request's -1
    // kept as given), is covered as the request's other rows are; beside no
    // change of the main file it tells of a request that changed nothing (an
    // update that found nothing to change), and changes nothing a right is
    // asked for.
    if (type == 0 || id <= 0) {
      const bool changedRows = std::any_of(look.changes().begin(), look.changes().end(),
                                           [](const RowChange& change) { return change.file == DbFileKind::Main; });
      if (changedRows) return either(byOthers(), storage());
      Cover told;
      told.refusal = true;  // allowed whoever asks, as a record of the request's own refusal is
      return told;
    }
    return entityOfType(look, type, id);
  }
  if (row.table == "Events") {
    Cover c;
    if (const int64_t drive = intOf(row.value("driveId"))) c = both(c, libraryOfDrive(look, drive, kAdmin));
    if (const int64_t agent = intOf(row.value("mediaAgentId")))
      c = both(c, either(storage(), mediaAgentCover(agent, "the event's media agent")));
    if (!c.ways.empty() || !c.problem.empty()) return c;
    return byOthers();
  }
  if (row.table == "PlatformRequests") return callCover(look, row);
  Cover c = nothing("the oracle does not list table platform." + row.table);
  c.unknown = true;
  return c;
}

}  // namespace mm::oracle::rights
