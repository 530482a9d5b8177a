// The one schedule of a request: what a request that schedules its work
// (a schedule item, or an export that a library without a barcode reader
// must schedule) holds from the moment it opens the schedule to the commit
// of the operation that stores it, and what it knows afterwards.
//
//   mm::request::RequestSchedule schedule;       // a member of the request
//   schedule.open();                              // at the schedule item
//   schedule.manager().setTimeZoneData(zone);
//   schedule.takeItem(info, &item, alert);        // the schedule service
//   ...                                           // row writes share its transaction
//   schedule.task().addParameter(4114, mediaId);  // the scheduled operation
//   schedule.manager().setTaskDescription(text);
//   schedule.submit(who, 5775);                   // task, schedule, commit
//   ...
//   if (schedule.released()) refuse(schedule.refusal(who, code, name));
//   schedule.end();                               // the request's last step
//
// It owns the schedule manager (EvScheduleMgr), the admin task stored
// beside it (EvSchedAdminTask) and the transaction both are written in, a
// level inside the request transaction the frame holds: open() starts it,
// and every row write the request makes while it is open shares it
// (platform calls and data-access objects join the thread's open
// transaction).  No outside call is made while it is open: platform/effects
// refuses them, and the requests refuse the operations that would make one
// before their first change (isOpen()).
//
// The schedule ends once, by one of:
//   submit      the operation's task stored beside the schedule, the two
//               written together, the transaction committed;
//   commitHeld  the transaction committed with what an operation stored
//               under a schedule of its own (a media movement task);
//               both are named commit points of the request: the stored
//               schedule stays, with what the request wrote before it,
//               whatever the request does later;
//   handOver    the transaction rolled back because a job stores the
//               schedule itself (an inventory or erase job class);
//   end         the transaction rolled back at the end of a request that
//               stored no schedule.
// Each releases the manager and the task.  Once released, nothing of the
// schedule is usable again: an operation that would need it (a second
// scheduled export) is refused with refusal(), and operations that come
// later run each as in a request that was never scheduled (outside calls
// allowed, their writes in the request transaction).
// A schedule that is never opened stays NotScheduled and writes nothing.
//
// Ownership: a member of the request, on the handler's stack; the manager
// and the task are its own, as is the manager the schedule service hands
// back (which outlives it only in tests, setScheduleServiceForTest).
// Thread-safety: belongs to the thread serving the request.
#pragma once

#include <memory>
#include <string>

#include "gui_server/frame/RequestIdentity.h"
#include "platform/db/DBtran.h"
#include "platform/jobs/EvSchedAdminTask.h"
#include "platform/jobs/EvScheduleMgr.h"
#include "platform/jobs/ScheduleRecords.h"

class EvAlertEx;
struct MessageInfo;

namespace mm::request {

// Message 0x2300070f: operation CODE (NAME) refused because the request's
// schedule was stored (or handed over) by an earlier operation.
inline constexpr unsigned long kMsgScheduleReleased = 0x2300070f;
// Message 0x23000711: a second schedule item (open() answered Again).
inline constexpr unsigned long kMsgScheduleAgain = 0x23000711;
// Message 0x2300074b: a schedule item that does not schedule the request
// (its second word is not 1) ended the walk before elements that follow
// it: their operations were not run, so the request is answered as a
// failure that says so.
inline constexpr unsigned long kMsgItemDoesNotSchedule = 0x2300074b;

class RequestSchedule {
 public:
  enum class State {
    NotScheduled,  // never opened
    Open,          // the transaction started; manager and task held
    Committed,     // submit or commitHeld: the schedule stored
    HandedOver,    // handOver: a job stores the schedule itself
    RolledBack,    // end: nothing stored
  };
  enum class Opening { Opened, NoMemory, NotStarted, Again };
  enum class Submitted { Done, TaskNotAdded, ScheduleNotStored, NotCommitted };

  RequestSchedule();
  // Rolls the transaction back when it is still open.
  ~RequestSchedule();
  RequestSchedule(const RequestSchedule&) = delete;
  RequestSchedule& operator=(const RequestSchedule&) = delete;

  // Creates the manager and the admin task on the schedule's transaction
  // and starts it.  Again: the schedule was opened before (a request
  // schedules once); NoMemory: the objects could not be made; NotStarted:
  // the transaction did not start (error()).  Only Opened leaves it Open.
  Opening open();
  // Hands ITEM to the schedule service (scheduleViewSetItem) with ALERT;
  // the manager it gives back is the one manager() answers from then on.
  // False when it gives none.
  // REQUIRES: isOpen().
  bool takeItem(MessageInfo* info, ScheduleViewSetItem* item, EvAlertEx& alert);
  // Has the schedule service create a schedule of its own making
  // (createScheduledEvent) for a request without a schedule item.  False
  // when it creates none.
  // REQUIRES: isOpen().
  bool createEvent();

  State state() const { return state_; }
  bool isOpen() const { return state_ == State::Open; }
  bool committed() const { return state_ == State::Committed; }
  // Committed, handed over or rolled back: the objects are gone.
  bool released() const { return state_ != State::NotScheduled && state_ != State::Open; }

  // The schedule manager: the one the service handed back, else the one
  // open() made.
  // REQUIRES: isOpen().
  EvScheduleMgr& manager();
  // The admin task stored beside the schedule.
  // REQUIRES: isOpen().
  EvAdminTask& task();

  // Stores the admin task (addTask of TASKTYPE with WHO's sequence number
  // and user and the schedule's id), attaches it to the schedule
  // (setTask(4, task id), commitScheduledEvent) and commits the
  // transaction.  Done: Committed and released.  Otherwise the step that
  // failed; the schedule stays Open (end() rolls it back), error() holds the
  // database's text of NotCommitted.
  // REQUIRES: isOpen() and a manager from takeItem or createEvent.
  Submitted submit(const Identity& who, long taskType);
  // Commits the transaction, which holds what an operation stored with a
  // schedule of its own: Committed and released, true.  False with error()
  // when the commit failed (the schedule stays Open).
  // REQUIRES: isOpen().
  bool commitHeld();
  // Rolls the transaction back (when open) and releases the objects: a job
  // stores the schedule itself.  0, or the rollback's code (error()); the
  // schedule is HandedOver either way.  Nothing happens once released.
  int handOver();
  // The request's last step: rolls back a transaction still open (a failed
  // rollback is logged under TAG) and releases the objects.
  void end(const char* tag);

  // The text of message kMsgScheduleReleased in WHO's locale, naming
  // operation CODE by NAME: the refusal of an operation that would use the
  // released schedule.
  std::string refusal(const Identity& who, unsigned long code, const char* name) const;
  // The database's text of the last failed start, commit or rollback.
  const std::string& error() const { return error_; }

 private:
  void release(State next);

  DBtran tran_;
  // Declared after the transaction they are written in, so they go first.
  std::unique_ptr<EvScheduleMgr> ownManager_;
  std::unique_ptr<EvSchedAdminTask> task_;
  EvScheduleMgr* manager_ = nullptr;  // the service's manager, else null
  ScheduleViewSetItem createdRecord_;  // the record createEvent hands over
  State state_ = State::NotScheduled;
  std::string error_;
};

}  // namespace mm::request
