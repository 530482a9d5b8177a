// The rights oracle's map for the rows of the platform file (RightsRules.h):
// alerts, audit records and events by the entities they name, and each
// recorded outside call by the entity it acts on, each by a named rule of
// kCalls.  A call no rule ties to an entity fails the oracle; the only calls
// that need no right are the questions listed here, which change nothing
// outside, and the notices that name no entity lean on the request's other
// rows.
#include <algorithm>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "fuzz/oracles/RightsRules.h"

namespace mm::oracle::rights {
namespace {

const std::vector<int> kAdmin = {kAdminister};
const std::vector<int> kManageOnly = {kManage};
// This central server's domain; 0 in an argument stands for it too.
constexpr int64_t kLocalDomain = 2;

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

// The value of NAME=VALUE among ARGS (a number, negative ones too).
std::optional<int64_t> namedArgument(const std::vector<std::string>& args, const std::string& name) {
  for (const std::string& a : args) {
    if (a.rfind(name + "=", 0) != 0) continue;
    const std::string value = a.substr(name.size() + 1);
    if (isNumber(value)) return std::stoll(value);
    if (value.size() > 1 && value[0] == '-' && isNumber(value.substr(1))) return -std::stoll(value.substr(1));
  }
  return std::nullopt;
}

// One recorded outside call.
struct Call {
  std::string family, operation, target;
  std::vector<std::string> args;
};

Call callOf(const RowChange& row) {
  return Call{textOf(row.value("family")), textOf(row.value("operation")), textOf(row.value("target")),
              argumentsOf(row)};
}

// A client or media agent named by TARGET (a host name may follow a '*').
std::optional<int64_t> clientOfTarget(const Lookup& look, const std::string& target) {
  const std::string name = target.substr(target.find('*') + 1);
  if (const std::optional<int64_t> client = look.clientNamed(name)) return client;
  return look.clientNamed(target.substr(0, target.find('*')));
}

// The client or media agent a call's target names, by its id or its name.
std::optional<int64_t> clientOfCall(const Lookup& look, const Call& call) {
  return isNumber(call.target) ? std::optional<int64_t>(std::stoll(call.target)) : clientOfTarget(look, call.target);
}

Cover unknownCall(const Call& call) {
  Cover c = nothing("the call " + call.family + " " + call.operation + " on [" + call.target +
                    "] acts on no entity the oracle knows");
  c.unknown = true;
  return c;
}

// The entity id a call's target holds, or the call unknown.
template <class F>
Cover byNumericTarget(const Call& call, F cover) {
  if (!isNumber(call.target)) return unknownCall(call);
  return cover(std::stoll(call.target));
}

// A task service call: covered by the tasks and schedules of the request
// whose ids its arguments carry; convertAllTask converts the tasks of the
// request's user and job context: every task and schedule the request stored.
// The job manager told of another central server's domain (the domain
// argument: convertAllTask's first, convertToTask's second; 0 stands for
// this one) is told of no task of this one: no right here covers it.
Cover taskConversion(const Lookup& look, const Call& call) {
  const bool all = call.operation == "convertAllTask";
  const size_t domainArgument = all ? 0 : 1;
  if (call.args.size() <= domainArgument) return unknownCall(call);
  const std::string& domain = call.args[domainArgument];
  if (domain != "0" && domain != std::to_string(kLocalDomain)) {
    Cover other = nothing("the job manager is told of domain " + domain + ", another central server's");
    other.foreign = true;
    return other;
  }
  Cover c;
  bool named = false;
  std::set<int64_t> ids;
  for (const std::string& a : call.args)
    if (isNumber(a)) ids.insert(std::stoll(a));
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
Cover jobControl(const Lookup& look, const Call& call) {
  constexpr int64_t kMovementJobType = 14;
  const int64_t job = std::stoll(call.target);
  const std::optional<int64_t> type = namedArgument(call.args, "jobType");
  const std::optional<int64_t> group = namedArgument(call.args, "archGroupId");
  if (type == kMovementJobType) return one(Kind::MovementPolicy, group.value_or(0), kManageOnly, "the policy of the job");
  // Every client that answers (by its name or host name, case aside) to a
  // media agent name the job carries: a name two clients answer to cannot
  // tell which of them the job runs on.
  const std::vector<int64_t> agents = look.all(
      "SELECT DISTINCT m.ClientId FROM MediaAgentNames m JOIN"
      " (SELECT shortMediaAgent AS n FROM JMJobInfo WHERE jobId = ?1"
      "  UNION SELECT srcMediaAgent FROM JMAdminJobInfoTable WHERE jobId = ?1"
      "  UNION SELECT destMediaAgent FROM JMAdminJobInfoTable WHERE jobId = ?1) j"
      " ON m.Name = j.n COLLATE NOCASE ORDER BY m.ClientId",
      {job});
  if (agents.empty()) return storage();
  Cover each;
  for (const int64_t agent : agents) each = both(each, mediaAgentCover(agent, "a media agent the job's names reach"));
  return either(storage(), each);
}

// The policy of the media movement action ACTION.
Cover actionPolicy(const Lookup& look, int64_t action, const std::string& why) {
  const std::optional<int64_t> policy = look.column("HMAction", "ActionId", action, "PolicyId");
  if (!policy) return nothing("media movement action " + std::to_string(action) + " has no row");
  return one(Kind::MovementPolicy, *policy, kManageOnly, why);
}

// The domain the engine is told to act in, when it is another central
// server's (neither none, 0, nor this server's): no right of this one's
// covers it.
std::optional<int64_t> foreignDomain(const Call& call) {
  const std::optional<int64_t> domain = namedArgument(call.args, "domain");
  if (!domain || *domain == 0 || *domain == kLocalDomain) return std::nullopt;
  return domain;
}

// A container the engine is told to put media into: manage it.
Cover containerCover(const Call& call) {
  const std::optional<int64_t> container = namedArgument(call.args, "container");
  if (!container || *container == 0) return Cover{};
  if (*container < 0) return nothing("the engine is told to use container " + std::to_string(*container));
  return one(Kind::Container, *container, kManageOnly, "the container of the command");
}

// A command of the media movement engine: each unit by its policy (the
// action's or the history row's); a medium of an action by the action's
// policy when the action holds it, else by media movement on the medium's
// library too; with its container and domain.
Cover movementCommand(const Lookup& look, const Call& call) {
  const std::optional<int64_t> action = namedArgument(call.args, "action");
  const std::optional<int64_t> history = namedArgument(call.args, "history");
  Cover c;
  bool named = false;
  if (history && *history != 0) {
    named = true;
    const std::optional<int64_t> policy = look.column("HMHistory", "HistoryId", *history, "PolicyId");
    c = both(c, policy ? one(Kind::MovementPolicy, *policy, kManageOnly, "the policy of the history commanded")
                       : nothing("history row " + std::to_string(*history) + " has no row"));
  }
  if (action && *action != 0) {
    named = true;
    c = both(c, actionPolicy(look, *action, "the policy of the action commanded"));
  }
  if (call.target.rfind("media:", 0) == 0 && isNumber(call.target.substr(6))) {
    const int64_t medium = std::stoll(call.target.substr(6));
    named = true;
    bool inAction = false;
    if (action && *action != 0)
      for (int64_t held : look.columns("HMHistory", "ActionId", *action, "MediaId"))
        if (held == medium) inAction = true;
    if (!inAction)
      c = both(c, libraryOfMedium(look, medium, action && *action != 0 ? std::vector<int>{kMovement} : kAdmin));
    // A medium taken back outside an action (the export view's recall) is
    // taken from the location it was exported to.
    if (!action || *action == 0)
      for (int64_t location : look.columns("MMMedia", "MediaId", medium, "ExportLocationId"))
        if (location > 0)
          c = both(c, exportLocationCover(location, "the location the recalled medium was exported to"));
  }
  if (!named) return unknownCall(call);
  // A command the request asked of another central server's domain is no
  // command of this one, whatever the engine is told.
  const std::optional<int64_t> asked = look.request().domainElement;
  if (asked && *asked != 0 && *asked != kLocalDomain) {
    Cover other = nothing("the request names domain " + std::to_string(*asked) + ", another central server's");
    other.foreign = true;
    return other;
  }
  if (const std::optional<int64_t> domain = foreignDomain(call)) {
    Cover other = nothing("the engine is told to act in domain " + std::to_string(*domain) +
                          ", another central server's");
    other.foreign = true;
    return other;
  }
  return both(c, containerCover(call));
}

// The engine's update of its actions, sent before a unit of an action is
// commanded: by the policy of the action it names, or, when it names none,
// the policy of every action the request's commands name.
Cover movementUpdate(const Lookup& look, const Call& call) {
  if (const std::optional<int64_t> action = namedArgument(call.args, "action"); action && *action != 0)
    return actionPolicy(look, *action, "the policy of the action updated");
  Cover c;
  bool named = false;
  for (const RowChange& other : look.changes()) {
    if (other.file != DbFileKind::Platform || other.table != "PlatformRequests") continue;
    const Call command = callOf(other);
    if (command.operation != "RunActionCommand" && command.operation != "RunHistoryCommand") continue;
    if (const std::optional<int64_t> action = namedArgument(command.args, "action"); action && *action != 0) {
      named = true;
      c = both(c, actionPolicy(look, *action, "the policy of an action the request commands"));
    }
  }
  return named ? c : nothing("an engine update beside no command of an action");
}

// A child process: the prefetch of tapes over ssh by the media its barcodes
// name, or a library of the server asked for barcodes the library does not
// know yet.
Cover prefetch(const Lookup& look, const Call& call) {
  const auto start = std::find(call.args.begin(), call.args.end(), "prefetch");
  Cover c;
  bool named = false;
  for (auto it = start; it != call.args.end(); ++it) {
    if (it == start || it->empty() || (*it)[0] == '-') continue;
    for (int64_t medium : look.mediaWithBarcode(*it)) {
      named = true;
      c = both(c, libraryOfMedium(look, medium, kAdmin));
    }
  }
  if (start != call.args.end() && named) return c;
  if (start != call.args.end() && start - call.args.begin() >= 2) {
    const std::string& host = *(start - 2);
    if (const std::optional<int64_t> server = look.clientNamed(host)) {
      Cover libraries;
      for (int64_t library : look.columns("MMLibraryController", "ClientId", *server, "LibraryId"))
        libraries = either(libraries, libraryCover(look, library, kAdmin, "a library of the server asked"));
      if (!libraries.ways.empty()) return libraries;
    }
  }
  return unknownCall(call);
}

// The argument at AT of CALL as an id, when it is one (0 and below: none).
std::optional<int64_t> idArgument(const Call& call, size_t at) {
  if (at >= call.args.size() || !isNumber(call.args[at])) return std::nullopt;
  const int64_t id = std::stoll(call.args[at]);
  return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
}

// The library of the drive pool POOL, with one of RIGHTS.
Cover libraryOfDrivePool(const Lookup& look, int64_t pool, const std::vector<int>& rights) {
  const std::optional<int64_t> master = look.column("MMDrivePool", "DrivePoolId", pool, "MasterPoolId");
  if (!master) return nothing("drive pool " + std::to_string(pool) + " has no row");
  return libraryOf(look, "MMMasterPool", "MasterPoolId", *master, rights,
                   "drive pool " + std::to_string(pool) + " (master pool " + std::to_string(*master) + ")");
}

// The entities a drive operation's arguments name beside its drive: the
// drive pool a reset puts the drive into (resetDrive: drive, pool), the
// volume and drive pool of a mount (mountVolInDrive: text, volume, drive,
// pool, flags), administered.
Cover driveArguments(const Lookup& look, const Call& call) {
  Cover c;
  const bool mount = call.operation == "mountVolInDrive";
  if (call.operation == "resetDrive" || mount)
    if (const std::optional<int64_t> pool = idArgument(call, mount ? 3 : 1)) c = both(c, libraryOfDrivePool(look, *pool, kAdmin));
  if (mount)
    if (const std::optional<int64_t> volume = idArgument(call, 1)) {
      const std::optional<int64_t> medium = look.column("MMVolume", "VolumeId", *volume, "MediaId");
      c = both(c, medium && *medium > 0 ? libraryOfMedium(look, *medium, kAdmin)
                                        : nothing("volume " + std::to_string(*volume) + " is on no medium"));
    }
  return c;
}

// The media and the export location an export through the hardware names:
// exportMedia and exportMediaBulk (location, media...), exportMediaBySlot (slots, barcode,
// location): each medium's library with the target's rights, the location
// by its name.
Cover exportArguments(const Lookup& look, const Call& call) {
  Cover c;
  const bool bySlot = call.operation == "exportMediaBySlot";
  for (size_t at = 1; !bySlot && at < call.args.size(); ++at)
    c = both(c, isNumber(call.args[at]) ? libraryOfMedium(look, std::stoll(call.args[at]), {kAdminister, kMovement})
                                        : nothing("the export names medium [" + call.args[at] + "]"));
  const size_t location = bySlot ? 2 : 0;
  if (location < call.args.size())
    c = both(c, namedLocationCover(look, call.args[location], "the export location the hardware sends the media to"));
  return c;
}

// The entities a library operation's arguments name beside its library: the
// spare group new media are identified into (identifyNewMedia: type, group,
// count; identifyNewMediaBySlotId: type, group, count, slots...), the media
// agent a magnetic library migrates to, the media a prefetch names by
// barcode (each administered, or managed).
Cover libraryArguments(const Lookup& look, const Call& call) {
  Cover c;
  if (call.operation == "identifyNewMedia" || call.operation == "identifyNewMediaBySlotId") {
    if (const std::optional<int64_t> group = idArgument(call, 1))
      c = libraryOf(look, "MMSpareGroup", "SpareGroupId", *group, kAdmin, "the spare group media are identified into");
  } else if (call.operation == "migrateMagneticLibrary") {
    if (const std::optional<int64_t> agent = idArgument(call, 0))
      c = mediaAgentCover(*agent, "the media agent the library migrates to");
  } else if (call.operation == "preFetchTapes") {
    for (const std::string& barcode : call.args)
      for (int64_t medium : look.mediaWithBarcode(barcode)) c = both(c, libraryOfMedium(look, medium, kAdmin));
  }
  return c;
}

using Matches = bool (*)(const Lookup&, const Call&);
using CoverOf = Cover (*)(const Lookup&, const Call&);

// A rule of an outside call: the calls it matches, and what covers one.
struct CallRule {
  const char* name;
  const char* family;
  std::set<std::string> operations;  // empty: any the matcher takes
  Matches matches;                   // null: every call of the operations
  CoverOf cover;
};

// The outside calls, by family and operation, first match wins.
const std::vector<CallRule>& callRules() {
  static const std::vector<CallRule> rules = {
      // Library hardware: a library, a drive, a controller, a mount path or a
      // media agent, by the operation's target.
      {"LibraryHardware autoCleanDrive", "LibraryHardware", {"autoCleanDrive"}, nullptr,
       [](const Lookup& l, const Call& c) {
         if (c.args.size() < 2 || !isNumber(c.args[1])) return unknownCall(c);
         return libraryOfDrive(l, std::stoll(c.args[1]), kAdmin);
       }},
      {"LibraryHardware getLibraryConfigParams", "LibraryHardware", {"getLibraryConfigParams"}, nullptr,
       [](const Lookup&, const Call&) { return question(); }},
      {"LibraryHardware updateLibraryConfigParams", "LibraryHardware", {"updateLibraryConfigParams"}, nullptr,
       [](const Lookup& l, const Call& c) {
         const std::optional<int64_t> server = l.clientNamed(c.target);
         Cover libraries;
         if (server)
           for (int64_t library : l.columns("MMLibraryController", "ClientId", *server, "LibraryId"))
             libraries = either(libraries, libraryCover(l, library, kAdmin, "a library of the library server"));
         return libraries.ways.empty() ? nothing("the library server " + c.target + " controls no library") : libraries;
       }},
      {"LibraryHardware drive operations", "LibraryHardware",
       {"resetDrive", "physicalUnmountFromDrive", "readOML", "stampMedia", "doScsi2ReleaseReset", "mountVolInDrive"},
       nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t drive) { return both(libraryOfDrive(l, drive, kAdmin), driveArguments(l, c)); });
       }},
      // A controller (a switch: from the target to its second argument).
      {"LibraryHardware controller operations", "LibraryHardware",
       {"setLcpEnabled", "switchControl", "resetController", "cancelExportForElementAddress"}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t controller) {
           Cover cover = libraryOf(l, "MMLibraryController", "LibraryControllerId", controller, kAdmin, "library controller");
           if (c.operation == "switchControl")
             if (const std::optional<int64_t> to = idArgument(c, 1))
               cover = both(cover, libraryOf(l, "MMLibraryController", "LibraryControllerId", *to, kAdmin,
                                             "library controller switched to"));
           return cover;
         });
       }},
      {"LibraryHardware media agent operations", "LibraryHardware", {"detectDeviceOnMA", "PerformOSScanForNewDevices"},
       nullptr,
       [](const Lookup&, const Call& c) {
         return byNumericTarget(c, [](int64_t agent) { return mediaAgentCover(agent, "the media agent called"); });
       }},
      {"LibraryHardware delMountPath", "LibraryHardware", {"delMountPath"}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t path) { return librariesOfMountPath(l, path, kAdmin); });
       }},
      // A reset: administered (library control) or managed (the library's
      // XML reset).
      {"LibraryHardware resetLibrary", "LibraryHardware", {"resetLibrary"}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(
             c, [&](int64_t library) { return libraryCover(l, library, {kAdminister, kManage}, "the library reset"); });
       }},
      // An export through the hardware: the media's library, administered
      // or moved from, and the export location it names by its name.
      {"LibraryHardware exports", "LibraryHardware", {"exportMedia", "exportMediaBySlot", "exportMediaBulk"}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t library) {
           return both(libraryCover(l, library, {kAdminister, kMovement}, "the exporting library"), exportArguments(l, c));
         });
       }},
      // Media marked exported (location, library, container): the library,
      // the export location by its name and the container by its id.
      {"LibraryHardware markMediaLogicallyExported", "LibraryHardware", {"markMediaLogicallyExported"}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t library) {
           Cover cover = libraryCover(l, library, kAdmin, "the library whose media are marked exported");
           if (!c.args.empty())
             cover = both(cover, namedLocationCover(l, c.args[0], "the export location the media are marked at"));
           if (const std::optional<int64_t> container = idArgument(c, 2))
             cover = both(cover, one(Kind::Container, *container, kManageOnly, "the container the media are marked in"));
           return cover;
         });
       }},
      {"LibraryHardware library operations", "LibraryHardware",
       {"importMedia", "identifyNewMedia", "doFullScan", "migrateMagneticLibrary", "identifyNewMediaBySlotId",
        "preFetchTapes", "getNewMediaSlotMap", "mountAndSearchBlindMedia", "addMountPath"},
       nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t library) {
           return both(libraryCover(l, library, kAdmin, "the library called"), libraryArguments(l, c));
         });
       }},
      // Questions of the remote services that change nothing: a raw media
      // prediction, a client's addresses, a browse request handed on.
      {"RemoteService questions", "RemoteService", {"apiRawMediaPredictionV5_9", "GetRemoteIPs"}, nullptr,
       [](const Lookup&, const Call&) { return question(); }},
      {"RemoteService JobManager browse", "RemoteService", {"browse"},
       [](const Lookup&, const Call& c) { return c.target == "JobManager"; },
       [](const Lookup&, const Call&) { return question(); }},
      {"RemoteService JobManager task conversion", "RemoteService", {"convertToTask", "convertAllTask"},
       [](const Lookup&, const Call& c) { return c.target == "JobManager"; }, taskConversion},
      // The media movement engine.
      {"RemoteService UpdateMediaMovement", "RemoteService", {"UpdateMediaMovement"}, nullptr, movementUpdate},
      {"RemoteService RunActionCommand", "RemoteService", {"RunActionCommand"}, nullptr, movementCommand},
      {"RemoteService RunHistoryCommand", "RemoteService", {"RunHistoryCommand"}, nullptr, movementCommand},
      {"RemoteService sendKVMAMagneticUpdatesForMountPath", "RemoteService", {"sendKVMAMagneticUpdatesForMountPath"},
       nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t path) { return librariesOfMountPath(l, path, kAdmin); });
       }},
      // Arguments: level, operation, mount path, domain.
      {"RemoteService performStartStopPruningConfig", "RemoteService", {"performStartStopPruningConfig"}, nullptr,
       [](const Lookup& l, const Call& c) {
         if (c.args.size() > 2 && isNumber(c.args[2]) && std::stoll(c.args[2]) != 0)
           return librariesOfMountPath(l, std::stoll(c.args[2]), kAdmin);
         return storage();
       }},
      // The XML service of the central server, on-demand pruning: the
      // storage configuration.
      {"RemoteService central server requests", "RemoteService", {"handleXMLReq", "InitiatePruningReq"}, nullptr,
       [](const Lookup&, const Call&) { return storage(); }},
      // The consoles' refresh notice names no entity: the request's other rows.
      {"RemoteService sendAutoRefreshUpdateGUM", "RemoteService", {"sendAutoRefreshUpdateGUM"}, nullptr,
       [](const Lookup&, const Call&) { return byOthers(); }},
      // A client renamed: its own id, and the client whose host name it is
      // sent to when that is another.
      {"RemoteService RemoteClientUpdate", "RemoteService", {"RemoteClientUpdate"}, nullptr,
       [](const Lookup& l, const Call& c) {
         const std::optional<int64_t> renamed = namedArgument(c.args, "clientId");
         if (!renamed) return unknownCall(c);
         Cover cover = clientCover(*renamed, "the client renamed");
         if (const std::optional<int64_t> other = clientOfTarget(l, c.target); other && *other != *renamed)
           cover = both(cover, clientCover(*other, "the client whose host name the rename takes"));
         return cover;
       }},
      // A job of the job manager, by its id.
      {"RemoteService job control", "RemoteService", {},
       [](const Lookup&, const Call& c) { return isNumber(c.target) && namedArgument(c.args, "jobType").has_value(); },
       jobControl},
      // A client or media agent by its name: manage it (the network retry
      // notice: as a media agent).
      {"RemoteService notifyTidorcSetNetworkRetryInterval", "RemoteService", {"notifyTidorcSetNetworkRetryInterval"},
       [](const Lookup& l, const Call& c) { return clientOfTarget(l, c.target).has_value(); },
       [](const Lookup& l, const Call& c) {
         return mediaAgentCover(*clientOfTarget(l, c.target), "the media agent called");
       }},
      {"RemoteService client calls", "RemoteService", {},
       [](const Lookup& l, const Call& c) { return clientOfTarget(l, c.target).has_value(); },
       [](const Lookup& l, const Call& c) { return clientCover(*clientOfTarget(l, c.target), "the client called"); }},
      // A session with another central server (the domain connectivity check).
      {"RemoteService domain session", "RemoteService",
       {"Attach_RemoteService", "SendXMLMessage", "ReceiveXMLMessage", "Disconnect"}, nullptr,
       [](const Lookup&, const Call&) { return question(); }},
      // The suite's command-line tools (the scheduled export): the storage
      // configuration.
      {"Process suite tools", "Process", {"qlogin", "qlogout", "qoperation", "zulogin", "zulogout", "zuoperation"},
       nullptr, [](const Lookup&, const Call&) { return storage(); }},
      {"Process ssh prefetch", "Process", {"ssh"}, nullptr, prefetch},
      // Sharing with another central server: the storage configuration; its
      // tree, questions, clients and connectivity are questions.
      {"RemoteServer sharing", "RemoteServer", {"ShareMediaAgent", "ShareClient"}, nullptr,
       [](const Lookup&, const Call&) { return storage(); }},
      {"RemoteServer questions", "RemoteServer", {}, nullptr, [](const Lookup&, const Call&) { return question(); }},
      {"DedupEngine", "DedupEngine", {}, nullptr,
       [](const Lookup& l, const Call& c) {
         return byNumericTarget(c, [&](int64_t store) { return storeCover(l, store, {kDedup}); });
       }},
      {"CloudPower", "CloudPower", {}, nullptr,
       [](const Lookup&, const Call& c) {
         return byNumericTarget(c, [](int64_t agent) { return mediaAgentCover(agent, "the media agent powered"); });
       }},
      // The directory move tool on a media agent: manage it (index cache
      // moves of the storage configuration too).
      {"MoveDir", "MoveDir", {}, nullptr,
       [](const Lookup& l, const Call& c) {
         const std::optional<int64_t> client = clientOfCall(l, c);
         if (!client) return unknownCall(c);
         return either(storage(), mediaAgentCover(*client, "the media agent of the directory tool"));
       }},
      {"RegistryPush", "RegistryPush", {}, nullptr,
       [](const Lookup& l, const Call& c) {
         const std::optional<int64_t> client = clientOfCall(l, c);
         return client ? clientCover(*client, "the client pushed to") : unknownCall(c);
       }},
      // A firewall push: the storage configuration or the client.
      {"FirewallPush", "FirewallPush", {}, nullptr,
       [](const Lookup& l, const Call& c) {
         const std::optional<int64_t> client = clientOfCall(l, c);
         if (!client) return unknownCall(c);
         return either(storage(), clientCover(*client, "the client pushed to"));
       }},
  };
  return rules;
}

// An outside call by the entity it acts on, named after its rule.
Cover callCover(const Lookup& look, const RowChange& row) {
  // A call refused before it was made (one a stopped request no longer
  // makes) changed nothing outside: like a question, it needs no right.
  if (textOf(row.value("result")) == "refused") {
    Cover c = question();
    c.rule = "a call not made";
    return c;
  }
  const Call call = callOf(row);
  for (const CallRule& rule : callRules()) {
    if (call.family != rule.family) continue;
    if (!rule.operations.empty() && !rule.operations.count(call.operation)) continue;
    if (rule.matches != nullptr && !rule.matches(look, call)) continue;
    Cover c = rule.cover(look, call);
    c.rule = rule.name;
    return c;
  }
  Cover c = unknownCall(call);
  c.rule = "unknown call";
  return c;
}

// The records of the platform file, by their rules.
constexpr const char* kRefusalRecords = "Alerts of a refusal or failure";
constexpr const char* kAlerts = "Alerts";
constexpr const char* kEntityRecords = "AuditTrail";
constexpr const char* kNoEntityRecords = "AuditTrail of no entity";
constexpr const char* kEvents = "Events";

Cover alertCover(const Lookup& look, const RowChange& row) {
  Cover c;
  if (const int64_t library = intOf(row.value("libraryId")))
    c = both(c, libraryCover(look, library, {kAdminister, kManage, kMovement}, "the alert's library"));
  if (const int64_t agent = intOf(row.value("mediaAgentId")))
    c = both(c, either(storage(), mediaAgentCover(agent, "the alert's media agent")));
  return c.ways.empty() ? byOthers() : c;
}

// Records of the request's own refusal or failure: the access guards'
// refusal alert (condition 12), the alert of a refused operation on a
// storage policy copy, the failure alert of the media export by criteria
// (1001, condition 1007).
bool refusalAlert(const RowChange& row) {
  static const std::regex copyRefusal(R"(^Operation \[[^\]]*\] for Storage Policy Copy \[.*\] denied\.)");
  return intOf(row.value("condition")) == 12 || std::regex_search(textOf(row.value("comment")), copyRefusal) ||
         (intOf(row.value("alertId")) == 1001 && intOf(row.value("condition")) == 1007);
}

// A record of no entity, or of an id no entity has (a request's -1 kept as
// given): beside changes (of the main file, or outside calls), covered as
// the request's other rows are, or by the storage configuration; beside
// none it tells of a request that changed nothing, which only a request
// answered as a refusal or a failure may record.
Cover noEntityRecord(const Lookup& look) {
  const bool changed = std::any_of(look.changes().begin(), look.changes().end(), [](const RowChange& change) {
    return change.file == DbFileKind::Main || change.table == "PlatformRequests";
  });
  if (changed) return either(byOthers(), storage());
  Cover told;
  told.toldNothing = true;
  return told;
}

Cover eventCover(const Lookup& look, const RowChange& row) {
  Cover c;
  if (const int64_t drive = intOf(row.value("driveId"))) c = both(c, libraryOfDrive(look, drive, kAdmin));
  if (const int64_t agent = intOf(row.value("mediaAgentId")))
    c = both(c, either(storage(), mediaAgentCover(agent, "the event's media agent")));
  if (!c.ways.empty() || !c.problem.empty()) return c;
  return byOthers();
}

bool noEntity(const RowChange& row) {
  return intOf(row.value("entityType")) == 0 || intOf(row.value("entityId")) <= 0;
}

}  // namespace

std::vector<CallRuleOperations> callRuleOperations() {
  std::vector<CallRuleOperations> out;
  for (const CallRule& rule : callRules())
    out.push_back({rule.family, std::vector<std::string>(rule.operations.begin(), rule.operations.end())});
  return out;
}

std::vector<std::string> platformRuleNames() {
  std::vector<std::string> names = {kRefusalRecords, kAlerts, kEntityRecords, kNoEntityRecords, kEvents};
  for (const CallRule& rule : callRules()) names.push_back(rule.name);
  return names;
}

Cover platformRowCover(const Lookup& look, const RowChange& row) {
  if (row.table == "PlatformRequests") return callCover(look, row);
  Cover c;
  std::string rule;
  if (row.table == "Alerts") {
    rule = refusalAlert(row) ? kRefusalRecords : kAlerts;
    if (refusalAlert(row))
      c.refusal = true;
    else
      c = alertCover(look, row);
  } else if (row.table == "AuditTrail") {
    rule = noEntity(row) ? kNoEntityRecords : kEntityRecords;
    c = noEntity(row) ? noEntityRecord(look)
                      : entityOfType(look, intOf(row.value("entityType")), intOf(row.value("entityId")));
  } else if (row.table == "Events") {
    rule = kEvents;
    c = eventCover(look, row);
  } else {
    c = nothing("the oracle does not list table platform." + row.table);
    c.unknown = true;
    rule = "unknown table";
  }
  c.rule = rule;
  return c;
}

}  // namespace mm::oracle::rights
