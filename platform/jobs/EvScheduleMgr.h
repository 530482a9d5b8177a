// EvScheduleMgr: the schedule manager of one schedule that a request sets
// up, and the schedule service's entries that hand a console's schedule to
// it (scheduleViewSetItem, createScheduledEvent) and store it with its task
// (commitScheduledEvent).
//
// A manager holds the schedule (the console's item, its time zone and its
// description) and the request transaction it is stored in.  Its row of
// Schedules (written as platform/jobs/ScheduleRows.h says) is inserted by
// the first getId, which the task added beside it needs; SMupdate writes
// what the manager holds into that row, and commitScheduledEvent attaches
// the task.  Every write runs on the thread's open transaction (the caller's
// started DBtran), which the manager never commits or rolls back: a request
// that rolls back leaves neither the schedule nor its task.  A request that
// never asks for the id writes nothing.
//
// Ownership: the transaction is the caller's and must outlive the manager.
// Thread-safety: a manager belongs to the thread of its request.  Not
// copyable.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/jobs/Schedule.h"
#include "platform/jobs/ScheduleRows.h"

class DBtran;
class EvAlertEx;
struct MessageInfo;

class EvScheduleMgr {
 public:
  // The first argument is accepted as callers pass it (0) and selects
  // nothing.  TRANSACTION: the transaction the schedule will be stored in.
  EvScheduleMgr(int, DBtran* transaction);
  EvScheduleMgr(const EvScheduleMgr&) = delete;
  EvScheduleMgr& operator=(const EvScheduleMgr&) = delete;

  // The time zone of the schedule's times (a null zone is the zero zone).
  void setTimeZoneData(const TimeZoneItem& zone) { m_content.zone = zone; }
  void setTimeZoneData(const TimeZoneItem* zone) { m_content.zone = zone ? *zone : TimeZoneItem{}; }
  const TimeZoneItem& timeZone() const { return m_content.zone; }

  // The schedule as the console set it.
  void setItem(const ScheduleViewSetItem& item) { m_content.item = item; }
  const ScheduleViewSetItem& item() const { return m_content.item; }

  // The schedule's description (a null text is empty).
  void setTaskDescription(const char* description) { m_content.description = description ? description : ""; }
  const std::string& description() const { return m_content.description; }

  // The task the schedule runs: its type (Schedules.kind and taskType) and
  // its Tasks row.
  void setTask(long taskType, long long taskId) {
    m_taskType = taskType;
    m_taskId = taskId;
  }

  // The id of the schedule's row; the first call inserts it.  0 when the
  // row could not be written (logged; a later call tries again).
  long long getId();
  // Writes the item, time zone and description held now into the row,
  // inserting it when there is none.  0, or the database's error code
  // (logged).
  int SMupdate();
  // The Domion of the schedules made here (2).
  long long getDomionId() const { return kLocalDomionId; }

  DBtran* transaction() const { return m_transaction; }

  // The schedule view's reads.
  // The binding of the schedule table, on the manager's transaction; the
  // manager owns it.
  Schedule* getSchedObject();
  // ZONE = the time zone of the local Domion: the SchedTimeZone row named by
  // the global parameter kDomionTimeZoneParameter (its id, 0, its name);
  // the zero zone when none is named or found.  0, or the read's error code.
  int getDomionTimeZoneItem(TimeZoneItem& zone);
  // ZONE = the time zone of ROW's schedule ("timeZone" of its arguments;
  // the zero zone when it has none).  0, or the read's error code.
  int getTimeZoneItem(const Schedule_t& row, TimeZoneItem& zone);
  // TEXT = the description of ROW's schedule, at most SIZE - 1 bytes (cut at
  // a UTF-8 boundary), NUL-terminated.  0, or the read's error code.
  int getDescription(const Schedule_t& row, char* text, size_t size);

  static constexpr long long kLocalDomionId = 2;
  static constexpr const char* kDomionTimeZoneParameter = "DomionTimeZone";

 private:
  friend int commitScheduledEvent(EvScheduleMgr* manager);

  DBtran* m_transaction;
  std::unique_ptr<Schedule> m_schedule;
  mm::jobs::ScheduleContent m_content;
  long long m_id = 0;
  long m_taskType = 0;
  long long m_taskId = 0;
};

// Hands ITEM, the console's schedule, to MANAGER and returns the manager the
// request goes on with (MANAGER itself); null when there is no manager.
// The service may change ITEM: the caller keeps the item it handed over.
// The second argument and ALERT are accepted as callers pass them (0 and the
// request's alert); nothing is written or sent.
// REQUIRES: ITEM is not null.
EvScheduleMgr* scheduleViewSetItem(MessageInfo* context, int, ScheduleViewSetItem* item, EvScheduleMgr* manager,
                                   EvAlertEx& alert);

// Creates the schedule of a request that schedules work without a console
// item of its own: RECORD (the schedule service's record, which the caller
// cleared) becomes MANAGER's item, marked scheduled (word 1 = 1; the record
// too).  Returns MANAGER with CODE 0; null with CODE non-zero when there is
// no manager or no record.  The five integers and the flag are accepted as
// callers pass them (0, 1, 1, 1, 1, 0) and select nothing.  Writes nothing.
EvScheduleMgr* createScheduledEvent(EvScheduleMgr* manager, int, int, int, int, int, bool,
                                    ScheduleViewSetItem* record, int& code);

// Stores MANAGER's schedule with its task: the task's type as kind and
// taskType, the item, time zone and description, and "taskId" in the
// arguments; the owner becomes the task's.  1 when written; 0 when there is
// no manager, the schedule has no row yet (getId never gave one), no task was
// set or its Tasks row does not exist, or the write failed (logged).
int commitScheduledEvent(EvScheduleMgr* manager);

// Marks deleted (status -2) every schedule whose task row is gone: it runs
// nothing.  The two arguments are accepted as callers pass them (0 and the
// view's transaction); the change runs on the thread's open transaction, if
// any.  0, or the database's error code (logged).
int sanitizeSchedule(int, DBtran*);

// ITEM = the schedule template TEMPLATEID (a row of Schedules): its id,
// kind, task type, entity type and entity id, and its description (cut at a
// UTF-8 boundary); COUNT = 1 when found, else 0 and ITEM untouched.  0, or
// the read's error code (logged).
int schedTemplateItemfromId(int templateId, SchedTemplateItem* item, int& count, DBtran*);

namespace mm::jobs {

using ScheduleService = EvScheduleMgr* (*)(MessageInfo* context, int, ScheduleViewSetItem* item,
                                           EvScheduleMgr* manager, EvAlertEx& alert);

// Tests only: every later scheduleViewSetItem, on any thread, calls SERVICE
// in its place (null: the service again).  A stand-in that returns another
// manager than it was handed keeps that manager alive while callers use it.
// Returns the function it replaces.
ScheduleService setScheduleServiceForTest(ScheduleService service);

}  // namespace mm::jobs
