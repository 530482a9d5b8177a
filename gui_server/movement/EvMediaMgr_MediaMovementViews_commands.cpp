// The action and history commands: element requests that gather action
// ids, history ids, media and a container, and at each operation element
// hand the media movement engine (CTMEngine) a command for each unit: an
// action's history, listed history rows, the media of an action, or the
// actions themselves.  Operation 128 of the action request answers the
// action details (1119) instead.
//
// Rights, each asked in the write turn of the engine call it lets through;
// an engine call is an outside call: it commits the request transaction and
// lets other writers in, and the frame asks every right the request was
// granted again before the next call (platform/db/RequestGrants.h), so a
// right taken away meanwhile stops the request there, with the units
// commanded before it kept with their records.  Each unit let through is
// handed to the frame with how its policy is found (PolicyOf): a unit
// another writer moved to a policy the user may not manage stops the
// request with that policy's refusal, and one another writer removed ends
// it as a failure, nothing more commanded:
//   - canManageHaulMarkPolicy on the policy of every unit, right before that
//     unit's call (letThrough); a listed history row of a policy the user
//     may not manage refuses the whole list before anything is commanded;
//   - for each medium of a media command: the action's policy, the media
//     movement right on the library the medium is stored in
//     (LibraryAccessScope::admitMovementOf, a scope of its own per medium,
//     which also hands the frame where the medium lies) and the container,
//     asked for all media before the first is commanded;
//   - the container a command hands the engine (element 8107 with an id):
//     the right to manage it (EvMediaMgr::containerRefusal, as container
//     control asks it), with each call that names it; the record names it
//     by its stored name, read again in the turn that writes the record
//     (recordedContainer), never by the element's text.
// A domain element other than this central server's (0 or the local Domion)
// is refused at the operation, before anything is asked or commanded; the
// engine and the details lookup are given the local Domion, never the
// element's value.  An action, history row or container id with no row is
// answered as such to a user who may manage every policy (every container),
// and refused as the right refuses it to anyone else; it is never commanded.
//
// Ids: the domain, action and history elements are read whole, the medium
// and container elements ({id; text}) by their first four bytes; an id that
// does not fit (a negative leading id among them) is refused, never cut.  A
// history id of -1 names none: the action list sends it with each action.
//
// Records and what stays: each engine call that commands a unit (an
// action's history, one history row, one medium of an action, an action)
// is audited as soon as the engine confirmed it, and the record is kept
// with the command at a named commit point right after the call
// (keepCommanded, through EngineCommandRecords): a later refusal, an engine failure or a crash of the
// same request must not leave a command that ran without its record.  So a
// history row and a medium each have a record of their own, naming the row
// (its action, barcode and policy) or the medium (its barcode, entity the
// medium), each as stored in the turn after the call, which writes the
// record: the call lets other writers in, and a record names the unit as
// it is now.  A media command stopped at a medium (refused there, or the
// engine failing it) has kept the records of the media commanded before
// it, and its reply names the media done and the medium not; any other
// failure after commands were kept says that they stay (0x2300076b).  The
// engine's update before the first unit only informs
// (platform/effects/CallRoles.h): its result is not looked at; it is made
// only once the first unit was let through.  A history whose barcodes the
// record shows that cannot be read refuses the request's writes.
//
// Exactly one operation reply answers a request: the first failure at once
// (result 0 and its text), else after the walk the last operation code
// with result 1 (operation 0 when the request had none).  The handlers
// return what sending that reply returned, a failure's reply included.
#include <optional>
#include <string>
#include <vector>

#include "Db/Tbl/HMAction.h"
#include "Db/Tbl/HMHistory.h"
#include "gui_server/movement/EngineCommandRecords.h"
#include "gui_server/movement/EvMediaMgr_MediaMovementViews.h"
#include "gui_server/frame/LibraryAccessScope.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestElements.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "gui_server/frame/RequestPlacement.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/movement/CTMEngine.h"
#include "platform/movement/MMContainerDB.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/security/SecurityMessages.h"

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
constexpr unsigned long kMsgDatabase = 0x230001e3;
constexpr unsigned long kMsgNoSuchAction = 0x23000767;     // the action id
constexpr unsigned long kMsgNoSuchHistory = 0x23000768;    // the history id
// The action, the barcodes commanded, the medium stopped at, why.
constexpr unsigned long kMsgMediaPartlyCommanded = 0x2300076a;
// Why the request stopped after commands that stay.
constexpr unsigned long kMsgEarlierCommandsStay = 0x2300076b;

// Audit parameters.
constexpr int kParamAction = 0x55000140;
constexpr int kParamBarcode = 0x55000019;
constexpr int kParamContainer = 0x550000bb;

// Audit entities.
constexpr int kEntityPolicy = 21;

// One history row: its action, policy and barcode; FOUND false when the
// row does not exist (or could not be read).
struct HistoryEntry {
  int actionId = 0;
  int policyId = 0;
  std::string barcode;
  bool found = false;
};

// History row HISTORYID as stored in this turn.
HistoryEntry storedHistoryEntry(EvMediaMgr& mgr, int historyId) {
  HistoryEntry entry;
  entry.found = mgr.getHMHistoryByHistoryId(historyId, entry.actionId, entry.policyId, entry.barcode);
  return entry;
}

// The history rows of ACTIONID as stored in this turn; none when they
// could not be read (logged under TAG).
std::optional<std::vector<HistoryEntry>> storedActionHistory(int actionId, const char* tag) {
  HMHistory rows(nullptr);
  std::vector<HistoryEntry> history;
  int code = rows.setWhere("actionId = %d", actionId);
  if (code == mm::db::kOk)
    code = mm::request::eachRow(rows, [&](const HMHistory_t& row) {
      history.push_back({actionId, row.PolicyId, row.BarCode, true});
    });
  if (code == mm::db::kNoData) return history;
  EvDebug(tag).error("The history of action [%d] could not be read: %s", actionId, rows.getErrorStr(code));
  return std::nullopt;
}

// Adds to RECORD the barcode of every row of HISTORY (and, with ENTITY, its
// policy as the record's entity).
void addHistoryBarcodes(mm::request::AuditRecord& record, const std::vector<HistoryEntry>& history, bool entity) {
  for (const HistoryEntry& row : history) {
    record.param(kParamBarcode, row.barcode);
    if (entity) record.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), row.policyId);
  }
}

// What a unit names, when its look-up found no row: an action (HMAction)
// or a history row (HMHistory).
enum class Named { Action, History };

// How a unit's policy is found, as its look-up reads it: the query (?1 the
// unit's id), the name of the question and the text of a unit another
// writer removed.  Handed to the frame with each unit let through
// (mm::request::rememberPlaces), so its policy is asked again where the
// unit lies when the request takes the turn back.
struct PolicyOf {
  const char* what;
  const char* sql;
  unsigned long removed;  // the unit's id
};
constexpr PolicyOf kHistoryRowPolicy{"history row policy", "SELECT PolicyId FROM HMHistory WHERE HistoryId = ?1",
                                     0x23000768};
constexpr PolicyOf kActionPolicy{"action policy", "SELECT PolicyId FROM HMAction WHERE ActionId = ?1", 0x23000767};
constexpr PolicyOf kActionHistoryPolicy{"action history policy",
                                        "SELECT PolicyId FROM HMHistory WHERE ActionId = ?1 LIMIT 1", 0x23000767};

// Whether the row of BINDING that WHERE selects for ID exists: kOk, kNoData,
// or the failed read's code with WHY its text.
template <class Binding>
int presence(const char* where, int id, std::string& why) {
  Binding rows(nullptr);
  rows.setTop(1);
  int read = rows.setWhere(where, id);
  if (read == mm::db::kOk) read = getOneRow(&rows, false, -1, 0);
  if (read != mm::db::kOk && read != mm::db::kNoData) why = rows.getErrorStr(read);
  return read;
}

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
        containers_(debug_),
        check_(who_.sequence),
        records_(who_.user) {}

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

  // The refusal of one unit, asked in the write turn of its engine call:
  // the right on POLICYID (what the unit's look-up found as POLICYOF says;
  // 0 when it FOUND no row), logged after DEBUGLINE; then, for a unit whose
  // look-up found no row (and whose user, passing on policy 0, may manage
  // every policy), whether NAMED/ID exists at all.  Empty when the unit may
  // be commanded; a unit found is then handed to the frame with how its
  // policy is found.
  template <class... A>
  std::optional<std::string> unitRefusal(int policyId, bool found, Named named, int id, const PolicyOf& policyOf,
                                         const char* debugLine, const A&... args);
  // The refusal of NAMED/ID, which a look-up found no row of: that it does
  // not exist, or the failed read's text.  Empty when it exists after all
  // (a row with no policy).
  std::optional<std::string> missingRefusal(Named named, int id);
  // The refusal of the container handed to the engine, asked in the write
  // turn of each call that names it: its right, and its stored name read
  // for the record.  Empty when none is handed over or it passes.
  std::optional<std::string> containerRefusal();
  // The refusal of medium MEDIUM of the last action, asked right before its
  // own call: the action's policy, the medium's stored library, the
  // container.
  std::optional<std::string> mediumRefusal(int medium);

  // A failure with catalogue text ID (logged in locale 0, answered in the
  // request's).
  template <class... A>
  bool fail(unsigned long id, const A&... args);
  bool failEngine();
  // Answers TEXT as the request's failure, saying first that the commands
  // kept before stay when there are such; false, so that the walk ends
  // (sent_ keeps what sending returned).
  bool answerFailure(const std::string& text);
  // Answers TEXT, which says itself what was done, as the failure.
  bool answerFailureAsIs(const std::string& text);

  // Keeps the commands the engine took so far with their records: a named
  // commit point.  False when it could not (answered).
  bool keepCommanded();
  // A media command stopped at MEDIUM for WHY after DONE media (BARCODES,
  // joined), each kept with its record: the reply names them and MEDIUM.
  bool stopMedia(const std::string& barcodes, int done, int medium, const std::string& why);

  HistoryEntry historyEntry(int historyId) { return storedHistoryEntry(mgr_, historyId); }
  // The container handed to the engine, for the record of a call that
  // named it: its name as stored in this turn (as read with its right
  // when it cannot be read now).  Null when none is handed over.
  const std::string* recordedContainer();
  int containerOrZero() const { return containerGiven_ ? containerId_ : 0; }
  bool containerNamed() const { return containerOrZero() != 0; }
  // The update of an action request, once per operation, made only after a
  // unit was let through: a refused user leaves no outside call.  It only
  // informs: its result is not looked at.
  void updateWhenDue() {
    if (!updateDue_) return;
    updateDue_ = false;
    engine_.UpdateMediaMovement(2, nullptr);
  }
  // The refusal REFUSAL gives of the unit about to be commanded, asked
  // right before its engine call; when the update is due it is made once
  // the unit was let through.  The update is an outside call, which lets
  // other writers in: the frame asks the unit's rights again before the
  // engine call (platform/db/RequestGrants.h).
  template <class Refusal>
  std::optional<std::string> letThrough(Refusal refusal) {
    if (std::optional<std::string> refused = refusal()) return refused;
    updateWhenDue();
    return std::nullopt;
  }
  // Why the engine call about to be answered failed: the stop of the
  // request when a right it was granted was withdrawn before the call
  // (the call was then not made), else the engine's own failure.
  std::string engineFailure() {
    const std::string& stopped = mm::db::rightsWithdrawn();
    return stopped.empty() ? responder_.failureText(engine_) : stopped;
  }

  EvMediaMgr& mgr_;
  MessageInfo& info_;
  const bool actionRequest_;
  mm::request::Responder responder_;
  const mm::request::Identity who_;
  MMDebug debug_;
  CTMEngine engine_;
  MMContainerDB containers_;
  EvSecurityCheck check_;
  // The records of the units commanded, kept with them.
  mm::movement::EngineCommandRecords records_;

  std::vector<unsigned long long> actions_, histories_, media_;
  int lastAction_ = 0;
  int lastHistory_ = 0;
  bool containerGiven_ = false;
  int containerId_ = 0;
  // The container's stored name, read with its right in the turn of the
  // last call that named it, and again by the record of that call.
  std::string containerName_;
  // The domain the request names (0: none, the local Domion): asked at
  // each operation, never handed on.
  unsigned long domainId_ = 0;
  unsigned int code_ = 0;
  bool updateDue_ = false;
  bool sent_ = false;  // what sending the failure reply returned
};

template <class... A>
std::optional<std::string> MovementCommand::unitRefusal(int policyId, bool found, Named named, int id,
                                                        const PolicyOf& policyOf, const char* debugLine,
                                                        const A&... args) {
  if (const mm::request::Refusal refused = EvMediaMgr::movementPolicyRefusal(check_, who_, kLocalDomain, policyId)) {
    responder_.log().debug(debugLine, args...);
    responder_.log().error("%s", refused.text().c_str());
    return refused.text();
  }
  if (!found) return missingRefusal(named, id);
  const mm::request::Identity who = who_;
  mm::request::rememberPlaces(
      policyOf.what, policyOf.sql, id,
      [who](int64_t policy) {
        EvSecurityCheck check(who.sequence);
        return EvMediaMgr::movementPolicyRefusal(check, who, kLocalDomain, static_cast<long>(policy));
      },
      responder_.text(policyOf.removed, static_cast<long>(id)));
  return std::nullopt;
}

std::optional<std::string> MovementCommand::missingRefusal(Named named, int id) {
  std::string why;
  const int read = named == Named::History ? presence<HMHistory>("historyId = %d", id, why)
                                           : presence<HMAction>("actionId = %d", id, why);
  if (read == mm::db::kOk) return std::nullopt;
  if (read == mm::db::kNoData)
    return responder_.loggedText(named == Named::History ? kMsgNoSuchHistory : kMsgNoSuchAction, static_cast<long>(id));
  responder_.log().error("Media movement %s [%d] could not be read: %s", named == Named::History ? "history" : "action",
                         id, why.c_str());
  return why;
}

std::optional<std::string> MovementCommand::containerRefusal() {
  if (!containerNamed()) return std::nullopt;
  MMContainer_t stored{};
  const int read = containers_.getInfo(containerId_, stored, nullptr);
  if (read != mm::db::kOk && read != mm::db::kNoData) return responder_.failureText(containers_);
  // Whether a container exists is told only to a user who may manage every
  // container; anyone else is refused as the right refuses it.
  if (read == mm::db::kNoData && !EvMediaMgr::containerRefusal(check_, who_, kLocalDomain, 0))
    return responder_.loggedText(mm::security::kMsgNoSuchContainer, static_cast<unsigned long>(containerId_));
  if (const mm::request::Refusal refused = EvMediaMgr::containerRefusal(check_, who_, kLocalDomain, containerId_)) {
    responder_.log().error("%s", refused.text().c_str());
    return refused.text();
  }
  containerName_ = stored.containerName;
  return std::nullopt;
}

std::optional<std::string> MovementCommand::mediumRefusal(int medium) {
  int policy = 0;
  const bool found = mgr_.getHMPolicyForAction(lastAction_, policy);
  if (std::optional<std::string> refused =
          unitRefusal(policy, found, Named::Action, lastAction_, kActionPolicy,
                      "User has no right to run command on media of actionId/policy [%d/%d]", lastAction_, policy))
    return refused;
  // The medium's library as stored now, asked of a scope of its own: a
  // library admitted for an earlier medium is asked again.
  LibraryAccessScope libraries;
  if (const mm::request::Refusal refused =
          libraries.admitMovementOf(check_, who_, kLocalDomain, LibraryAccessScope::Target::Media, medium)) {
    responder_.log().error("%s", refused.text().c_str());
    return refused.text();
  }
  return containerRefusal();
}

template <class... A>
bool MovementCommand::fail(unsigned long id, const A&... args) {
  return answerFailure(responder_.loggedText(id, args...));
}

bool MovementCommand::failEngine() { return answerFailure(engineFailure()); }

bool MovementCommand::answerFailure(const std::string& text) {
  if (records_.kept()) return answerFailureAsIs(responder_.text(kMsgEarlierCommandsStay, text));
  sent_ = responder_.answerOperation(code_, 0, text);
  return false;
}

bool MovementCommand::answerFailureAsIs(const std::string& text) {
  sent_ = responder_.answerFailureSayingWhatStayed(code_, text);
  return false;
}

bool MovementCommand::keepCommanded() {
  if (records_.keep(responder_.log())) return true;
  // The commands stand; the reply says so, and that the rest did not run:
  // why, the request's stop when the turn that was to keep them could not
  // begin.
  const std::string& stopped = mm::db::rightsWithdrawn();
  return answerFailure(stopped.empty() ? responder_.text(kMsgDatabase) : stopped);
}

bool MovementCommand::stopMedia(const std::string& barcodes, int done, int medium, const std::string& why) {
  if (done == 0) return answerFailure(why);
  return answerFailureAsIs(responder_.text(kMsgMediaPartlyCommanded, static_cast<unsigned long>(lastAction_),
                                           barcodes, static_cast<long>(medium), why));
}

const std::string* MovementCommand::recordedContainer() {
  if (!containerNamed()) return nullptr;
  MMContainer_t stored{};
  const int read = containers_.getInfo(containerId_, stored, nullptr);
  if (read == mm::db::kOk)
    containerName_ = stored.containerName;
  else if (read != mm::db::kNoData)
    responder_.log().error("Container [%d] could not be read again for its record: %s", containerId_,
                           responder_.failureText(containers_).c_str());
  return &containerName_;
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
  // The elements whose data is an id alone are read whole, never cut; a
  // history id of -1 names none (the action list gives it so, and the
  // request then commands the action or its media); the medium and
  // container elements carry a text after the id, which their first four
  // bytes are; other values are read from the first four bytes of their
  // element.
  static constexpr unsigned int kIdElements[] = {kDomainId, kAction};
  static constexpr unsigned int kNoneIdElements[] = {kHistory};
  static constexpr unsigned int kLeadingIdElements[] = {kMedium, kContainer};
  if (mm::request::idDoesNotFit(kIdElements, type, e) || mm::request::idOrNoneDoesNotFit(kNoneIdElements, type, e))
    return answerFailure(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
  if (actionRequest_ && mm::request::leadingIdDoesNotFit(kLeadingIdElements, type, e))
    return answerFailure(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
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
  // Every entity commanded here is this central server's: a request naming
  // another domain is refused before anything is asked or commanded (the
  // rights layer's domain rule), and no other domain reaches the engine.
  if (const std::optional<std::string> refused = responder_.foreignDomainRefusal(static_cast<int>(domainId_)))
    return answerFailure(*refused);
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
    std::string why;
    const int read = presence<HMHistory>("actionId = %d", lastAction_, why);
    // A probe that failed tells nothing: the wrong units would be commanded.
    if (read != mm::db::kOk && read != mm::db::kNoData) {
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
    // The policy of the action's history as stored, and the right on it.
    const auto refusal = [&]() -> std::optional<std::string> {
      const bool found = mgr_.getHMHistoryByActionId(action, policy);
      return actionRequest ? unitRefusal(policy, found, Named::Action, action, kActionHistoryPolicy,
                                         "User has no right to run command on history of actionId/policy [%d/%d]",
                                         action, policy)
                           : unitRefusal(policy, found, Named::Action, action, kActionHistoryPolicy,
                                         "User has no right to run command on history of actionId/policy [%lu/%d]",
                                         static_cast<unsigned long>(listed), policy);
    };
    if (const std::optional<std::string> refused = letThrough(refusal)) return answerFailure(*refused);
    // A history the record could not show refuses the request's writes, so
    // that it is not commanded; the record shows the history as stored
    // after the call, which lets other writers in.
    const std::optional<std::vector<HistoryEntry>> before = storedActionHistory(action, responder_.tag());
    if (!before) mm::db::failWrites("the history of a commanded action could not be read");
    if (engine_.RunHistoryCommand(op.bit, static_cast<int>(kLocalDomain), action, 0, nullptr) != 0)
      return failEngine();
    const int audit = op.audit;
    const int user = who_.user;
    const std::string tag = responder_.tag();
    const std::vector<HistoryEntry> known = before.value_or(std::vector<HistoryEntry>{});
    records_.write("the history of action [" + std::to_string(action) + "] commanded",
                   [=](mm::request::AuditRecord& record) {
                     const std::optional<std::vector<HistoryEntry>> after = storedActionHistory(action, tag.c_str());
                     record.operation(audit, user);
                     if (actionRequest)
                       record.param(kParamAction, action);
                     else
                       record.param(kParamAction, static_cast<unsigned long>(listed));
                     addHistoryBarcodes(record, after ? *after : known, actionRequest);
                     if (!actionRequest) record.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), policy);
                   });
    if (!keepCommanded()) return false;
  }
  return true;
}

// The listed history rows.  Every row's policy is checked, and every row
// found to exist, before any row is commanded: the rows may belong to
// several policies.  Each row commanded is kept with its own record right
// after its call.
bool MovementCommand::commandHistoryRows(const CommandRow& op) {
  std::vector<HistoryEntry> historyBefore;
  for (unsigned long long listed : histories_) {
    const int history = static_cast<int>(listed);
    const HistoryEntry& entry = historyBefore.emplace_back(historyEntry(history));
    if (const std::optional<std::string> refused =
            unitRefusal(entry.policyId, entry.found, Named::History, history, kHistoryRowPolicy,
                        "User has no right to run command on history of HM policy [%d]", entry.policyId))
      return answerFailure(*refused);
  }
  for (size_t i = 0; i < histories_.size(); ++i) {
    const int history = static_cast<int>(histories_[i]);
    // Each call lets other writers in: the frame asks every row's policy
    // again before the next row's call.  Refused there, the rows commanded
    // before it stay with their records.
    if (engine_.RunHistoryCommand(op.bit, static_cast<int>(kLocalDomain), 0, history, nullptr) != 0)
      return failEngine();
    // The row as stored after the call (which let other writers in), or,
    // removed meanwhile, as it was let through.
    const int audit = op.audit;
    const int user = who_.user;
    const HistoryEntry letThrough = historyBefore[i];
    EvMediaMgr* mgr = &mgr_;
    records_.write("history row [" + std::to_string(history) + "] commanded", [=](mm::request::AuditRecord& record) {
      HistoryEntry entry = storedHistoryEntry(*mgr, history);
      if (!entry.found) entry = letThrough;
      record.operation(audit, user);
      record.param(kParamAction, entry.actionId);
      record.param(kParamBarcode, entry.barcode);
      record.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), entry.policyId);
    });
    if (!keepCommanded()) return false;
  }
  return true;
}

// The listed media of the last action, each let through in the write turn
// of its own call and kept with its own record right after it.
bool MovementCommand::commandMedia(const CommandRow& op) {
  // All are asked first, so that a request naming a medium the user may not
  // command commands none; the calls before a medium's let other writers
  // in, and the frame asks every one of those rights again before its own
  // call (where the medium lies among them).
  for (unsigned long long listed : media_)
    if (const std::optional<std::string> refused = mediumRefusal(static_cast<int>(listed)))
      return answerFailure(*refused);
  updateWhenDue();
  std::string barcodes;
  int done = 0;
  for (unsigned long long listed : media_) {
    const int medium = static_cast<int>(listed);
    if (engine_.RunActionCommand(op.bit, lastAction_, medium, containerOrZero(), nullptr) != 0)
      return stopMedia(barcodes, done, medium, engineFailure());
    const std::string commanded =
        records_.writeMedium(op.audit, lastAction_, recordedContainer(), medium);
    if (!keepCommanded()) return false;
    if (done > 0) barcodes += ", ";
    barcodes += commanded;
    ++done;
  }
  return true;
}

// The listed actions themselves.
bool MovementCommand::commandActions(const CommandRow& op) {
  for (unsigned long long listed : actions_) {
    const int action = static_cast<int>(listed);
    int policy = 0;
    // The action's policy as stored, the right on it, and the container.
    const auto refusal = [&]() -> std::optional<std::string> {
      const bool found = mgr_.getHMPolicyForAction(action, policy);
      if (std::optional<std::string> refused =
              unitRefusal(policy, found, Named::Action, action, kActionPolicy,
                          "User has no right to run command on actionId [%d] from policy [%d]", action, policy))
        return refused;
      return containerRefusal();
    };
    if (const std::optional<std::string> refused = letThrough(refusal)) return answerFailure(*refused);
    if (engine_.RunActionCommand(op.bit, action, 0, containerOrZero(), nullptr) != 0) return failEngine();
    const int audit = op.audit;
    const int user = who_.user;
    const std::string* container = recordedContainer();
    const std::optional<std::string> handed = container != nullptr ? std::optional<std::string>(*container)
                                                                   : std::nullopt;
    records_.write("action [" + std::to_string(action) + "] commanded", [=](mm::request::AuditRecord& record) {
      record.operation(audit, user);
      record.param(kParamAction, static_cast<unsigned long>(listed));
      if (handed) record.param(kParamContainer, *handed);
      record.entity(static_cast<KvEntities::EntityType>(kEntityPolicy), policy);
    });
    if (!keepCommanded()) return false;
  }
  return true;
}

// Operation 128: the details of each listed action, then of each listed
// history row, in one 1119 reply.
void MovementCommand::detailsReply() {
  mgr_.begin(kActionDetailsReply, info_.header.sequenceNumber, &info_.connection, true);
  for (unsigned long long action : actions_) mgr_.lookupActionDetails(kLocalDomain, action, 0, who_.locale);
  for (unsigned long long history : histories_) mgr_.lookupActionDetails(kLocalDomain, 0, history, who_.locale);
  mgr_.end(0);
}

}  // namespace

bool EvMediaMgr::onMsgTmActionControl(MessageInfo* info) { return MovementCommand(*this, *info, true).run(); }

bool EvMediaMgr::onMsgTmHistoryControl(MessageInfo* info) { return MovementCommand(*this, *info, false).run(); }
