// The library control request: one element request that gathers parameter
// elements, runs an operation at each operation element with the values
// gathered so far, and ends with exactly one answer: the first failure, or
// one success reply carrying the last operation code, or for a scheduled
// request that stored nothing the plain reply.
//
// Rights: every change needs the administer right on the library changed
// (or, with the media agent rule on, the manage right through a media agent
// that controls it).  The library and library id elements run the library
// guard (its alert on a refusal, raised when the request ends, served or
// not, unless an export through media movement (122) then admitted that
// library by its own rights; a domain element names the domain it asks
// about, and a domain other than this central server's refuses); the last
// result decides whether operations may run, and every library whose guard
// passed joins the request's scope, the only libraries an action or
// operation may change.  The scope is asked at each change, right before its
// platform call or row write (LibraryAccessScope::check): an entity that
// does not exist (id 0 included) is refused there too, so it never reaches
// a platform call.
//
// Transactions: the request's changes are the frame's request transaction,
// committed before each outside call and when the request is answered as a
// success; a failure undoes everything since the last commit, the changes
// of earlier operations and element actions included.  Right before an
// outside call, the alert of what the request changed so far is sent (held
// with those changes), so it stays with them when the call's failure ends
// the request, each library's lines with that library as its subject; the
// closing alert tells of the rest.  A request that calls nothing outside
// sends one alert, at its end.  A refusal's alert is the guard's own: the
// request alert keeps the condition of the changes it reports.  A scheduled request
// (its schedule item element) opens the request's one schedule
// (RequestSchedule.h), a level of its own above the request transaction:
// every change made after it shares that level until an operation stores
// the schedule (a scheduled export, a media movement task), a named commit
// point that keeps what the request did so far, or a job takes it over;
// the end of the walk rolls it back when no operation stored it.  Once
// stored or taken over, a second scheduled export is refused and the later
// operations run as in an unscheduled request; a failure after the
// schedule was stored is answered as the request's failure and undoes what
// came after the schedule.  A schedule item that schedules nothing ends the
// walk; elements after it fail the request, answered as never run.
//
// This file holds the set-up, the walk, the table of operation codes and the
// end of the walk; the element table, element actions and operations are in
// the files of the same prefix (EvMediaMgr_LibraryControl.h).
#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl_properties.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "gui_server/frame/EvMediaMgr_hostcalls_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestOperations.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mm/KVMMbase.h"
#include "platform/mmdb/MMS2BaseError.h"

// The handler's result is the sent reply's result, 0 when the request
// failed or answered nothing (122 without media): a success flag.
MM_HOST_CALL_AREA(LibraryControl) {
  MM_HOST_CALL_FLAG(table, onMsgLibraryControl, Writes);
}

int EvMediaMgr::onMsgLibraryControl(MessageInfo* info, long long jobContext) {
  mm::librarycontrol::Request request(*this, info, jobContext);
  return request.run();
}

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgScheduleNotStored = 0x23000314;
constexpr unsigned long kMsgUnknownOperation = 0x23000318;  // the code
constexpr unsigned long kMsgNotScheduled = 0x23000319;
constexpr unsigned long kMsgChangeAudited = 0x230003b5;
constexpr long kAlertId = 2001;
constexpr long kAlertCondition = 7;
constexpr unsigned long kFailed = 0;
constexpr unsigned long kSucceeded = 1;
constexpr unsigned int kPropertyCode = 15;
constexpr unsigned int kOwnRightsCode = 122;  // checks its own right
// The elements whose data is an id alone (domain, media agent, library,
// spare group, medium, drive): read whole, never cut.
constexpr unsigned int kIdElements[] = {kDomain, 4107, kLibraryIdElement, kSpareGroup, kMediaId, 4115};
// The records laid out as a first 32-bit id followed by more data ({id;
// name}, the barcode pattern reference {pattern id; ...}): the first word is
// the id, refused when negative; the rest is not looked at, whatever it
// holds.  The drive pool rename (8118) passes the first word of its record
// with the new name as the layout says, and every F4 element is a 32-bit
// value alone.
constexpr unsigned int kLeadingIdElements[] = {kLibraryElement, kDrivePool, kMountPath, kLibraryController,
                                               kDeviceName, kPatternReference};

// What an operation code does: nothing, or its body.
enum class Run { Nothing, Body };

struct Operation {
  unsigned int code;
  Run run;
  const char* name;
  Step (Request::*body)();
};

using R = Request;

// Every code the request knows, ascending; any other code is unknown.
constexpr Operation kOperations[] = {
    {1, Run::Body, "add a mount path", &R::addMountPath},
    {2, Run::Body, "delete a mount path or uninstall the library", &R::removeMountPathOrLibrary},
    {4, Run::Body, "import media", &R::importMedia},
    {5, Run::Body, "export media", &R::exportMedia},
    {8, Run::Nothing, "", nullptr},
    {9, Run::Nothing, "", nullptr},
    {10, Run::Nothing, "", nullptr},
    {11, Run::Nothing, "", nullptr},
    {12, Run::Body, "reset the library", &R::resetLibrary},
    {14, Run::Nothing, "", nullptr},
    {kPropertyCode, Run::Body, "change library properties", &R::changeProperties},
    {16, Run::Body, "create a scratch pool", &R::createScratchPool},
    {35, Run::Body, "identify media into a spare group", &R::identifyMedia},
    {40, Run::Body, "import media", &R::importWithTexts},
    {45, Run::Body, "migrate a magnetic library", &R::migrateLibrary},
    {71, Run::Body, "full scan", &R::inventory},
    {72, Run::Body, "inventory", &R::inventory},
    {73, Run::Body, "enable or disable a library controller", &R::enableController},
    {75, Run::Body, "switch library control", &R::switchControl},
    {77, Run::Body, "reset a library controller", &R::resetController},
    {86, Run::Body, "mark the library fixed", &R::markFixed},
    {87, Run::Body, "mark media logically exported", &R::markExported},
    {100, Run::Body, "erase media", &R::erase},
    {101, Run::Body, "erase media", &R::erase},
    {kOwnRightsCode, Run::Body, "export media through a media movement policy", &R::exportThroughMovement},
};

static_assert(mm::request::operationsInCodeOrder(kOperations), "operations must be in ascending code order");

const Operation* findOperation(unsigned int code) { return mm::request::findOperation(kOperations, code); }

// True when the alerts A and B tell of the same library, Domion and media
// agent.
bool sameSubject(const EvAlertEx& a, const EvAlertEx& b) {
  return a.getLibraryId() == b.getLibraryId() &&
         a.text(EvAlertEx::kLibraryNameText) == b.text(EvAlertEx::kLibraryNameText) &&
         a.getDomionId() == b.getDomionId() && a.getMediaAgentId() == b.getMediaAgentId();
}

// ALERT telling of SUBJECT's library, Domion and media agent.
EvAlertEx withSubject(EvAlertEx alert, const EvAlertEx& subject) {
  alert.setLibraryId(subject.getLibraryId(), subject.text(EvAlertEx::kLibraryNameText).c_str());
  alert.setDomionId(subject.getDomionId(), subject.text(EvAlertEx::kDomionNameText).c_str());
  alert.setMediaAgentId(subject.getMediaAgentId(), subject.text(EvAlertEx::kMediaAgentNameText).c_str());
  return alert;
}

}  // namespace

Request::Request(EvMediaMgr& mgr, MessageInfo* info, long long jobContext)
    : mgr_(mgr), info_(info), jobContext_(jobContext), responder_(mgr, kTag) {
  alert_.setAlert(kAlertId);
  alert_.setCondition(kAlertCondition);
  alert_.setWhomId(who().user, nullptr);
}

Request::~Request() = default;

int Request::run() {
  mm::request::ElementWalk walk(*info_);
  Step step = Step::Next;
  while (walk.next()) {
    const ElementRule* rule = findElementRule(walk.type());
    if (rule == nullptr) {
      responder_.logUnprocessed(walk.type());
      continue;
    }
    const mm::request::ElementView e = walk.element();
    if (mm::request::idDoesNotFit(kIdElements, walk.type(), e)) {
      step = failWalk(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.idNamed()));
      break;
    }
    if (mm::request::leadingIdDoesNotFit(kLeadingIdElements, walk.type(), e)) {
      step = failWalk(responder_.loggedText(mm::request::kMsgIdDoesNotFit, e.leadingIdNamed()));
      break;
    }
    // A 32-bit value is stored whole or refused, never as its low half.
    if (rule->store == Store::F4 && !e.value()) {
      step = failWalk(responder_.loggedText(mm::request::kMsgValueOfElementDoesNotFit, e.valueNamed(),
                                            static_cast<unsigned long>(walk.type())));
      break;
    }
    store(*rule, e);
    if (rule->act == nullptr) continue;
    step = (this->*rule->act)(*rule);
    if (step != Step::Next) break;
  }
  if (step == Step::Answered) {
    raiseGuardAlerts(!mm::db::requestWorkLost());
    return result_;
  }
  // A walk cut short by an element that does not fit must not answer
  // success for operations it never reached.
  if (step == Step::Next && walk.cutShort()) {
    responder_.log().error("Element [%u] of length [%u] does not fit the request", walk.type(), walk.length());
    failWalk(text(mm::request::kMsgWalkCutShort));
  }
  // A schedule item that schedules nothing ends the walk: a request that
  // holds elements after it must not answer success for what they ask.
  if (step == Step::EndWalk && !state_.walkFailed && (walk.next() || walk.cutShort())) {
    responder_.log().error("%s", logText(mm::request::kMsgItemDoesNotSchedule).c_str());
    failWalk(text(mm::request::kMsgItemDoesNotSchedule));
  }
  raiseGuardAlerts(!mm::db::requestWorkLost());
  return closeWalk();
}

Step Request::operationElement(const ElementRule& rule) {
  const unsigned int code = static_cast<unsigned int>(state_.word(rule.slot));
  state_.operationCode = code;
  if (!state_.scope.granted() && code != kOwnRightsCode) return refuse(code, state_.scope.refusal());
  if (!state_.given(kLibraryElement)) {
    state_.setWord(kLibraryElement, 0, state_.libraryId());
    noteLibraryName();
  }
  const Operation* operation = findOperation(code);
  if (operation == nullptr) return unknownOperation(code);
  switch (operation->run) {
    case Run::Nothing: return Step::Next;
    case Run::Body: break;
  }
  noteAlertSubject();
  return (this->*operation->body)();
}

Step Request::unknownOperation(unsigned int code) {
  responder_.log().error("%s", logText(kMsgUnknownOperation, static_cast<unsigned long>(code)).c_str());
  return answer(code, kFailed, text(kMsgUnknownOperation, static_cast<unsigned long>(code)));
}

int Request::closeWalk() {
  if (state_.scheduled && !state_.scheduleCommitted) {
    // Nothing stored the schedule: what its transaction still holds is
    // rolled back (a job that took it over rolled it back already).
    responder_.answerPlain(false, text(state_.scheduleTakenOver ? kMsgScheduleNotStored : kMsgNotScheduled));
    schedule_.end(kTag);
    return 0;
  }
  // A failure after the schedule was stored fails the request all the same.
  if (state_.walkFailed) {
    answer(state_.operationCode, kFailed, state_.failureText);
    return 0;
  }
  // One alert tells of what the request did since the last outside call;
  // its subject is the library of the last lines it holds (an element that
  // names another library after them names no change).
  EvAlertEx closing = alert_;
  for (auto subject = heldSubjects_.rbegin(); subject != heldSubjects_.rend(); ++subject) {
    if (subject->first >= state_.alertComment.size()) continue;
    closing = withSubject(alert_, subject->second);
    break;
  }
  sendClosingAlert(closing, state_.alertComment, state_.changeAudited, who().locale);
  answer(state_.operationCode, kSucceeded, "");
  return result_;
}

void sendClosingAlert(EvAlertEx& alert, std::string comment, bool changeAudited, unsigned long localeId) {
  if (comment.empty()) return;
  if (changeAudited) {
    char audited[kTextSize];
    EvGetLocText(kMsgChangeAudited, audited, sizeof audited, localeId);
    comment.append("\n").append(audited).append("\n");
  }
  alert.setComment(std::move(comment));
  alert.sendAlert(0, 0, 0);
}

Step Request::answer(unsigned long code, unsigned long status, const std::string& text, int extraValue) {
  result_ = responder_.answerOperation(code, status, text, extraValue) ? 1 : 0;
  return Step::Answered;
}

Step Request::refuse(unsigned long code, const mm::request::Refusal& refused) {
  raiseGuardAlerts(!refused.failed());
  responder_.log().error("%s", refused.answerText(kMsgAccessRefused, 0).c_str());
  return answer(code, kFailed, refused.answerText(kMsgAccessRefused, who().locale));
}

Step Request::refuseWithAlert(unsigned long code, const mm::request::Refusal& refused, const EvAlertEx& alert) {
  raiseGuardAlerts(!refused.failed());
  EvMediaMgr::raiseRefusalAlert(alert, who(), refused);
  return refuse(code, refused);
}

void Request::raiseGuardAlerts(bool decided) {
  if (decided)
    for (const GuardRefusal& held : guardRefusals_) EvMediaMgr::raiseRefusalAlert(held.alert, who(), held.refusal);
  guardRefusals_.clear();
}

void Request::admittedByOwnRights(int libraryId) {
  std::erase_if(guardRefusals_, [libraryId](const GuardRefusal& held) { return held.libraryId == libraryId; });
}

Step Request::accessChecked() {
  return state_.scope.granted() ? Step::Next : refuse(kPropertyCode, state_.scope.refusal());
}

Step Request::admit(LibraryAccessScope::Target kind, long id, unsigned long code) {
  const mm::request::Refusal refused = state_.scope.check(kind, id, who());
  return refused ? refuse(code, refused) : Step::Next;
}

Step Request::admitProperty(LibraryAccessScope::Target kind, long id) { return admit(kind, id, kPropertyCode); }

Step Request::admitOwnGroup(long groupId) {
  const mm::request::Refusal refused = state_.scope.checkWithin(
      LibraryAccessScope::Target::SpareGroup, groupId, static_cast<unsigned int>(state_.libraryId()), who());
  return refused ? refuse(state_.operationCode, refused) : Step::Next;
}

Step Request::failPlatform(const KVMMbase& object, bool logged) {
  return answer(state_.operationCode, kFailed, responder_.failureText(object, logged));
}

Step Request::failData(const MMS2BaseError& object) {
  return answer(state_.operationCode, kFailed, responder_.failureText(object));
}

Step Request::outsideCallsAllowed(const char* operation) {
  if (!schedule_.isOpen()) return Step::Next;
  responder_.log().error("Operation [%u] (%s) is not run in a scheduled request: %s", state_.operationCode, operation,
                          mm::effects::kRefusedInTransaction);
  return failWalk(mm::effects::kRefusedInTransaction);
}

Step Request::callsOutside(const char* operation) {
  const Step step = outsideCallsAllowed(operation);
  if (step == Step::Next) sendHeldAlert();
  return step;
}


void Request::noteAlertSubject() {
  if (state_.alertComment.empty()) heldSubjects_.clear();
  if (heldSubjects_.empty() || !sameSubject(heldSubjects_.back().second, alert_))
    heldSubjects_.emplace_back(state_.alertComment.size(), alert_);
}

void Request::alertTellsOf(int libraryId) {
  EvAlertEx subject = alert_;
  subject.setLibraryId(libraryId, alert_.text(EvAlertEx::kLibraryNameText).c_str());
  if (!heldSubjects_.empty() && heldSubjects_.back().first == state_.alertComment.size()) {
    heldSubjects_.back().second = subject;
    return;
  }
  heldSubjects_.emplace_back(state_.alertComment.size(), subject);
}

void Request::sendHeldAlert() {
  // The commit before the call keeps what the request changed so far,
  // audited: the alert of those changes is held with them and written by
  // that commit, so a failure of the call, which ends the request, still
  // leaves it (the closing alert tells only of what came after).
  const std::string comment = std::move(state_.alertComment);
  state_.alertComment.clear();
  for (size_t i = 0; i < heldSubjects_.size(); ++i) {
    const size_t begin = std::min(heldSubjects_[i].first, comment.size());
    const size_t end = i + 1 < heldSubjects_.size() ? heldSubjects_[i + 1].first : comment.size();
    if (begin >= end) continue;
    EvAlertEx alert = withSubject(alert_, heldSubjects_[i].second);
    sendClosingAlert(alert, comment.substr(begin, end - begin), state_.changeAudited, who().locale);
  }
  if (heldSubjects_.empty()) sendClosingAlert(alert_, comment, state_.changeAudited, who().locale);
  state_.changeAudited = false;
  // What comes after tells of the operation under way, with the condition
  // of its own changes.
  heldSubjects_.assign(1, {0, alert_});
  alert_.setCondition(kAlertCondition);
  alert_.SetConditionCleared(false);
}

Step Request::refuseReleasedSchedule(const char* name) {
  const unsigned long code = state_.operationCode;
  responder_.log().error("%s", logText(mm::request::kMsgScheduleReleased, code, name).c_str());
  return answer(code, kFailed, schedule_.refusal(who(), code, name));
}

bool Request::libraryTypeIn(std::initializer_list<int> types) const {
  const int type = state_.word(kLibraryType);
  for (int t : types)
    if (t == type) return true;
  return false;
}

Step Request::answerNewId(int id) {
  // The operation reply would turn a status of 15 into result 1: the new
  // id goes out as the result itself.
  result_ = responder_.answerNewId(state_.operationCode, id) ? 1 : 0;
  return Step::Answered;
}

void Request::nameNotRead(int code, const std::string& what) {
  if (code == mm::db::kNoData) return;
  mm::db::failWrites("a name could not be read: " + what);
}

Step Request::failWalk(const std::string& text) {
  state_.failureText = text;
  state_.walkFailed = true;
  return Step::EndWalk;
}

}  // namespace mm::librarycontrol
