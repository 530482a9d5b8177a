// The creation of a media movement policy in XML: the policy record and the
// rule item are read from the request and checked whole first (names,
// destination, value criterion, ids, the right on media movement policies in
// general, as the binary create asks, and on every source library; the
// rights on what the policy sends media to, the
// destination library or export location and the in-transit location
// named by id; the add right of export location control for a location
// named by name only, which the request makes: mm::request::
// ExportLocations);
// then the export locations named by name only are created (each audited),
// the rule, and the policy through the media movement engine.  The policy
// is audited; a schedule task of the request becomes a task of the task
// manager.
//
// The locations, the rule, the policy and the schedule task are the
// request's writes, one request transaction (no outside call is made; each
// engine call is a savepoint in it), committed by the frame when the
// request answers success.  Each export location created stays, with its
// audit record, whatever the request does later: a named commit point
// after it, so a later failing step (the other location, the rule, the
// policy) leaves it in place; only a user who holds the add right makes
// one, so what stays stands under a right of its own.  A failure after one
// was kept (a step that fails, or a stop: a right withdrawn, the database
// busy when the request takes its turn back) names each location that stays
// after the failure's own text.  A schedule task that
// cannot be made does not fail the request: the failure is logged, the
// task leaves nothing, and the policy stands, audited, without it.
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/ExportLocations.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementControl.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementXML.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/jobs/EvTask.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMPolicy.h"
#include "platform/movement/MovementRecords.h"
#include "platform/security/EvSecurityCheck.h"

namespace {

using namespace mm::movement::xml;

const char kTag[] = "EvMediaMgr::onMsgTmPolicyControl";
const char kDebugTag[] = "onMsgHMPolicyControl";

constexpr int kAuditPolicyCreated = 0x54000186;
// "The export locations [%s] made before this failure stay, each with its
// record." (their names)
constexpr unsigned long kMsgLocationsStay = 0x230007df;
constexpr int kFrameworkNotStarted = 0xb0001;

// The entity type of a policy in tasks and their options.
constexpr int kEntityPolicy = 21;

// Destination kinds of Api::DestinationLocation.
constexpr int64_t kKindNone = 0;
constexpr int64_t kKindLibrary = 1;
constexpr int64_t kKindExportLocation = 2;

// A source library: a library that is no shelf library.
constexpr unsigned int kSourceLibraryFlags = 0x11;

// What the request asks for, read and checked before anything is made.
struct Creation {
  Creation() { mm::movement::clearPlaces(policy); }
  tPolicyInfo policy;
  tmRuleItem rule;
  std::list<tmSourceItem> sources;
  std::string policyName;
  std::string destinationName;
  std::string inTransitName;
  bool newDestination = false;
  bool newInTransit = false;
};

// A 64-bit field used as a signed 32-bit value, once read() found that it
// fits one.
int low32(const VLMessageBase* part, int field) {
  return part != nullptr ? static_cast<int>(part->getInt(field)) : 0;
}
const VLMessageBase* partOf(const VLMessageBase* part, int field) {
  return part != nullptr ? part->findObject(field) : nullptr;
}

class PolicyCreation {
 public:
  PolicyCreation(EvMediaMgr& mgr, std::string& text)
      : mgr_(mgr), text_(text), responder_(mgr, kTag), who_(responder_.identity()), check_(who_.sequence),
        debug_(kTag) {}

  void run();

 private:
  // Reads and checks the request into C; false when it was answered.
  bool read(const VLMessageBase& policy, Creation& c);
  // An id of the request as a 32-bit id; nothing (answered) when it does
  // not fit.
  std::optional<int> id(int64_t value);
  // The rights the creation needs (the sources of RULE, where C sends media);
  // false when refused (answered).
  bool rightsAllowed(const VLMessageBase* rule, Creation& c);
  bool create(const VLMessageBase& policy, Creation& c);
  // Adds the export location NAME of KIND (its id into ID) through the one
  // place of export locations, audited, and keeps it whatever the request
  // does later (a named commit point): false when it was not added or not
  // kept (answered).
  bool addLocation(const std::string& name, mm::request::ExportLocations::Kind kind, int& id);
  // Makes the task manager's task of the policy's schedule TASK; one that
  // cannot be made is logged and leaves nothing.
  void submitTask(const VLMessageBase& task, const Creation& c);
  // A failure with the text of message ID (ARGS) in the request's locale.
  template <class... A>
  void failWith(long long code, unsigned long id, const A&... args) {
    fail(code, mm::request::locText(id, header_.locale, args...));
  }
  // A failure with CODE and TEXT (once an export location was kept, the
  // failure's words say which stay: addLocation).
  void fail(long long code, const std::string& text);

  EvMediaMgr& mgr_;
  std::string& text_;
  mm::request::Responder responder_;
  const mm::request::Identity who_;
  EvSecurityCheck check_;
  MMDebug debug_;
  Header header_;
  int user_ = 0;
  GenericAnswer answer_;
  // The names of the export locations kept so far (addLocation).
  std::vector<std::string> kept_;
};

void PolicyCreation::fail(long long code, const std::string& text) {
  answer_.fail(code, responder_.failureWording(text));
}

void PolicyCreation::run() {
  Api::CreateHaulMarkPolicyReq request;
  header_.locale = who_.locale;
  if (const int unread = request.unserialize(text_); unread != 0) {
    responder_.log().error("Error [%d] return from Api::CreateHaulMarkPolicyReq::unserialize.", unread);
    failWith(kMsgRequestNotRead, kMsgRequestNotRead);
  } else {
    header_ = readHeader(request, who_.locale);
    const Api::HaulMarkPolicy empty;
    const VLMessageBase* policy = request.findObject(1);
    if (policy == nullptr) policy = &empty;
    Creation c;
    if (requestUser(responder_, header_, user_, answer_) && read(*policy, c)) create(*policy, c);
  }
  responder_.answerSerialized(answer_.message(), text_, answer_.failed(),
                              "Error [%d] return from Api::GenericResp::serialize.");
}

std::optional<int> PolicyCreation::id(int64_t value) {
  const std::optional<int> narrowed = mm::request::toId32(value);
  if (!narrowed) {
    responder_.log().error("Id [%lld] of the request does not fit an id", static_cast<long long>(value));
    failWith(mm::request::kMsgIdDoesNotFit, mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(value));
  }
  return narrowed;
}

bool PolicyCreation::read(const VLMessageBase& policy, Creation& c) {
  tPolicyInfo& p = c.policy;
  tmRuleItem& r = c.rule;
  const VLMessageBase* entity = policy.findObject(1);
  const VLMessageBase* inTransit = policy.findObject(4);
  const VLMessageBase* destination = policy.findObject(5);
  const VLMessageBase* rulePart = policy.findObject(3);
  const VLMessageBase* criteria = partOf(rulePart, 4);
  const VLMessageBase* states = partOf(criteria, 1);
  const VLMessageBase* value = partOf(criteria, 4);

  // The rule's and the policy's 32-bit values, each carried in a 64-bit
  // field: one that does not fit is refused, never cut to another value.
  const std::pair<const VLMessageBase*, int> values[] = {{value, 1},  {value, 2},    {&policy, 2},  {states, 4},
                                                          {states, 5}, {states, 6},   {criteria, 2}, {&policy, 6},
                                                          {&policy, 7}, {criteria, 6}, {criteria, 7}};
  for (const auto& [part, field] : values) {
    const int64_t number = part != nullptr ? part->getInt(field) : 0;
    if (mm::request::toId32(number)) continue;
    responder_.log().error("Field %d [%lld] of the request does not fit 32 bits", field,
                           static_cast<long long>(number));
    failWith(mm::request::kMsgFieldDoesNotFit, mm::request::kMsgFieldDoesNotFit, field, static_cast<long long>(number));
    return false;
  }

  c.policyName = entity != nullptr ? entity->getText(1) : "";
  if (c.policyName.size() > mm::movement::kPolicyNameChars) {
    responder_.log().error("The policy name has %zu characters", c.policyName.size());
    failWith(mm::movement::kMsgTextTooLong, mm::movement::kMsgTextTooLong,
             static_cast<unsigned long>(mm::movement::kPolicyNameChars));
    return false;
  }
  std::memcpy(p.policyName, c.policyName.data(), c.policyName.size());
  p.policyName[c.policyName.size()] = '\0';
  p.description = policy.getText(9);
  c.inTransitName = inTransit != nullptr ? inTransit->getText(1) : "";
  c.destinationName = partOf(destination, 3) != nullptr ? partOf(destination, 3)->getText(1) : "";

  // The rule item: the value criterion's value as criterion 16 whatever its
  // kind, criterion 32 unset for policy field 2 = 1, the media statuses.
  r.value16 = low32(value, 2);
  r.value32 = low32(&policy, 2) == 1 ? -1 : 0;
  if (low32(states, 6) != 0) r.mediaStatusMask |= 0x1;
  if (low32(states, 4) != 0) r.mediaStatusMask |= 0x4;
  if (low32(states, 5) != 0) r.mediaStatusMask |= 0x2;
  if (criteria != nullptr && criteria->isSet(2)) {
    switch (low32(criteria, 2)) {
      case 1: r.mediaStatusMask |= 0x10; break;
      case 3: r.mediaStatusMask |= 0x80000; break;
      case 2: r.mediaStatusMask |= 0x100000; break;
      default: break;
    }
  }

  int flags = 0;
  if (low32(&policy, 6) != 0) flags |= 0x1;
  if (low32(&policy, 7) != 0) flags |= 0x10;
  const std::optional<int> inTransitId = id(inTransit != nullptr ? inTransit->getInt(0) : 0);
  if (!inTransitId) return false;
  if (*inTransitId > 0) {
    flags |= 0x2;
    p.inTransitLocationId = *inTransitId;
  } else if (!c.inTransitName.empty()) {
    flags |= 0x2;
    c.newInTransit = true;
  }
  p.policyFlag = flags;

  const int64_t kind = destination != nullptr ? destination->getInt(1) : 0;
  const std::optional<int> libraryId = id(partOf(destination, 2) != nullptr ? partOf(destination, 2)->getInt(0) : 0);
  const std::optional<int> locationId = id(partOf(destination, 3) != nullptr ? partOf(destination, 3)->getInt(0) : 0);
  if (!libraryId || !locationId) return false;
  if (kind == kKindExportLocation && *locationId > 0) {
    p.destExportLocationId = *locationId;
  } else if (kind == kKindExportLocation && !c.destinationName.empty()) {
    c.newDestination = true;
  } else if (kind == kKindLibrary && *libraryId > 0) {
    p.destLibraryId = *libraryId;
  } else if (kind == kKindNone) {
    p.destLibraryId = 0;
  } else {
    failWith(mm::movement::kMsgBadDestination, mm::movement::kMsgBadDestination);
    return false;
  }

  // A value criterion of another kind would make no rule: refused before
  // anything is made.
  switch (low32(value, 1)) {
    case 1: r.value16 = low32(value, 2); break;
    case 2: r.value1024 = low32(value, 2); break;
    case 3: r.value512 = low32(value, 2); break;
    default:
      responder_.log().error("The value criterion of the rule has kind [%d], not 1, 2 or 3", low32(value, 1));
      failWith(kMsgRequestNotRead, kMsgRequestNotRead);
      return false;
  }
  r.value256 = low32(criteria, 6) != 0 ? 1 : 0;
  if (low32(criteria, 7) > 0) {
    r.criteriaFlag |= 0x46;
    r.value4 = low32(criteria, 7);
  }
  return rightsAllowed(rulePart, c);
}

bool PolicyCreation::rightsAllowed(const VLMessageBase* rule, Creation& c) {
  auto refuse = [&](const mm::request::Refusal& refused) {
    responder_.log().error("%s", refused.text().c_str());
    responder_.log().debug("User [%d] has no rights to create haul mark policy [%s] : %s", who_.user,
                           c.policyName.c_str(), refused.text().c_str());
    answer_.fail(kRefused, refused.text());
    return false;
  };
  // A policy is made: the right on media movement policies in general, as
  // the binary create asks, whatever right on the libraries it takes media
  // from.
  if (const mm::request::Refusal refused =
          EvMediaMgr::movementPolicyRefusal(check_, who_, static_cast<long>(check_.getLocalDomionId()), 0))
    return refuse(refused);
  if (const MessageList* libraries = rule != nullptr ? rule->findList(1) : nullptr) {
    for (const VLMessageBase& library : *libraries) {
      const std::optional<int> libraryId = id(library.getInt(0));
      if (!libraryId) return false;
      tmSourceItem source;
      source.locationId = *libraryId;
      source.locationFlags = kSourceLibraryFlags;
      if (const mm::request::Refusal refused =
              mm::movement::sourcesRefusal(check_, who_, std::list<tmSourceItem>{source}))
        return refuse(refused);
      c.sources.push_back(source);
    }
  }
  // Where the policy sends media, whatever right on its sources: the
  // destination library or export location and the in-transit location the
  // request names by id, and the add right for those it names by name only,
  // which are made for it.
  if (const mm::request::Refusal refused = mm::movement::recordPlacesRefusal(check_, who_, c.policy))
    return refuse(refused);
  if (c.newDestination || c.newInTransit)
    if (const mm::request::Refusal refused =
            mm::request::ExportLocations(check_, who_, static_cast<long>(check_.getLocalDomionId())).toMake())
      return refuse(refused);
  return true;
}

bool PolicyCreation::addLocation(const std::string& name, mm::request::ExportLocations::Kind kind, int& id) {
  mm::request::ExportLocations locations(check_, who_, static_cast<long>(check_.getLocalDomionId()));
  std::string failure;
  if (const int code = locations.make(responder_, name, kind, id, failure); code != 0) {
    fail(code, failure);
    return false;
  }
  if (mm::request::commitPoint(responder_.log(), "an export location created stays with its record") != 0) {
    failWith(mm::movement::kMsgCommitFailed, mm::movement::kMsgCommitFailed);
    return false;
  }
  // Whatever fails from here on (a later step, a stop, the request's last
  // commit), its reply names each location that stays.
  kept_.push_back(name);
  std::string names;
  for (const std::string& kept : kept_) names += (names.empty() ? "" : ", ") + kept;
  mm::request::sayWhatStaysOnFailure("export locations made",
                                     mm::request::locText(kMsgLocationsStay, header_.locale, names));
  return true;
}

bool PolicyCreation::create(const VLMessageBase& policy, Creation& c) {
  tPolicyInfo& p = c.policy;
  if (c.newDestination &&
      !addLocation(c.destinationName, mm::request::ExportLocations::Kind::Destination, p.destExportLocationId))
    return false;
  if (c.newInTransit &&
      !addLocation(c.inTransitName, mm::request::ExportLocations::Kind::InTransit, p.inTransitLocationId))
    return false;
  std::string error;
  const long ruleId = mgr_.performRuleControlFromPolicy(&c.rule, c.sources, 1, error);
  if (ruleId == 0) {
    const std::string text = mm::request::locText(mm::movement::kMsgRuleCreate, header_.locale, error);
    responder_.log().error("%s", text.c_str());
    fail(mm::movement::kMsgRuleCreate, text);
    return false;
  }
  p.ruleId = static_cast<int>(ruleId);
  CTMPolicy engine(debug_);
  if (engine.Create(p, nullptr) != 0) {
    const int code = engine.getErrorCode();
    fail(code != 0 ? code : -1, responder_.failureText(engine));
    return false;
  }
  EvDebug(kDebugTag).debug("Created Haul Mark Policy : [%s] ([%d])", p.policyName, p.policyId);
  // A schedule task that cannot be made does not fail the request: the
  // policy stands without it.
  if (const VLMessageBase* task = policy.findObject(8); task != nullptr) submitTask(*task, c);
  // The policy is audited whether or not a schedule task came with it.
  mm::request::AuditRecord(mm::movement::kEntityPolicy, p.policyId, kAuditPolicyCreated, who_.user)
      .param(mm::movement::kParamPolicyName, c.policyName)
      .write();
  return true;
}

void PolicyCreation::submitTask(const VLMessageBase& task, const Creation& c) {
  EvDebug log(kDebugTag);
  VLMessageBase info(task);
  VLMessageBase association = KvEntities::GenericEntity();
  association.setInt(0, kEntityPolicy);
  association.setInt(34, c.policy.policyId);
  info.list(3)->append(association);
  KvEntities::TrackingPolicyEntity entity;
  entity.setInt(2, kEntityPolicy);
  entity.setInt(0, c.policy.policyId);
  entity.setText(1, c.policyName);
  MessageList* subTasks = info.list(5);
  if (subTasks->empty()) subTasks->append(TMMsg::SubTaskInfo());
  subTasks->at(0).object(4)->object(3)->object(8)->setObject(1, entity);
  TMMsg::CreateTaskReq request;
  request.setObject(2, info);
  if (VLMessageBase::Initialize() != 0) {
    log.debug("Error: Failed to Initialize CreateTaskReq object. Error:[%d]", kFrameworkNotStarted);
    return;
  }
  std::string text;
  if (const int code = request.serialize(text); code != 0) {
    log.debug("Error: Failed to serialize CreateTaskReq object. Error:[%d]", code);
    return;
  }
  std::vector<long long> jobIds;
  int jobCount = 0;
  std::string response;
  if (EvTask(0, 0, nullptr, false).CreateTask(text, jobIds, jobCount, 1, response, 0, 0, false, false) != 0)
    log.debug("Error: Failed to create task.\nResponse:[%s]", response.c_str());
}

}  // namespace

long EvMediaMgr::onMsgHMPolicyControl(MessageInfo* /*info*/, std::string& text) {
  PolicyCreation(*this, text).run();
  return 0;
}
