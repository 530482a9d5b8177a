// The action and history commands: element requests that gather action
// ids, history ids, media and a container, and at each operation element
// hand the media movement engine (CTMEngine) a command for each unit: an
// action's history, listed history rows, the media of an action, or the
// actions themselves.  Operation 128 of the action request answers the
// action details (1119) instead.
//
// Right: canManageHaulMarkPolicy on the policy of every unit, asked before
// that unit's engine call; a listed history row of a policy the user may not
// manage refuses the whole list before anything is commanded.  The media a
// media command names need the media movement right on each one's library
// too (LibraryAccessScope::admitMovementOf), asked for all before the first
// is commanded.  The domain, action and history elements are read whole: a
// number that does not fit a 32-bit id is refused, never cut.  Each unit
// commanded is audited after the engine confirmed it.  Each engine call is
// an outside call, which commits the request's records so far, so the
// records of the units before a failing one stay with the engine's work on
// them; the record of the media a media command did before one failed is
// written at once (the commands were made, whatever is rolled back).  The
// engine's update before the first unit only informs
// (platform/effects/CallRoles.h): its result is not looked at.  A history whose barcodes the
// record shows that cannot be read refuses the request's writes.
//
// Exactly one operation reply answers a request: the first failure at once
// (result 0 and its text), else after the walk the last operation code
// with result 1 (operation 0 when the request had none).  The handlers
// return what sending that reply returned, a failure's reply included.
#include <algorithm>
#include <string>
#include <vector>

#include "Db/Tbl/HMHistory.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMEngine.h"
#include "platform/security/EvSecurityCheck.h"

using namespace mm::movementviews;

namespace {

// An operation code, the engine's command bit for it and its audit
// operation.  Bit 0: the details reply (operation 128), no command.
struct CommandRow {
  unsigned int code;
  int bit;
  int audit;
};

constexpr unsigned int kDetailsOperation = 128;

constexpr CommandRow kActionOperations[] = {
    {2, 128, 0x540000a0},   {92, 16, 0x540000a1},  {93, 8, 0x540000a2},     {94, 4, 0x540000a3},
    {96, 2, 0x540000a4},    {97, 64, 0x5400009f},  {111, 1024, 0x540000a6}, {112, 2048, 0x540000a7},
    {120, 256, 0x540000a5}, {kDetailsOperation, 0, 0}, {143, 8192, 0x540000a8},
};
static_assert(mm::request::operationsInCodeOrder(kActionOperations), "action operations in code order");

// The operations that command history rows.
constexpr CommandRow kHistoryOperations[] = {{2, 128, 0x540000a0}, {97, 64, 0x5400009f}};
static_assert(mm::request::operationsInCodeOrder(kHistoryOperations), "history operations in code order");

constexpr unsigned long kMsgNothingToCommand = 0x23000321;
constexpr unsigned long kMsgUnknownOperation = 0x23000318;  // the code

// Audit parameters.
constexpr int kParamAction = 0x55000140;
constexpr int kParamBarcode = 0x55000019;
constexpr int kParamContainer = 0x550000bb;
constexpr int kParamBarcodes = 0x55000005;

// Audit entities.
constexpr int kEntityPolicy = 21;
constexpr int kEntityMedium = 46;

// One history row: its action, policy and barcode.
struct HistoryEntry {
  int actionId = 0;
  int policyId = 0;
  std::string barcode;
};

// The state and steps of one command request.
class MovementCommand {
 public:
  MovementCommand(EvMediaMgr& mgr, MessageInfo& info, bool actionRequest)
      : mgr_(mgr),
        info_(info),
        actionRequest_(actionRequest),
        responder_(mgr, actionRequest ? "EvMediaMgr::onMsgTmActionControl" : "EvMediaMgr::onMsgTmHistoryControl"),
        who_(responder_.identity()),
        debug_(responder_.tag()),
        engine_(debug_),
        check_(who_.sequence),
        audit_(KvEntities::EntityType{}, 0, 0, who_.user) {}

  bool run();

 private:
  // Gathers the value of one element; false when the element ends the
  // request (an operation that failed has answered).
  bool take(unsigned int type, const mm::request::ElementView& e);
  bool operate(unsigned int code);
  bool commandActionHistory(const CommandRow& op, bool actionRequest);
  bool commandHistoryRows(const CommandRow& op);
  bool commandMedia(const CommandRow& op);
  bool commandActions(const CommandRow& op);
  void detailsReply();

  // The rights check of one unit: true when allowed, else the failure
  // answered with the refusal text after DEBUGLINE.
  template <class... A>
  bool allowed(int policyId, const char* debugLine, const A&... args);
  // A failure with catalogue text ID (logged in locale 0, answered in the
  // request's).
  template <class... A>
  bool fail(unsigned long id, const A&... args);
  bool failEngine();
  // Answers TEXT as the request's failure; false, so that the walk ends
  // (sent_ keeps what sending returned).
  bool answerFailure(const std::string& text);

  HistoryEntry historyEntry(int historyId);
  // Adds the barcode of every history row of ACTIONID (and, with ENTITY, its
  // policy as the record's entity).
  void addHistoryBarcodes(int actionId, bool entity);
  int containerOrZero() const { return containerGiven_ ? containerId_ : 0; }
  // The update of an action request, once per operation, made only after a
  // unit's right passed: a refused user leaves no outside call.  It only
  // informs: its result is not looked at.
  void updateWhenDue() {
    if (!updateDue_) return;
    updateDue_ = false;
    engine_.UpdateMediaMovement(2, nullptr);
  }

  EvMediaMgr& mgr_;
  MessageInfo& info_;
  const bool actionRequest_;
  mm::request::Responder responder_;
  const mm::request::Identity who_;
  MMDebug debug_;
  CTMEngine engine_;
  EvSecurityCheck check_;
  mm::request::AuditRecord audit_;

  std::vector<unsigned long long> actions_, histories_, media_;
  int lastAction_ = 0;
  int lastHistory_ = 0;
  bool containerGiven_ = false;
  int containerId_ = 0;
  std::string containerName_;
  // The domain of the engine's history commands and the details lookups;
  // the local Domion unless the request names one.
  unsigned long domainId_ = kLocalDomain;
  unsigned int code_ = 0;
  bool updateDue_ = false;
  bool sent_ = false;  // what sending the failure reply returned
};

template <class... A>
bool MovementCommand::allowed(int policyId, const char* debugLine, const A&... args) {
  const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check_, who_, kLocalDomain, policyId);
  if (!refused) return true;
  responder_.log().debug(debugLine, args...);
  const std::string& refusal = refused.text();
  responder_.log().error("%s", refusal.c_str());
  return answerFailure(refusal);
}

template <class... A>
bool MovementCommand::fail(unsigned long id, const A&... args) {
  return answerFailure(responder_.loggedText(id, args...));
}

bool MovementCommand::failEngine() { return answerFailure(responder_.failureText(engine_)); }

bool MovementCommand::answerFailure(const std::string& text) {
  sent_ = responder_.answerOperation(code_, 0, text);
  return false;
}

HistoryEntry MovementCommand::historyEntry(int historyId) {
  HistoryEntry entry;
  mgr_.getHMHistoryByHistoryId(historyId, entry.actionId, entry.policyId, entry.barcode);
  return entry;
}

void MovementCommand::addHistoryBarcodes(int actionId, bool entity) {
  HMHistory rows(nullptr);
  if (rows.setWhere("actionId = %d", actionId) != mm::db::kOk) return;
  const int code = mm::request::eachRow(rows, [&](const HMHistory_t& row) {
    audit_.param(kParamBarcode, row.BarCode);
    if (entity) audit_.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), row.PolicyId);
  });
  if (code != mm::db::kNoData) {
    responder_.log().error("The history of action [%d] could not be read: %s", actionId, rows.getErrorStr(code));
    mm::db::failWrites("the history of a commanded action could not be read");
  }
}

bool MovementCommand::run() {
  mm::request::ElementWalk walk(info_);
  while (walk.next())
    if (!take(walk.type(), walk.element())) return sent_;
  if (walk.cutShort()) {
    answerFailure(responder_.text(mm::request::kMsgWalkCutShort));
    return sent_;
  }
  return responder_.answerOperation(code_, 1, "");
}

bool MovementCommand::take(unsigned int type, const mm::request::ElementView& e) {
  // The elements whose data is an id alone are read whole, never cut;
  // other values are read from the first four bytes of their element.
  static constexpr unsigned int kIdElements[] = {kDomainId, kAction, kHistory};
  if (mm::request::idDoesNotFit(kIdElements, type, e))
    return answerFailure(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
  const int value = e.word(0);
  switch (type) {
    case kRowEnd:
      return true;
    case kOperation:
      return operate(static_cast<uint32_t>(value));
    case kDomainId:
      domainId_ = static_cast<uint32_t>(value);
      return true;
    case kAction:
      if (actionRequest_) {
        if (value == lastAction_) return true;
        lastAction_ = value;
      }
      if (value >= 1) actions_.push_back(static_cast<unsigned long long>(value));
      return true;
    case kHistory:
      if (actionRequest_) lastHistory_ = value;
      if (value >= 1) histories_.push_back(static_cast<unsigned long long>(value));
      return true;
    case kMedium:
      if (!actionRequest_) break;
      media_.push_back(static_cast<uint32_t>(value));
      return true;
    case kContainer:
      if (!actionRequest_) break;
      containerGiven_ = true;
      containerId_ = value;
      containerName_ = std::string(e.text(4));
      return true;
    default:
      break;
  }
  responder_.logUnprocessed(type);
  return true;
}

bool MovementCommand::operate(unsigned int code) {
  if (actions_.empty() && histories_.empty()) return fail(kMsgNothingToCommand);
  code_ = code;
  if (!actionRequest_) {
    const CommandRow* op = mm::request::findOperation(kHistoryOperations, code);
    if (op == nullptr) return fail(kMsgUnknownOperation, static_cast<unsigned long>(code));
    if (!histories_.empty() && !commandHistoryRows(*op)) return false;
    if (!actions_.empty() && !commandActionHistory(*op, false)) return false;
    return true;
  }

  // Without history ids the engine brings its actions up to date before
  // the first unit is commanded (its result is not looked at).
  updateDue_ = histories_.empty();
  const CommandRow* op = mm::request::findOperation(kActionOperations, code);
  if (op == nullptr) return fail(kMsgUnknownOperation, static_cast<unsigned long>(code));
  if (op->code == kDetailsOperation) {
    detailsReply();
    return true;
  }
  // Has the last action a history?  None: -1, so that its media or the
  // action itself are commanded.
  if (lastHistory_ == 0 && !actions_.empty()) {
    HMHistory probe(nullptr);
    probe.setTop(1);
    int read = probe.setWhere("actionId = %d", lastAction_);
    if (read == mm::db::kOk) read = getOneRow(&probe, false, -1, 0);
    // A probe that failed tells nothing: the wrong units would be commanded.
    if (read != mm::db::kOk && read != mm::db::kNoData) {
      const std::string why = probe.getErrorStr(read);
      responder_.log().error("The history of action [%d] could not be read: %s", lastAction_, why.c_str());
      return answerFailure(why);
    }
    if (read == mm::db::kNoData) lastHistory_ = -1;
  }
  if (lastHistory_ == 0 && !actions_.empty()) return commandActionHistory(*op, true);
  if (!histories_.empty()) {
    if (mm::request::findOperation(kHistoryOperations, code) == nullptr)
      return fail(kMsgUnknownOperation, static_cast<unsigned long>(code));
    return commandHistoryRows(*op);
  }
  if (!actions_.empty() && lastHistory_ == -1) return media_.empty() ? commandActions(*op) : commandMedia(*op);
  return true;
}

// The whole history of each listed action.
bool MovementCommand::commandActionHistory(const CommandRow& op, bool actionRequest) {
  for (unsigned long long listed : actions_) {
    const int action = static_cast<int>(listed);
    int policy = 0;
    mgr_.getHMHistoryByActionId(action, policy);
    const bool ok = actionRequest
                        ? allowed(policy, "User has no right to run command on history of actionId/policy [%d/%d]",
                                  action, policy)
                        : allowed(policy, "User has no right to run command on history of actionId/policy [%lu/%d]",
                                  static_cast<unsigned long>(listed), policy);
    if (!ok) return false;
    updateWhenDue();
    audit_.operation(op.audit, who_.user);
    if (actionRequest)
      audit_.param(kParamAction, action);
    else
      audit_.param(kParamAction, static_cast<unsigned long>(listed));
    addHistoryBarcodes(action, actionRequest);
    if (engine_.RunHistoryCommand(op.bit, static_cast<int>(domainId_), action, 0, nullptr) != 0) return failEngine();
    if (!actionRequest) audit_.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), policy);
    audit_.write();
  }
  return true;
}

// The listed history rows.  Every row's policy is checked before any row is
// commanded: the rows may belong to several policies.
bool MovementCommand::commandHistoryRows(const CommandRow& op) {
  std::vector<int> checked;
  for (unsigned long long listed : histories_) {
    const int policy = historyEntry(static_cast<int>(listed)).policyId;
    if (std::find(checked.begin(), checked.end(), policy) != checked.end()) continue;
    if (!allowed(policy, "User has no right to run command on history of HM policy [%d]", policy)) return false;
    checked.push_back(policy);
  }
  const HistoryEntry first = historyEntry(static_cast<int>(histories_.front()));
  audit_.operation(op.audit, who_.user);
  audit_.param(kParamAction, first.actionId);
  if (!actionRequest_) audit_.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), first.policyId);
  int lastPolicy = first.policyId;
  for (unsigned long long listed : histories_) {
    const int history = static_cast<int>(listed);
    const HistoryEntry entry = historyEntry(history);
    audit_.param(kParamBarcode, entry.barcode);
    lastPolicy = entry.policyId;
    if (engine_.RunHistoryCommand(op.bit, static_cast<int>(domainId_), 0, history, nullptr) != 0) return failEngine();
  }
  if (actionRequest_) audit_.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), lastPolicy);
  audit_.write();
  return true;
}

// The listed media of the last action.
bool MovementCommand::commandMedia(const CommandRow& op) {
  int policy = 0;
  mgr_.getHMPolicyForAction(lastAction_, policy);
  if (!allowed(policy, "User has no right to run command on media of actionId/policy [%d/%d]", lastAction_, policy))
    return false;
  // The media commanded are named by the request, not by the action: each
  // needs the media movement right on the library that holds it, asked for
  // all before any is commanded.
  LibraryAccessScope libraries;
  for (unsigned long long listed : media_) {
    if (const mm::request::Refusal refused = libraries.admitMovementOf(
            check_, who_, kLocalDomain, LibraryAccessScope::Target::Media, static_cast<long>(listed))) {
      responder_.log().error("%s", refused.text().c_str());
      return answerFailure(refused.text());
    }
  }
  updateWhenDue();
  audit_.operation(op.audit, who_.user);
  audit_.param(kParamAction, static_cast<unsigned int>(lastAction_));
  if (containerGiven_ && containerId_ != 0) audit_.param(kParamContainer, containerName_);
  std::string barcodes;
  int done = 0;
  int lastMedium = 0;
  for (unsigned long long listed : media_) {
    const int medium = static_cast<int>(listed);
    if (engine_.RunActionCommand(op.bit, lastAction_, medium, containerOrZero(), nullptr) != 0) {
      if (done > 0) {
        audit_.param(kParamBarcodes, barcodes);
        audit_.entity(static_cast<KvEntities::EntityType>(kEntityMedium), medium);
        audit_.writeAtOnce();
      }
      return failEngine();
    }
    char barcode[EvMediaMgr::kMediaBarcodeSize];
    if (done > 0) barcodes += ", ";
    barcodes += EvMediaMgr::getMediaBarcode(static_cast<uint32_t>(medium), barcode);
    ++done;
    lastMedium = medium;
  }
  if (done > 0) {
    audit_.param(kParamBarcodes, barcodes);
    audit_.entity(static_cast<KvEntities::EntityType>(kEntityMedium), lastMedium);
    audit_.write();
  }
  return true;
}

// The listed actions themselves.
bool MovementCommand::commandActions(const CommandRow& op) {
  for (unsigned long long listed : actions_) {
    const int action = static_cast<int>(listed);
    int policy = 0;
    mgr_.getHMPolicyForAction(action, policy);
    if (!allowed(policy, "User has no right to run command on actionId [%d] from policy [%d]", action, policy))
      return false;
    updateWhenDue();
    if (engine_.RunActionCommand(op.bit, action, 0, containerOrZero(), nullptr) != 0) return failEngine();
    audit_.operation(op.audit, who_.user);
    audit_.param(kParamAction, static_cast<unsigned long>(listed));
    if (containerGiven_ && containerId_ != 0) audit_.param(kParamContainer, containerName_);
    audit_.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), policy);
    audit_.write();
  }
  return true;
}

// Operation 128: the details of each listed action, then of each listed
// history row, in one 1119 reply.
void MovementCommand::detailsReply() {
  mgr_.begin(kActionDetailsReply, info_.header.sequenceNumber, &info_.connection, true);
  for (unsigned long long action : actions_) mgr_.lookupActionDetails(domainId_, action, 0, who_.locale);
  for (unsigned long long history : histories_) mgr_.lookupActionDetails(domainId_, 0, history, who_.locale);
  mgr_.end(0);
}

}  // namespace

bool EvMediaMgr::onMsgTmActionControl(MessageInfo* info) { return MovementCommand(*this, *info, true).run(); }

bool EvMediaMgr::onMsgTmHistoryControl(MessageInfo* info) { return MovementCommand(*this, *info, false).run(); }
