// Operation 3 of the policy control request: the change of a policy.  A
// request with a schedule item only re-schedules the policy; otherwise,
// with both a rule and a destination element, the rule is rebuilt, the
// copies resolved, the policy rewritten by the engine, and one audit record
// lists what changed against the policy as stored before.  Every value that
// record shows is read: a row that is not there shows as nothing, a read
// that fails refuses the request's writes (the record would misstate the
// change).
#include <cstring>
#include <string>
#include <vector>

#include "Db/Tbl/HMLocation.h"
#include "Db/Tbl/HMPolicy.h"
#include "Db/Tbl/HMPolicyToRule.h"
#include "Db/Tbl/MMExportLocation.h"
#include "Db/Tbl/MMLibrary.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/movement/CTMLocation.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/movement/MMContainerDB.h"
#include "platform/movement/MMExportLocationDB.h"
#include "platform/movement/MovementErrors.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement;

constexpr int kAuditPolicyChanged = 0x54000098;

// Policy flag bits in the order the audit reports them, with the parameter
// of each when it was set and when it was cleared.
struct FlagBit {
  int bit;
  int set;
  int cleared;
};
constexpr FlagBit kFlagBits[] = {
    {0x1, 0x55000126, 0x55000127},
    {0x10, 0x55000128, 0x55000129},
    {0x4, 0x5500012a, 0x5500012b},
    {0x2, 0x5500012c, 0x5500012d},
};

constexpr int kParamInTransitRemoved = 0x55000130;
constexpr int kParamInTransitAdded = 0x55000131;
// The old and the new destination, by its kind.
struct DestinationParams {
  int exportLocation;
  int shelfLibrary;
  int library;
  int none;
};
constexpr DestinationParams kOldDestination = {0x5500013b, 0x5500013a, 0x55000138, 0x55000139};
constexpr DestinationParams kNewDestination = {0x5500013f, 0x5500013e, 0x5500013c, 0x5500013d};
constexpr int kParamDelay = 0x55000136;
constexpr int kParamQuit = 0x55000137;
constexpr int kParamOldContainer = 0x5500012e;
constexpr int kParamNewContainer = 0x5500012f;
constexpr int kParamOldPattern = 0x55000132;
constexpr int kParamNewPattern = 0x55000133;
constexpr int kParamOldCapacity = 0x55000134;
constexpr int kParamNewCapacity = 0x55000135;

constexpr int kHMLocationExport = 2;
constexpr int kShelfLibraryType = 8;

// CODE, the result of a read whose value the change's record shows: a read
// that failed (not a row that is missing) refuses the request's writes.
void recordRead(int code) {
  if (code != mm::db::kOk && code != mm::db::kNoData)
    mm::db::failWrites("a value the record of the policy change shows could not be read");
}

// An engine call's failure that was the database's (not a row it did not
// find) refuses the request's writes the same way.
void engineRead(int code) {
  if (code == mm::movement::kErrDatabase)
    mm::db::failWrites("a value the record of the policy change shows could not be read");
}

// A destination as the audit names it.
struct Destination {
  enum Kind { None, ExportLocation, Library } kind = None;
  int id = 0;
  int libraryType = 0;
  std::string name;
};

std::string exportLocationName(MMDebug& debug, int id, int* readId = nullptr) {
  MMExportLocation_t row;
  if (const int code = MMExportLocationDB(debug).getInfo(id, row, nullptr); code != 0) {
    recordRead(code);
    return "";
  }
  if (readId) *readId = row.ExportLocationId;
  return row.ExportLocation;
}

Destination libraryDestination(MMDebug& debug, int id) {
  Destination d;
  d.kind = Destination::Library;
  MMLibrary_t row;
  const int code = MMLibraryDB(debug).getInfo(id, row, nullptr);
  recordRead(code);
  if (code == 0) {
    d.id = row.LibraryId;
    d.libraryType = row.LibraryTypeId;
    d.name = row.AliasName;
  }
  return d;
}

// The HMLocation row LOCATIONID; false when there is none or it cannot be
// read.
bool readLocation(int locationId, HMLocation_t& out) {
  HMLocation location(nullptr);
  int code = location.setWhere("LocationId = %d", locationId);
  if (code == 0) code = getOneRow(&location, false, -1, 0);
  recordRead(code);
  if (code != 0) return false;
  out = *location.getDataPtr();
  return true;
}

void addDestination(mm::request::AuditRecord& audit, const Destination& d, const DestinationParams& p) {
  if (d.kind == Destination::ExportLocation)
    audit.param(p.exportLocation, d.name);
  else if (d.kind == Destination::Library && d.libraryType == kShelfLibraryType)
    audit.param(p.shelfLibrary, d.name);
  else if (d.kind == Destination::Library && d.id > 0)
    audit.param(p.library, d.name);
  else
    audit.param(p.none);
}

std::string containerName(MMDebug& debug, int id) {
  if (id < 1) return "";
  MMContainer_t row;
  if (const int code = MMContainerDB(debug).getInfo(id, row, nullptr); code != 0) {
    recordRead(code);
    return "";
  }
  return row.containerName;
}

void auditChange(MMDebug& debug, const HMPolicy_t& stored, const tPolicyInfo& policy, int user) {
  mm::request::AuditRecord audit(kEntityPolicy, policy.policyId, kAuditPolicyChanged, user);
  audit.param(kParamPolicyName, std::string(stored.PolicyName));
  if (std::strcmp(stored.PolicyName, policy.policyName) != 0) audit.param(kParamNewName, std::string(policy.policyName));
  for (const FlagBit& f : kFlagBits) {
    const bool now = (policy.policyFlag & f.bit) != 0;
    const bool before = (stored.Flag & f.bit) != 0;
    if (now != before) audit.param(now ? f.set : f.cleared);
  }

  int oldTransit = 0;
  std::string oldTransitName;
  HMLocation_t location;
  if (stored.InTransitId > 0 && readLocation(stored.InTransitId, location) && location.Value > 0)
    oldTransitName = exportLocationName(debug, location.Value, &oldTransit);
  int newTransit = 0;
  std::string newTransitName;
  if (policy.inTransitLocationId > 0) newTransitName = exportLocationName(debug, policy.inTransitLocationId, &newTransit);
  if (oldTransit > 0 && (newTransit == 0 || newTransit != oldTransit))
    audit.param(kParamInTransitRemoved, oldTransitName);
  if (newTransit > 0 && (oldTransit == 0 || newTransit != oldTransit))
    audit.param(kParamInTransitAdded, newTransitName);

  Destination oldDestination;
  if (readLocation(stored.DestinationId, location)) {
    if (location.Type == kHMLocationExport) {
      oldDestination.kind = Destination::ExportLocation;
      oldDestination.name = exportLocationName(debug, location.Value, &oldDestination.id);
    } else if (location.Value > 0) {
      oldDestination = libraryDestination(debug, location.Value);
    }
  }
  Destination newDestination;
  int kind = CTMLocation::kKindNone;
  int value = 0;
  if (policy.destLibraryId > 0) {
    newDestination = libraryDestination(debug, policy.destLibraryId);
    kind = CTMLocation::kKindLibrary;
    value = policy.destLibraryId;
  } else if (policy.destExportLocationId > 0) {
    newDestination.kind = Destination::ExportLocation;
    newDestination.name = exportLocationName(debug, policy.destExportLocationId, &newDestination.id);
    kind = CTMLocation::kKindExportLocation;
    value = policy.destExportLocationId;
  }
  int newLocationId = 0;
  engineRead(CTMLocation(debug).GetLocationId(newLocationId, kind, value, nullptr, true));
  if (newLocationId != stored.DestinationId) {
    addDestination(audit, oldDestination, kOldDestination);
    addDestination(audit, newDestination, kNewDestination);
  }

  if (stored.DelayTimeInMinutes != policy.delayTimeInMinutes)
    audit.param(kParamDelay, stored.DelayTimeInMinutes, policy.delayTimeInMinutes);
  if (stored.QuitTimeInMinutes != policy.quitTimeInMinutes)
    audit.param(kParamQuit, stored.QuitTimeInMinutes, policy.quitTimeInMinutes);
  if (stored.ContainerId != policy.containerId) {
    audit.param(kParamOldContainer, containerName(debug, stored.ContainerId));
    audit.param(kParamNewContainer, containerName(debug, policy.containerId));
  }
  if (std::strcmp(stored.ContainerPattern, policy.containerPattern) != 0) {
    audit.param(kParamOldPattern, std::string(stored.ContainerPattern));
    audit.param(kParamNewPattern, std::string(policy.containerPattern));
  }
  if (stored.ContainerCapacity != policy.containerCapacity) {
    if (stored.ContainerCapacity >= 1) audit.param(kParamOldCapacity, stored.ContainerCapacity);
    if (policy.containerCapacity >= 1) audit.param(kParamNewCapacity, policy.containerCapacity);
  }
  if (audit.params() >= 2) audit.write();
}

}  // namespace

namespace mm::movement {

mm::request::Refusal ruleChangeRefusal(EvSecurityCheck& check, const mm::request::Identity& who,
                                       const PolicyRequest& r) {
  if (!rewritesPolicy(r)) return {};
  const long domain = static_cast<long>(check.getLocalDomionId());
  // The policies of the rule the rewrite changes, the changed policy's
  // among them when the rule is its own.
  std::vector<int> policies;
  HMPolicyToRule links(nullptr);
  int read = links.setWhere("RuleId = %d", r.rule.ruleId);
  if (read == mm::db::kOk)
    read = mm::request::eachRow(links, [&](const HMPolicyToRule_t& row) { policies.push_back(row.PolicyId); });
  if (read != mm::db::kNoData) {
    EvDebug("EvMediaMgr::onMsgTmPolicyControl")
        .error("The policies of rule [%d] could not be read: %s", r.rule.ruleId, links.getErrorStr(read));
    return mm::request::Refusal::because(mm::request::locText(kMsgDatabaseFailure, who.locale));
  }
  if (policies.empty()) policies.push_back(0);
  for (int policy : policies)
    if (mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check, who, domain, policy)) return refused;
  return sourcesRefusal(check, who, r.sources);
}

bool changePolicy(EvMediaMgr& mgr, mm::request::Responder& responder, PolicyRequest& r, MessageInfo* info,
                  std::string& failure) {
  const mm::request::Identity& who = responder.identity();
  MMDebug debug(responder.tag());
  if (r.scheduleSeen) {
    EvMediaMovement movement(debug);
    if (!movement.setScheduleInfo(info, &r.schedule, &r.timeZone, r.taskDescription.data())) {
      failure = responder.text(kMsgScheduleNotChanged);
      return false;
    }
    if (r.schedule.word[1] == 1) {
      const long long taskId =
          movement.addTaskToDB(r.policy.policyId, 0, 0, who.sequence, static_cast<unsigned long>(who.user));
      const bool told = scheduledTasksActivated(responder, r.domainId);
      if (taskId <= 0 || !told) {
        failure = responder.text(kMsgTaskNotAdded);
        return false;
      }
    }
    return true;
  }
  // Without the rule or the destination the policy stays as it is.
  if (!r.ruleSeen || !r.destinationSeen) return true;
  CTMPolicy engine(debug);
  HMPolicy_t stored;
  engineRead(engine.GetInfo(r.policy.policyId, stored, nullptr));
  std::string error;
  r.policy.ruleId = static_cast<int>(mgr.performRuleControlFromPolicy(&r.rule, r.sources, 3, error));
  if (r.policy.ruleId == 0) {
    failure = responder.text(kMsgRuleUpdate, error);
    return false;
  }
  if (r.rule.value32 < 0 && !resolveCopies(r, who, true, failure)) return false;
  if (engine.Update(r.policy, nullptr) != 0) {
    failure = responder.failureText(engine);
    return false;
  }
  auditChange(debug, stored, r.policy, who.user);
  return true;
}

}  // namespace mm::movement
