// The call guard's declaration of outside calls (CallGuard.h): per family
// and operation, the entities a call acts on, found from its target and
// arguments, with the rights any handler that makes such a call asks (so a
// user who holds the right a handler asks is never refused here), or that
// it changes nothing outside (a question asked of a service, a session
// with another central server to read what it holds).  A call no rule
// names refuses: a call added without its rule fails closed.
//   - library hardware: the library, by the library, drive, controller or
//     mount path the call goes to, administered (an export, administered or
//     media movement; a reset, administered or managed), with the drive
//     pool, spare group, volume, media, export location and container its
//     arguments name, and the media agent a library migrates to;
//   - a client or media agent called by its name: every client that answers
//     to it, by its name or host name without regard to case (names of
//     clients are one set of names, as the job questions read them);
//   - a job: a media movement job by its policy, any other by every client
//     that answers to a media agent name its rows give, or the storage
//     configuration;
//   - the media movement engine: each unit by the policy of the action or
//     history row commanded, a medium outside an action by its library and
//     the location it was exported to, the container media are put into;
//     another central server's domain is no entity of this one's;
//   - a deduplication engine: its store's storage policy (the deduplication
//     right) or the storage configuration;
//   - settings pushed to a client (registry, firewall), its power: the client;
//   - the central server's own services (pruning, its XML service, sharing,
//     the suite's tools): the storage configuration.
#include <algorithm>
#include <functional>
#include <set>

#include "platform/db/RowChangeHook.h"
#include "platform/security/CallGuard.h"
#include "platform/security/GuardEntities.h"

namespace mm::security::callguard {
namespace {

using rowguard::both;
using rowguard::columnIn;
using rowguard::columnsIn;
using rowguard::Cover;
using rowguard::either;
using rowguard::entity;
using rowguard::intOf;
using rowguard::nothing;
using rowguard::unasked;

// This central server's domain; 0 in an argument stands for it too.
constexpr int64_t kLocalDomain = 2;
constexpr int64_t kMovementJobType = 14;

bool isNumber(const std::string& text) {
  return !text.empty() && text.size() < 19 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The value of NAME=VALUE among the call's arguments (negative ones too).
std::optional<int64_t> named(const Call& call, const std::string& name) {
  for (const std::string& a : call.arguments) {
    if (a.rfind(name + "=", 0) != 0) continue;
    const std::string value = a.substr(name.size() + 1);
    if (isNumber(value)) return std::stoll(value);
    if (value.size() > 1 && value[0] == '-' && isNumber(value.substr(1))) return -std::stoll(value.substr(1));
  }
  return std::nullopt;
}

// The argument at AT as an id, when it is one (0 and below: none).
std::optional<int64_t> idArgument(const Call& call, size_t at) {
  if (at >= call.arguments.size() || !isNumber(call.arguments[at])) return std::nullopt;
  const int64_t id = std::stoll(call.arguments[at]);
  return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
}

Cover unknownCall(const Call& call) {
  return nothing("the call " + call.family + " " + call.operation + " on [" + call.target +
                 "] acts on no entity the guard knows");
}

Cover question() { return unasked(); }

// Every client that answers to NAME, by its name or its host name without
// regard to case.
std::vector<int64_t> clientsAnswering(const std::string& name) {
  std::vector<int64_t> out;
  if (name.empty()) return out;
  const mm::db::SqlResult found = mm::db::readInTurn(
      "SELECT id FROM APP_Client WHERE name = ?1 COLLATE NOCASE OR net_hostname = ?1 COLLATE NOCASE ORDER BY id",
      {name});
  for (const mm::db::SqlRow& row : found.rows) out.push_back(intOf(&row.front()));
  return out;
}

// The clients a call's target names: by id, or by a name ("name*host":
// each part), every client that answers to it.
std::vector<int64_t> clientsOfTarget(const std::string& target) {
  if (isNumber(target)) return {std::stoll(target)};
  std::vector<int64_t> out;
  const size_t star = target.find('*');
  for (const std::string& part :
       {target.substr(0, star), star == std::string::npos ? std::string() : target.substr(star + 1)})
    for (int64_t id : clientsAnswering(part))
      if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

// Each of CLIENTS, by EACH's cover; none: the call unknown.
Cover everyClient(const Call& call, const std::vector<int64_t>& clients, Cover (*each)(int64_t)) {
  if (clients.empty()) return unknownCall(call);
  Cover c;
  for (int64_t id : clients) c = both(c, each(id));
  return c;
}

Cover byNumericTarget(const Call& call, const std::function<Cover(int64_t)>& cover) {
  if (!isNumber(call.target)) return unknownCall(call);
  return cover(std::stoll(call.target));
}

Cover foreignDomain(const std::string& why) { return nothing(why + ", another central server's"); }

// The library of the drive pool POOL, administered.
Cover libraryOfDrivePool(int64_t pool) {
  const std::optional<int64_t> master = columnIn("MMDrivePool", "DrivePoolId", pool, "MasterPoolId");
  if (!master) return nothing("drive pool " + std::to_string(pool) + " has no row");
  return rowguard::libraryOf("MMMasterPool", "MasterPoolId", *master, rowguard::kAdmin);
}

// The media whose barcode is BARCODE.
std::vector<int64_t> mediaWithBarcode(const std::string& barcode) {
  std::vector<int64_t> out;
  if (barcode.empty()) return out;
  const mm::db::SqlResult found = mm::db::readInTurn("SELECT MediaId FROM MMMedia WHERE BarCode = ?1", {barcode});
  for (const mm::db::SqlRow& row : found.rows) out.push_back(intOf(&row.front()));
  return out;
}

// A drive operation's arguments beside its drive: the drive pool a reset
// puts the drive into (resetDrive: drive, pool), the volume and drive pool
// of a mount (mountVolInDrive: text, volume, drive, pool, flags).
Cover driveArguments(const Call& call) {
  Cover c;
  const bool mount = call.operation == "mountVolInDrive";
  if (call.operation == "resetDrive" || mount)
    if (const std::optional<int64_t> pool = idArgument(call, mount ? 3 : 1)) c = both(c, libraryOfDrivePool(*pool));
  if (mount)
    if (const std::optional<int64_t> volume = idArgument(call, 1)) {
      const std::optional<int64_t> medium = columnIn("MMVolume", "VolumeId", *volume, "MediaId");
      c = both(c, medium && *medium > 0 ? rowguard::libraryOfMedium(*medium, rowguard::kAdmin)
                                        : nothing("volume " + std::to_string(*volume) + " is on no medium"));
    }
  return c;
}

// An export through the hardware: exportMedia and exportMediaBulk
// (location, media...), exportMediaBySlot (slots, barcode, location): each
// medium's library,
// administered or moved from, and the location by its name.
Cover exportArguments(const Call& call) {
  Cover c;
  const bool bySlot = call.operation == "exportMediaBySlot";
  for (size_t at = 1; !bySlot && at < call.arguments.size(); ++at)
    c = both(c, isNumber(call.arguments[at])
                    ? rowguard::libraryOfMedium(std::stoll(call.arguments[at]), rowguard::kAdminOrMovement)
                    : nothing("the export names medium [" + call.arguments[at] + "]"));
  const size_t location = bySlot ? 2 : 0;
  if (location < call.arguments.size()) c = both(c, rowguard::locationNamed(call.arguments[location]));
  return c;
}

// A library operation's arguments beside its library: the spare group new
// media are identified into (identifyNewMedia: type, group, count; by slot:
// the same, then slots), the media agent a magnetic library migrates to,
// the media a prefetch names by barcode.
Cover libraryArguments(const Call& call) {
  Cover c;
  if (call.operation == "identifyNewMedia" || call.operation == "identifyNewMediaBySlotId") {
    if (const std::optional<int64_t> group = idArgument(call, 1))
      c = rowguard::libraryOf("MMSpareGroup", "SpareGroupId", *group, rowguard::kAdmin);
  } else if (call.operation == "migrateMagneticLibrary") {
    if (const std::optional<int64_t> agent = idArgument(call, 0)) c = rowguard::mediaAgent(*agent);
  } else if (call.operation == "preFetchTapes") {
    for (const std::string& barcode : call.arguments)
      for (int64_t medium : mediaWithBarcode(barcode))
        c = both(c, rowguard::libraryOfMedium(medium, rowguard::kAdmin));
  }
  return c;
}

// Every library the library server SERVER (a client) controls, any one
// administered.
Cover librariesOfServer(int64_t server) {
  Cover c;
  for (int64_t library : columnsIn("MMLibraryController", "ClientId", server, "LibraryId"))
    c = either(c, rowguard::library(library, rowguard::kAdmin));
  return c;
}

// A job controlled (killed, suspended, woken): a media movement job by its
// policy; any other by every client that answers to a media agent name its
// rows give (a name two clients answer to cannot tell which of them the job
// runs on), or the storage configuration.
Cover jobControl(const Call& call) {
  const int64_t job = std::stoll(call.target);
  if (named(call, "jobType") == kMovementJobType)
    return rowguard::movementPolicy(named(call, "archGroupId").value_or(0));
  const mm::db::SqlResult agents = mm::db::readInTurn(
      "SELECT DISTINCT m.ClientId FROM MediaAgentNames m JOIN"
      " (SELECT shortMediaAgent AS n FROM JMJobInfo WHERE jobId = ?1"
      "  UNION SELECT srcMediaAgent FROM JMAdminJobInfoTable WHERE jobId = ?1"
      "  UNION SELECT destMediaAgent FROM JMAdminJobInfoTable WHERE jobId = ?1) j"
      " ON m.Name = j.n COLLATE NOCASE ORDER BY m.ClientId",
      {job});
  if (agents.rows.empty()) return rowguard::storage();
  Cover each;
  for (const mm::db::SqlRow& agent : agents.rows) each = both(each, rowguard::mediaAgent(intOf(&agent.front())));
  return either(rowguard::storage(), each);
}

// The policy of the media movement action ACTION.
Cover actionPolicy(int64_t action) {
  const std::optional<int64_t> policy = columnIn("HMAction", "ActionId", action, "PolicyId");
  if (!policy) return nothing("media movement action " + std::to_string(action) + " has no row");
  return rowguard::movementPolicy(*policy);
}

// A command of the media movement engine: the policy of the history row and
// of the action it names; a medium (target "media:ID") outside the action
// by its library (media movement in an action, else administered), and,
// taken back outside an action, the location it was exported to; the
// container it puts media into.  The engine told to act in another central
// server's domain acts on nothing of this one's.
Cover movementCommand(const Call& call) {
  const std::optional<int64_t> action = named(call, "action");
  const std::optional<int64_t> history = named(call, "history");
  const bool inAnAction = action && *action != 0;
  Cover c;
  bool any = false;
  if (history && *history != 0) {
    any = true;
    const std::optional<int64_t> policy = columnIn("HMHistory", "HistoryId", *history, "PolicyId");
    c = both(c, policy ? rowguard::movementPolicy(*policy)
                       : nothing("history row " + std::to_string(*history) + " has no row"));
  }
  if (inAnAction) {
    any = true;
    c = both(c, actionPolicy(*action));
  }
  if (call.target.rfind("media:", 0) == 0 && isNumber(call.target.substr(6))) {
    any = true;
    const int64_t medium = std::stoll(call.target.substr(6));
    bool held = false;
    if (inAnAction)
      for (int64_t inAction : columnsIn("HMHistory", "ActionId", *action, "MediaId")) held = held || inAction == medium;
    if (!held)
      c = both(c, rowguard::libraryOfMedium(medium, inAnAction ? std::vector<int>{kRightMediaMovement} : rowguard::kAdmin));
    if (!inAnAction)
      for (int64_t location : columnsIn("MMMedia", "MediaId", medium, "ExportLocationId"))
        if (location > 0) c = both(c, rowguard::exportLocation(location));
  }
  if (!any) return unknownCall(call);
  if (const std::optional<int64_t> domain = named(call, "domain"); domain && *domain != 0 && *domain != kLocalDomain)
    return foreignDomain("the engine is told to act in domain " + std::to_string(*domain));
  if (const std::optional<int64_t> container = named(call, "container"); container && *container != 0)
    c = both(c, *container > 0 ? entity(kEntityContainer, *container, rowguard::kManageOnly)
                               : nothing("the engine is told to use container " + std::to_string(*container)));
  return c;
}

// The engine's update of an action before a unit of it is commanded: the
// action's policy; one that names none is sent beside the commands, each
// asked itself.
Cover movementUpdate(const Call& call) {
  if (const std::optional<int64_t> action = named(call, "action"); action && *action != 0) return actionPolicy(*action);
  return question();
}

// The task service told to take up the work the request stored (whose
// rows the row guard asked when they were stored), in this domain; told of
// another central server's domain (convertAllTask's first argument,
// convertToTask's second), it takes up nothing of this one's.
Cover taskConversion(const Call& call) {
  const size_t at = call.operation == "convertAllTask" ? 0 : 1;
  if (at >= call.arguments.size()) return unknownCall(call);
  const std::string& domain = call.arguments[at];
  if (domain != "0" && domain != std::to_string(kLocalDomain))
    return foreignDomain("the job manager is told of domain " + domain);
  return question();
}

// The prefetch of tapes over ssh: the media its barcodes name, else the
// libraries of the library server asked (administered).
Cover prefetch(const Call& call) {
  const auto start = std::find(call.arguments.begin(), call.arguments.end(), "prefetch");
  if (start == call.arguments.end()) return unknownCall(call);
  Cover c;
  bool any = false;
  for (auto it = start + 1; it != call.arguments.end(); ++it) {
    if (it->empty() || (*it)[0] == '-') continue;
    for (int64_t medium : mediaWithBarcode(*it)) {
      any = true;
      c = both(c, rowguard::libraryOfMedium(medium, rowguard::kAdmin));
    }
  }
  if (any) return c;
  if (start - call.arguments.begin() >= 2) {
    Cover libraries;
    for (int64_t server : clientsAnswering(*(start - 2))) libraries = either(libraries, librariesOfServer(server));
    if (!libraries.ways.empty()) return libraries;
  }
  return unknownCall(call);
}

Cover libraryAdministered(int64_t id) { return rowguard::library(id, rowguard::kAdmin); }

// The libraries the library server SERVER (a client) serves as NUMBER.
std::vector<int64_t> servedLibraries(int64_t server, int64_t number) {
  std::vector<int64_t> out;
  const mm::db::SqlResult found = mm::db::readInTurn(
      "SELECT LibraryId FROM MMLibraryServer WHERE ClientId = ?1 AND LibraryNumber = ?2 ORDER BY LibraryId",
      {server, number});
  for (const mm::db::SqlRow& row : found.rows) out.push_back(intOf(&row.front()));
  return out;
}

using Matches = bool (*)(const Call&);
using CoverOf = std::function<Cover(const Call&)>;

struct Rule {
  const char* name;
  const char* family;
  std::set<std::string> operations;  // empty: any the matcher takes
  Matches matches;                   // null: every call of the operations
  CoverOf cover;
};

// First match wins.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> all = {
      {"a drive cleaned", "LibraryHardware", {"autoCleanDrive"}, nullptr,
       [](const Call& c) {
         if (c.arguments.size() < 2 || !isNumber(c.arguments[1])) return unknownCall(c);
         return rowguard::libraryOfDrive(std::stoll(c.arguments[1]), rowguard::kAdmin);
       }},
      {"a library server's settings read", "LibraryHardware", {"getLibraryConfigParams"}, nullptr,
       [](const Call&) { return question(); }},
      // Arguments: the library's number on its server, ...
      {"a library server's settings written", "LibraryHardware", {"updateLibraryConfigParams"}, nullptr,
       [](const Call& c) {
         if (c.arguments.empty() || !isNumber(c.arguments[0])) return unknownCall(c);
         Cover libraries;
         for (int64_t server : clientsOfTarget(c.target))
           for (int64_t library : servedLibraries(server, std::stoll(c.arguments[0])))
             libraries = both(libraries, libraryAdministered(library));
         return libraries.ways.empty() ? nothing("the library server " + c.target + " serves no library numbered " +
                                                 c.arguments[0])
                                       : libraries;
       }},
      {"a drive operated", "LibraryHardware",
       {"resetDrive", "physicalUnmountFromDrive", "readOML", "stampMedia", "doScsi2ReleaseReset", "mountVolInDrive"},
       nullptr,
       [](const Call& c) {
         return byNumericTarget(
             c, [&](int64_t drive) { return both(rowguard::libraryOfDrive(drive, rowguard::kAdmin), driveArguments(c)); });
       }},
      {"a library controller operated", "LibraryHardware",
       {"setLcpEnabled", "switchControl", "resetController", "cancelExportForElementAddress"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [&](int64_t controller) {
           Cover cover = rowguard::libraryOf("MMLibraryController", "LibraryControllerId", controller, rowguard::kAdmin);
           if (c.operation == "switchControl")
             if (const std::optional<int64_t> to = idArgument(c, 1))
               cover = both(cover, rowguard::libraryOf("MMLibraryController", "LibraryControllerId", *to, rowguard::kAdmin));
           return cover;
         });
       }},
      {"a media agent's devices scanned", "LibraryHardware", {"detectDeviceOnMA", "PerformOSScanForNewDevices"}, nullptr,
       [](const Call& c) { return byNumericTarget(c, [](int64_t agent) { return rowguard::mediaAgent(agent); }); }},
      {"a mount path removed", "LibraryHardware", {"delMountPath"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [](int64_t path) { return rowguard::librariesOfMountPath(path, rowguard::kAdmin); });
       }},
      {"a library reset", "LibraryHardware", {"resetLibrary"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [](int64_t library) { return rowguard::library(library, rowguard::kAdminOrManage); });
       }},
      {"media exported", "LibraryHardware", {"exportMedia", "exportMediaBySlot", "exportMediaBulk"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [&](int64_t library) {
           return both(rowguard::library(library, rowguard::kAdminOrMovement), exportArguments(c));
         });
       }},
      {"media marked exported", "LibraryHardware", {"markMediaLogicallyExported"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [&](int64_t library) {
           Cover cover = libraryAdministered(library);
           if (!c.arguments.empty()) cover = both(cover, rowguard::locationNamed(c.arguments[0]));
           if (const std::optional<int64_t> container = idArgument(c, 2))
             cover = both(cover, entity(kEntityContainer, *container, rowguard::kManageOnly));
           return cover;
         });
       }},
      {"a library operated", "LibraryHardware",
       {"importMedia", "identifyNewMedia", "doFullScan", "migrateMagneticLibrary", "identifyNewMediaBySlotId",
        "preFetchTapes", "getNewMediaSlotMap", "mountAndSearchBlindMedia", "addMountPath"},
       nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [&](int64_t library) { return both(libraryAdministered(library), libraryArguments(c)); });
       }},
      {"a service asked", "RemoteService", {"apiRawMediaPredictionV5_9", "GetRemoteIPs"}, nullptr,
       [](const Call&) { return question(); }},
      {"the job manager asked to browse", "RemoteService", {"browse"},
       [](const Call& c) { return c.target == "JobManager"; }, [](const Call&) { return question(); }},
      {"the job manager told of stored work", "RemoteService", {"convertToTask", "convertAllTask"},
       [](const Call& c) { return c.target == "JobManager"; }, taskConversion},
      {"the media movement engine updated", "RemoteService", {"UpdateMediaMovement"}, nullptr, movementUpdate},
      {"the media movement engine commanded", "RemoteService", {"RunActionCommand", "RunHistoryCommand"}, nullptr,
       movementCommand},
      {"a mount path's media agents told", "RemoteService", {"sendKVMAMagneticUpdatesForMountPath"}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [](int64_t path) { return rowguard::librariesOfMountPath(path, rowguard::kAdmin); });
       }},
      // Arguments: level, operation, mount path, domain.
      {"pruning switched", "RemoteService", {"performStartStopPruningConfig"}, nullptr,
       [](const Call& c) {
         if (const std::optional<int64_t> path = idArgument(c, 2))
           return rowguard::librariesOfMountPath(*path, rowguard::kAdmin);
         return rowguard::storage();
       }},
      {"the central server's services asked", "RemoteService", {"handleXMLReq", "InitiatePruningReq"}, nullptr,
       [](const Call&) { return rowguard::storage(); }},
      // The consoles told to refresh: what they show changed by the
      // request's rows, each asked itself.
      {"the consoles told", "RemoteService", {"sendAutoRefreshUpdateGUM"}, nullptr, [](const Call&) { return question(); }},
      // A client renamed: itself, and every other client that answers to
      // the host name the update goes to.
      {"a client's rename sent", "RemoteService", {"RemoteClientUpdate"}, nullptr,
       [](const Call& c) {
         const std::optional<int64_t> renamed = named(c, "clientId");
         if (!renamed) return unknownCall(c);
         Cover cover = rowguard::client(*renamed);
         for (int64_t other : clientsOfTarget(c.target))
           if (other != *renamed) cover = both(cover, rowguard::client(other));
         return cover;
       }},
      {"a job controlled", "RemoteService", {},
       [](const Call& c) { return isNumber(c.target) && named(c, "jobType").has_value(); }, jobControl},
      {"a media agent told its network retry interval", "RemoteService", {"notifyTidorcSetNetworkRetryInterval"},
       nullptr, [](const Call& c) { return everyClient(c, clientsOfTarget(c.target), rowguard::mediaAgent); }},
      // A session with another central server, to read what it holds.
      {"another central server's session", "RemoteService",
       {"Attach_RemoteService", "SendXMLMessage", "ReceiveXMLMessage", "Disconnect"}, nullptr,
       [](const Call&) { return question(); }},
      {"a client called", "RemoteService", {},
       [](const Call& c) { return !clientsOfTarget(c.target).empty(); },
       [](const Call& c) { return everyClient(c, clientsOfTarget(c.target), rowguard::client); }},
      // A client's service called by the name pair read from its row
      // ("name*host"), which no client answers to any more: another writer
      // renamed or removed it since; the host is no entity of this server.
      {"a host no client answers to", "RemoteService", {},
       [](const Call& c) { return c.target.find('*') != std::string::npos; }, [](const Call&) { return question(); }},
      {"the suite's tools run", "Process", {"qlogin", "qlogout", "qoperation", "zulogin", "zulogout", "zuoperation"},
       nullptr, [](const Call&) { return rowguard::storage(); }},
      {"tapes prefetched over ssh", "Process", {"ssh"}, nullptr, prefetch},
      {"shared with another central server", "RemoteServer", {"ShareMediaAgent", "ShareClient"}, nullptr,
       [](const Call&) { return rowguard::storage(); }},
      {"another central server asked", "RemoteServer", {}, nullptr, [](const Call&) { return question(); }},
      {"a deduplication engine", "DedupEngine", {}, nullptr,
       [](const Call& c) {
         return byNumericTarget(c, [](int64_t store) { return rowguard::store(store, rowguard::kDedupOnly); });
       }},
      {"a media agent powered", "CloudPower", {}, nullptr,
       [](const Call& c) { return byNumericTarget(c, [](int64_t agent) { return rowguard::mediaAgent(agent); }); }},
      // The directory tool on a media agent (index cache moves of the
      // storage configuration too).
      {"the directory tool of a media agent", "MoveDir", {}, nullptr,
       [](const Call& c) {
         const Cover agents = everyClient(c, clientsOfTarget(c.target), rowguard::mediaAgent);
         return agents.ways.empty() ? agents : either(rowguard::storage(), agents);
       }},
      {"registry keys pushed", "RegistryPush", {}, nullptr,
       [](const Call& c) { return everyClient(c, clientsOfTarget(c.target), rowguard::client); }},
      {"a firewall configuration pushed", "FirewallPush", {}, nullptr,
       [](const Call& c) {
         const Cover clients = everyClient(c, clientsOfTarget(c.target), rowguard::client);
         return clients.ways.empty() ? clients : either(rowguard::storage(), clients);
       }},
  };
  return all;
}

}  // namespace

Cover callCover(const Call& call) {
  for (const Rule& rule : rules()) {
    if (call.family != rule.family) continue;
    if (!rule.operations.empty() && !rule.operations.count(call.operation)) continue;
    if (rule.matches != nullptr && !rule.matches(call)) continue;
    return rule.cover(call);
  }
  return unknownCall(call);
}

std::vector<RuleName> ruleNames() {
  std::vector<RuleName> out;
  for (const Rule& rule : rules())
    out.push_back(RuleName{rule.name, rule.family, std::vector<std::string>(rule.operations.begin(), rule.operations.end())});
  return out;
}

}  // namespace mm::security::callguard
