// The media movement control area: the binary control requests of media
// movement policies (this file; the change of a policy in _change.cpp, the
// helpers in _policy.cpp), rules (_rules.cpp), export locations
// (_locations.cpp), containers (_containers.cpp) and customer identifiers
// (_customers.cpp), and the schedule view of policies (_schedules.cpp), all
// called by the host by name (the view through an adapter that begins and
// ends its reply).
//
// Rights, each asked at the operation element before anything is changed,
// no alert:
//   policies: manage the media movement policy of the last policy element;
//     run now (98): every listed policy, before any runs; create (1) and
//     clone (115) make a new policy: manage media movement policies in
//     general (policy 0) too; a change (3) that rewrites a rule: manage
//     every policy that uses the rule; create, clone and a change that
//     rewrites a rule: move the media of each library the policy's rule
//     takes media from and manage each export location it takes them from
//     (the sources named, or for a clone the stored rules it shares),
//     whatever right on policies the user holds; create, clone and a
//     change that rewrites the policy: the rights on what the policy sends
//     media to (media movement on a destination library, manage the
//     destination and in-transit export locations and the container: the
//     record's, or for a clone the source policy's as stored), whatever
//     right on policies the user holds; create and change: see the storage
//     policy of each copy an association names, and the default copies
//     (no association, or one of every storage policy) are only those the
//     user may see;
//   a domain element other than this central server's: refused before
//     anything is asked, written or told to the job manager;
//   rules and customer identifiers: manage media movement policies in
//     general (policy 0, at domain scope); a rule created or changed: also
//     the rights on its sources, as a policy's;
//   export locations: manage the export location, else administer every
//     library of the domain;
//   containers: manage the container (and every listed one for a delete or
//     a flag edit).
//
// The policy request walks its elements in order: elements before an
// operation element collect values, the operation element runs its
// operation on them; its domain, rule id and container capacity elements
// are read whole (one whose number does not fit 32 bits is refused, never
// cut).  A failure is answered at once and ends the request; otherwise one
// reply after the last element: the last operation with status 15 naming
// the policy.
//
// The request's writes are its request transaction (the engine's calls
// savepoints in it).  An operation that succeeded keeps its effects (engine
// changes, export locations, tasks, audit records) whatever a later element
// does: a named commit point ends each one, and each task of a run now is
// committed as it is added, so the tasks of the policies before a failing
// one stay.  A failing operation leaves nothing of its own (its new export
// locations and rule included) but what an outside call it made committed
// before it (a job kill, the notice of a task).
#include <algorithm>
#include <cstring>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/jobs/KVJobQuery.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/EvMediaMovement.h"
#include "platform/movement/MovementErrors.h"
#include "platform/msg/MessageNames.h"
#include "platform/security/EvSecurityCheck.h"

MM_HOST_CALL_AREA(MediaMovementControl) {
  MM_HOST_CALL(table, onMsgTmPolicyControl, Writes);
  MM_HOST_CALL(table, onMsgTmRuleControl, Writes);
  MM_HOST_CALL(table, onMsgExportLocationControl, Writes);
  MM_HOST_CALL(table, onMsgContainerControl, Writes);
  MM_HOST_CALL(table, onMsgHaulMarkCustomerIDControl, Writes);
  MM_HOST_CALL_ADAPTER(table, onGetScheduleViewForPolicy, mm::movement::onGetScheduleViewForPolicyCall, Writes);
}

namespace {

using namespace mm::movement;

const char kTag[] = "EvMediaMgr::onMsgTmPolicyControl";

constexpr unsigned int kCreate = 1;
constexpr unsigned int kDelete = 2;
constexpr unsigned int kChange = 3;
constexpr unsigned int kKillAndDelete = 44;
constexpr unsigned int kRunNow = 98;
constexpr unsigned int kClone = 115;

constexpr int kAuditPolicyCreated = 0x54000186;
constexpr int kAuditPolicyCloned = 0x54000187;
constexpr int kAuditPolicyDeleted = 0x54000097;

// How convertToTask starts a task.
constexpr long kStartNow = 4;

// The policy control request under way: its state, the answers of its
// failure path and its operations.
class PolicyControl {
 public:
  PolicyControl(EvMediaMgr& mgr, MessageInfo* info)
      : mgr_(mgr), info_(info), responder_(mgr, kTag), who_(responder_.identity()), check_(who_.sequence),
        debug_(kTag) {}

  bool run();

 private:
  // An element; false when it ended the request (answered).
  bool element(unsigned int type, const mm::request::ElementView& e);
  bool operation(unsigned int code);
  // The rights operation CODE needs beyond the right on its policy, asked
  // before anything changes: a new policy (create, clone) needs the right
  // on media movement policies in general, whatever policy the element
  // names, and the rights on what its rule takes media from (sourcesRefusal
  // of the sources named; for a clone policyRulesRefusal of the rules it
  // shares); a change that rewrites a rule, the rights ruleChangeRefusal
  // asks; the copies a create or change associates, associationsRefusal's.
  mm::request::Refusal operationRefusal(unsigned int code);
  // Makes the export location NAME of KIND, audited, through the one place
  // of export locations (which asks the add right again); false when
  // answered.
  bool createExportLocation(const std::string& name, mm::request::ExportLocations::Kind kind, int& id);
  bool create();
  bool remove(bool killFirst);
  bool runNow();
  bool clone();
  bool addScheduledTask();
  // Commits the request's writes with stored task TASKID (a named commit
  // point: a task added stays), then has the job manager start it now.
  // False when answered (the commit failed, or the notice was not sent).
  bool startTask(long long taskId);
  // A named commit point at the end of an operation that succeeded: its
  // effects stay when a later element fails.  False when answered.
  bool keepOperation();

  // The failure path: the operation reply of status 14 (no text) or 0 with
  // TEXT (the pending text when TEXT is empty), which undoes the request's
  // writes since its last commit point.  Returns what sending the reply
  // returned.
  bool fail(const std::string& text, unsigned long status = kFailed);
  bool failWith(unsigned long id) { return fail(responder_.text(id)); }

  EvMediaMgr& mgr_;
  MessageInfo* info_;
  mm::request::Responder responder_;
  const mm::request::Identity who_;
  EvSecurityCheck check_;
  MMDebug debug_;
  PolicyRequest r_;
  bool result_ = false;
};

bool PolicyControl::run() {
  mm::request::ElementWalk walk(*info_);
  while (walk.next())
    if (!element(walk.type(), walk.element())) return result_;
  if (walk.cutShort()) {
    responder_.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    return fail(responder_.text(mm::request::kMsgWalkCutShort));
  }
  return responder_.answerOperation(r_.operation, kPolicyNamed, r_.policy.policyName, r_.policy.policyId);
}

bool PolicyControl::fail(const std::string& text, unsigned long status) {
  result_ = status == kJobsRunning ? responder_.answerOperationFailure(r_.operation, kJobsRunning, "")
                                   : responder_.answerOperation(r_.operation, kFailed,
                                                                text.empty() ? r_.pendingText : text);
  return false;
}

bool PolicyControl::element(unsigned int type, const mm::request::ElementView& e) {
  PolicyRequest& r = r_;
  // The elements whose data is an id or a count alone: read whole, never
  // cut.
  static constexpr unsigned int kIdElements[] = {kDomainId, kRuleId, kContainerCapacity};
  // The policy's id before its name, and the destination's and in-transit
  // location's id before their flags and names: refused when negative (a
  // negative location id names no location: taken as none, it would store
  // a policy without the place it was asked to send media to).
  static constexpr unsigned int kLeadingIdElements[] = {kPolicy, kDestination, kInTransit};
  if (mm::request::idDoesNotFit(kIdElements, type, e))
    return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
  if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, e))
    return fail(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
  switch (type) {
    case kRowEnd:
      return true;
    case kTaskDescription:
      r.taskDescription = std::string(e.text().substr(0, kTaskDescriptionChars));
      return true;
    case kTimeZone:
      r.timeZone = TimeZoneItem{};
      std::memcpy(&r.timeZone, e.data(), std::min(e.size(), sizeof r.timeZone));
      responder_.log().debug("TIME_ZONE_ITEM [%d], [%d], [%.*s]", r.timeZone.value1, r.timeZone.value2,
                             static_cast<int>(strnlen(r.timeZone.name, sizeof r.timeZone.name)), r.timeZone.name);
      return true;
    case kOperation:
      return operation(static_cast<unsigned int>(e.word(0)));
    case kScheduleItem:
      r.schedule = ScheduleViewSetItem{};
      std::memcpy(&r.schedule, e.data(), std::min(e.size(), sizeof r.schedule));
      r.scheduleSeen = true;
      return true;
    case kDomainId:
      r.domainId = e.word(0);
      return true;
    case kContainer:
      if (e.word(0) < 0) return true;
      if (e.text(4).size() > kContainerPatternChars) return fail(responder_.text(kMsgTextTooLong, kContainerPatternChars));
      r.policy.containerId = e.word(0);
      std::memcpy(r.policy.containerPattern, e.text(4).data(), e.text(4).size());
      r.policy.containerPattern[e.text(4).size()] = '\0';
      return true;
    case kContainerCapacity:
      r.policy.containerCapacity = e.word(0);
      return true;
    case kPolicy: {
      const std::string_view name = e.text(4);
      if (name.size() > kPolicyNameChars) return fail(responder_.text(kMsgTextTooLong, kPolicyNameChars));
      std::memcpy(r.policy.policyName, name.data(), name.size());
      r.policy.policyName[name.size()] = '\0';
      int id = e.word(0);
      if (id == 0) id = getPolicyIdByName(r.policy.policyName);
      r.policy.policyId = id;
      r.policyIds.push_back(id);
      r.policySeen = true;
      return true;
    }
    case kSource:
      r.sources.push_back(sourceOf(e));
      return true;
    case kDestination: {
      if (e.text(8).size() > kLocationNameChars) return fail(responder_.text(kMsgTextTooLong, kLocationNameChars));
      const int id = e.word(0);
      const unsigned int flags = static_cast<unsigned int>(e.word(1));
      r.destinationId = id;
      r.destinationFlags = flags;
      r.destinationName = std::string(e.text(8));
      r.destinationSeen = true;
      if (flags & kLocationLibrary) {
        r.policy.destLibraryId = id;
      } else if (flags & kLocationExport) {
        if (id != 0)
          r.policy.destExportLocationId = id;
        else
          r.newDestination = true;
      } else {
        return failWith(kMsgBadDestination);
      }
      return true;
    }
    case kRule:
      if (!tmRuleItem::fromElement(e.data(), e.size(), r.rule)) return fail(responder_.text(kMsgTextTooLong, kRuleNameChars));
      r.ruleSeen = true;
      return true;
    case kPolicyProperties:
      r.policy.policyFlag = e.word(0);
      r.policy.description = std::string(e.text(4));
      return true;
    case kInTransit:
      if (e.text(8).size() > kLocationNameChars) return fail(responder_.text(kMsgTextTooLong, kLocationNameChars));
      r.inTransitName = std::string(e.text(8));
      if (e.word(0) != 0)
        r.policy.inTransitLocationId = e.word(0);
      else
        r.newInTransit = true;
      return true;
    case kCopyAssociation:
      if (!r.policySeen) return failWith(kMsgMissingElement);
      r.associations.push_back({r.policyIds.back(), e.word(0), e.word(1)});
      return true;
    case kRuleId:
      r.policy.ruleId = e.word(0);
      return true;
    case kDelayTime:
      r.policy.delayTimeInMinutes = e.word(0);
      return true;
    case kQuitTime:
      r.policy.quitTimeInMinutes = e.word(0);
      return true;
    default: {
      r.pendingText = responder_.loggedText(kMsgUnexpectedElement, type, getMessageName(static_cast<int>(type)));
      return true;
    }
  }
}

bool PolicyControl::createExportLocation(const std::string& name, mm::request::ExportLocations::Kind kind,
                                         int& id) {
  mm::request::ExportLocations locations(check_, who_, static_cast<long>(check_.getLocalDomionId()));
  std::string failure;
  if (locations.make(responder_, name, kind, id, failure) != 0) {
    fail(failure);
    return false;
  }
  return true;
}

bool PolicyControl::operation(unsigned int code) {
  PolicyRequest& r = r_;
  r.operation = code;
  // The job manager is told of this central server's tasks only: a request
  // naming another domain is refused before anything is asked or written.
  if (const std::optional<std::string> refused = responder_.foreignDomainRefusal(r.domainId)) return fail(*refused);
  if (!r.policySeen) return failWith(kMsgMissingElement);
  // Run now acts on every listed policy: each is checked before any runs.
  std::vector<int> checked{r.policyIds.back()};
  if (code == kRunNow) checked = r.policyIds;
  for (int id : checked) {
    if (const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(
            check_, who_, static_cast<long>(check_.getLocalDomionId()), static_cast<unsigned int>(id))) {
      responder_.log().error("%s", refused.text().c_str());
      result_ = responder_.answerOperation(code, kFailed, refused.text());
      return false;
    }
  }
  if (const mm::request::Refusal refused = operationRefusal(code)) {
    responder_.log().error("%s", refused.text().c_str());
    result_ = responder_.answerOperation(code, kFailed, refused.text());
    return false;
  }
  if (r.newDestination && !r.destinationName.empty()) {
    int id = 0;
    if (!createExportLocation(r.destinationName, mm::request::ExportLocations::Kind::Destination, id)) return false;
    // The destination element now names the new location.
    r.policy.destExportLocationId = id;
    r.destinationId = id;
    r.destinationFlags &= kLocationExport;
    r.newDestination = false;
  }
  if (r.newInTransit && !r.inTransitName.empty()) {
    int id = 0;
    if (!createExportLocation(r.inTransitName, mm::request::ExportLocations::Kind::InTransit, id)) return false;
    r.policy.inTransitLocationId = id;
    r.newInTransit = false;
  }
  bool done = false;
  switch (code) {
    case kCreate:
      done = create();
      break;
    case kDelete:
      done = remove(false);
      break;
    case kChange: {
      std::string failure;
      if (!changePolicy(mgr_, responder_, r, info_, failure)) return fail(failure);
      done = true;
      break;
    }
    case kKillAndDelete:
      done = remove(true);
      break;
    case kRunNow:
      done = runNow();
      break;
    case kClone:
      done = clone();
      break;
    default:
      return fail(responder_.loggedText(kMsgUnknownOperation, code));
  }
  return done && keepOperation();
}

mm::request::Refusal PolicyControl::operationRefusal(unsigned int code) {
  // An export location the elements name by name only is made before the
  // operation runs, whatever the operation: the add right export location
  // control asks, before anything is written.
  if ((r_.newDestination && !r_.destinationName.empty()) || (r_.newInTransit && !r_.inTransitName.empty()))
    if (mm::request::Refusal refused =
            mm::request::ExportLocations(check_, who_, static_cast<long>(check_.getLocalDomionId())).toMake())
      return refused;
  if (code == kCreate || code == kClone) {
    if (mm::request::Refusal refused =
            EvMediaMgr::movementPolicyRefusal(check_, who_, static_cast<long>(check_.getLocalDomionId()), 0))
      return refused;
  }
  if (code == kCreate)
    if (mm::request::Refusal refused = sourcesRefusal(check_, who_, r_.sources)) return refused;
  if (code == kClone) {
    if (mm::request::Refusal refused = policyRulesRefusal(check_, who_, r_.policy.policyId)) return refused;
    if (mm::request::Refusal refused = policyPlacesRefusal(check_, who_, r_.policy.policyId)) return refused;
  }
  if (code == kChange)
    if (mm::request::Refusal refused = ruleChangeRefusal(check_, who_, r_)) return refused;
  if (code == kCreate || code == kChange)
    if (mm::request::Refusal refused = associationsRefusal(who_, r_)) return refused;
  if (code == kCreate || (code == kChange && rewritesPolicy(r_))) return recordPlacesRefusal(check_, who_, r_.policy);
  return {};
}

bool PolicyControl::keepOperation() {
  if (mm::request::commitPoint(responder_.log(), "an operation that succeeded keeps its effects") == 0) return true;
  return fail(responder_.text(kMsgCommitFailed));
}

bool PolicyControl::startTask(long long taskId) {
  if (mm::request::commitPoint(responder_.log(), "a task added stays") != 0)
    return fail(responder_.text(kMsgCommitFailed));
  // What the job manager answers is its own; a notice that was never sent
  // (it could not be recorded) leaves the stored task unstarted.
  if (EvJobMgr().convertToTask(who_.sequence, r_.domainId, 0, static_cast<unsigned long>(who_.user), taskId,
                               kStartNow) < 0) {
    responder_.log().error("The job manager was not told to start task [%lld]", taskId);
    return failWith(kMsgTaskNotAdded);
  }
  return true;
}

bool PolicyControl::addScheduledTask() {
  PolicyRequest& r = r_;
  EvMediaMovement movement(debug_);
  if (!movement.setScheduleInfo(info_, &r.schedule, &r.timeZone, r.taskDescription.data()))
    return failWith(kMsgScheduleNotSet);
  const long long taskId =
      movement.addTaskToDB(r.policy.policyId, 0, 0, who_.sequence, static_cast<unsigned long>(who_.user));
  const bool told = scheduledTasksActivated(responder_, r.domainId);
  if (taskId <= 0 || !told) return failWith(kMsgTaskNotAdded);
  return true;
}

bool PolicyControl::create() {
  PolicyRequest& r = r_;
  if (!r.destinationSeen || !r.ruleSeen) return failWith(kMsgMissingElement);
  std::string error;
  r.policy.ruleId = static_cast<int>(mgr_.performRuleControlFromPolicy(&r.rule, r.sources, kCreate, error));
  if (r.policy.ruleId == 0) return fail(responder_.text(kMsgRuleCreate, error));
  if (std::string failure; r.rule.value32 < 0 && !resolveCopies(r, who_, false, failure)) return fail(failure);
  CTMPolicy engine(debug_);
  if (engine.Create(r.policy, nullptr) != 0) return fail(responder_.failureText(engine));
  mm::request::AuditRecord(kEntityPolicy, r.policy.policyId, kAuditPolicyCreated, who_.user)
      .param(kParamPolicyName, std::string(r.policy.policyName))
      .write();
  if (r.scheduleSeen) return addScheduledTask();
  return true;
}

bool PolicyControl::remove(bool killFirst) {
  PolicyRequest& r = r_;
  const int policyId = r.policy.policyId;
  KVJobQuery jobs;
  bool running = false;
  if (!jobs.init(nullptr) || !jobs.areHaulMarkJobsRunningForArchGroup(policyId, running, false))
    return failWith(kMsgJobQueryFailed);
  if (running) {
    if (!killFirst) {
      r.pendingText = responder_.text(kMsgJobsRunning);
      responder_.log().error("%s", r.pendingText.c_str());
      return fail("", kJobsRunning);
    }
    if (!mgr_.killJobsByHmPolicyId(policyId, who_.user)) {
      responder_.log().debug("Failed to kill the running haul mark export jobs for the policy: %d", policyId);
      return failWith(kMsgJobsRunning);
    }
  }
  CTMPolicy engine(debug_);
  // The record names the policy deleted by its stored name, read in the
  // write turn that deletes it: the element's name is only what the request
  // carried.
  std::string storedName;
  if (!storedPolicyName(engine, policyId, storedName)) return fail(responder_.failureText(engine));
  if (engine.Delete(policyId, who_.locale, killFirst, nullptr) != 0) {
    if (engine.getErrorCode() == mm::movement::kErrJobsRunning) return fail("", kJobsRunning);
    return fail(responder_.failureText(engine));
  }
  mm::request::AuditRecord(kEntityPolicy, policyId, kAuditPolicyDeleted, who_.user)
      .param(kParamPolicyName, storedName)
      .write();
  return true;
}

bool PolicyControl::runNow() {
  PolicyRequest& r = r_;
  for (int id : r.policyIds) {
    bool enabled = false;
    const unsigned long policyId = static_cast<unsigned long>(static_cast<unsigned int>(id));
    if (!mgr_.isPolicyEnabled(policyId, enabled)) return failWith(kMsgPolicyNotRead);
    if (!enabled) {
      char name[CTMPolicy::kMaxNameBytes + 1] = "";
      mgr_.getPolicyNameById(policyId, name);
      return fail(responder_.loggedText(kMsgPolicyDisabled, std::string(name)));
    }
    EvMediaMovement movement(debug_);
    const long long taskId = movement.addTaskToDB(id, 0, 0, who_.sequence, static_cast<unsigned long>(who_.user));
    if (taskId < 1) return failWith(kMsgTaskNotAdded);
    if (!startTask(taskId)) return false;
  }
  return true;
}

bool PolicyControl::clone() {
  PolicyRequest& r = r_;
  const unsigned long sourceId = static_cast<unsigned long>(static_cast<unsigned int>(r.policy.policyId));
  unsigned long newId = 0;
  char buffer[1024] = "";
  char* error = buffer;
  if (mgr_.cloneTMPolicy(sourceId, r.policy.policyName, newId, error) != 0)
    return fail(responder_.text(kMsgCloneFailed, std::string(buffer)));
  char sourceName[CTMPolicy::kMaxNameBytes + 1] = "";
  mgr_.getPolicyNameById(sourceId, sourceName);
  // The record's entity is the source policy; both names are its
  // parameters.
  mm::request::AuditRecord(kEntityPolicy, r.policy.policyId, kAuditPolicyCloned, who_.user)
      .param(kParamPolicyName, std::string(sourceName))
      .param(kParamNewName, std::string(r.policy.policyName))
      .write();
  r.policy.policyId = static_cast<int>(newId);
  return true;
}

}  // namespace

bool EvMediaMgr::onMsgTmPolicyControl(MessageInfo* info) { return PolicyControl(*this, info).run(); }

namespace mm::movement {

bool answerUnknownOperation(mm::request::Responder& responder, unsigned int code) {
  return responder.answerOperation(code, kFailed, responder.loggedText(kMsgUnknownOperation, code));
}

bool answerTooLong(mm::request::Responder& responder, unsigned int code, size_t chars) {
  const std::string text = responder.text(kMsgTextTooLong, static_cast<unsigned long>(chars));
  responder.log().error("%s", text.c_str());
  return responder.answerOperation(code, kFailed, text);
}

bool answerCutShort(mm::request::Responder& responder, unsigned int code, const mm::request::ElementWalk& walk) {
  responder.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
  return responder.answerOperation(code, kFailed, responder.text(mm::request::kMsgWalkCutShort));
}

std::optional<bool> keepDone(mm::request::Responder& responder, unsigned int code) {
  if (mm::request::commitPoint(responder.log(), "an operation done keeps its effects and records") == 0)
    return std::nullopt;
  return responder.answerOperation(code, kFailed, responder.text(kMsgCommitFailed));
}

bool scheduledTasksActivated(mm::request::Responder& responder, int domainId) {
  const mm::request::Identity& who = responder.identity();
  if (EvJobMgr().convertAllTask(domainId, 0, static_cast<unsigned long>(who.user), who.sequence, false) >= 0)
    return true;
  responder.log().error("%s", "The job manager was not told to activate the scheduled tasks");
  return false;
}

tmSourceItem sourceOf(const mm::request::ElementView& e) {
  tmSourceItem source;
  source.locationId = e.word(0);
  source.locationFlags = static_cast<unsigned int>(e.word(1));
  source.reserved = e.word(2);
  return source;
}

}  // namespace mm::movement
