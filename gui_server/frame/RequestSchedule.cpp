// The one schedule of a request (RequestSchedule.h): its objects, its
// transaction and the single way each schedule ends.
#include "gui_server/frame/RequestSchedule.h"

#include <new>

#include "gui_server/frame/RequestTexts.h"
#include "platform/db/RequestTran.h"
#include "platform/log/EvDebug.h"

namespace mm::request {

namespace {

constexpr long kScheduleTaskKind = 4;  // what setTask names: an admin task
// The reason of the commit point that keeps a stored schedule (its name,
// with this file and function, in RequestCommitPoints.h).
constexpr const char* kScheduleStoredStays = "a stored schedule stays";

}  // namespace

RequestSchedule::RequestSchedule() : tran_(false) {}

// Covers a handler that returns without calling end(): an open schedule is rolled back and its
// objects dropped before the members are destroyed.
RequestSchedule::~RequestSchedule() {
  if (isOpen()) end("RequestSchedule");
}

RequestSchedule::Opening RequestSchedule::open() {
  // No path sets the state back to NotScheduled, so a schedule that was committed, handed over or
  // rolled back also answers Again.
  if (state_ != State::NotScheduled) return Opening::Again;
  // Both objects get the address of tran_, so neither may outlive this request schedule; a failed
  // allocation gives null here instead of throwing.
  ownManager_.reset(new (std::nothrow) EvScheduleMgr(0, &tran_));
  task_.reset(new (std::nothrow) EvSchedAdminTask(0, false, &tran_));
  if (!ownManager_ || !task_) {
    ownManager_.reset();
    task_.reset();
    return Opening::NoMemory;
  }
  // A failed start drops both objects and leaves the state NotScheduled, so open() may be called
  // again.
  if (const int code = tran_.startTran(); code != 0) {
    error_ = tran_.getErrorStr(code);
    ownManager_.reset();
    task_.reset();
    return Opening::NotStarted;
  }
  state_ = State::Open;
  return Opening::Opened;
}

bool RequestSchedule::takeItem(MessageInfo* info, ScheduleViewSetItem* item, EvAlertEx& alert) {
  // A null result is stored too, and manager() then falls back to the manager open() made.
  manager_ = scheduleViewSetItem(info, 0, item, ownManager_.get(), alert);
  return manager_ != nullptr;
}

bool RequestSchedule::createEvent() {
  // The record is a member, so the pointer handed over below stays valid after this call; each
  // call starts from a fresh one.
  createdRecord_ = ScheduleViewSetItem();
  int failure = 0;
  manager_ = createScheduledEvent(ownManager_.get(), 0, 1, 1, 1, 1, false, &createdRecord_, failure);
  return manager_ != nullptr;
}

EvScheduleMgr& RequestSchedule::manager() { return manager_ != nullptr ? *manager_ : *ownManager_; }

EvAdminTask& RequestSchedule::task() { return *task_; }

// The order matters: the schedule needs the task's id before it is stored, and the commit comes
// last. Success releases the manager, so the reference taken here must not be used after
// commitHeld().
RequestSchedule::Submitted RequestSchedule::submit(const Identity& who, long taskType) {
  EvScheduleMgr& schedule = manager();
  const long long taskId = task_->addTask(who.sequence, static_cast<long>(schedule.getId()), who.user, taskType, 0, 0);
  if (taskId < 1) return Submitted::TaskNotAdded;
  schedule.setTask(kScheduleTaskKind, taskId);
  if (!commitScheduledEvent(&schedule)) return Submitted::ScheduleNotStored;
  if (!commitHeld()) return Submitted::NotCommitted;
  return Submitted::Done;
}

bool RequestSchedule::commitHeld() {
  if (const int code = tran_.commitTran(false); code != 0) {
    error_ = tran_.getErrorStr(code);
    return false;
  }
  // A named commit point: the stored schedule stays whatever the request
  // does later, with what the request wrote before it.
  if (mm::db::commitPoint(error_, kScheduleStoredStays) != 0) return false;
  // Reached only when both the commit and the commit point succeeded; either failure returns
  // earlier with the objects still held.
  release(State::Committed);
  return true;
}

int RequestSchedule::handOver() {
  // Returns 0 here as well, so 0 alone does not tell that this call handed the schedule over.
  if (released() || state_ == State::NotScheduled) return 0;
  int code = 0;
  if (tran_.getState() & 0x4) {
    code = tran_.rollbackTran();
    if (code != 0) error_ = tran_.getErrorStr(code);
  }
  // Runs after a failed rollback too, so the returned code is the caller's only sign of it besides
  // error().
  release(State::HandedOver);
  return code;
}

// May be called in any state and more than once: the transaction's own state decides the rollback,
// and a schedule already Committed or HandedOver keeps that state.
void RequestSchedule::end(const char* tag) {
  if (tran_.getState() & 0x4) {
    if (const int code = tran_.rollbackTran(); code != 0) {
      error_ = tran_.getErrorStr(code);
      EvDebug(tag).error("Problems rolling back transaction. Some data may need to be cleaned up. Error[%s]",
                         error_.c_str());
    }
  }
  if (state_ == State::Open) release(State::RolledBack);
}

std::string RequestSchedule::refusal(const Identity& who, unsigned long code, const char* name) const {
  return locText(kMsgScheduleReleased, who.locale, code, name);
}

void RequestSchedule::release(State next) {
  // This pointer is only cleared, never deleted, and goes first because it may point at the
  // manager freed next.
  manager_ = nullptr;
  ownManager_.reset();
  task_.reset();
  state_ = next;
}

}  // namespace mm::request
