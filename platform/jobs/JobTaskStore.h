// JobTaskStore: the base of the job classes that hand a task to the task
// service as one row of Tasks (the class's kind, the owner, the entity it
// concerns, state 0, its arguments as a JSON object) and, when a schedule
// was set first, one row of Schedules for it (written as ScheduleRows.h
// says) whose id the task's arguments name as "scheduleId".  The rows are
// written together as one engine call (EngineBase.h): on the thread's open
// transaction when there is one, else in a transaction of their own.  A
// schedule is used once.
//
// Ownership: the MMDebug given must outlive the object.  Thread-safety: an
// object belongs to one thread at a time.  Not copyable.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/jobs/ScheduleRows.h"
#include "platform/mmdb/EngineBase.h"

struct MessageInfo;

class JobTaskStore : public EngineBase {
 public:
  // Keeps the schedule for the next task: the item, the time zone and the
  // description (null: empty) and the request's user as the schedule's
  // owner.  False, keeping nothing, without an item or when the schedule
  // check refuses the item.
  bool setScheduleInfo(const MessageInfo* request, ScheduleViewSetItem* schedule, TimeZoneItem* timeZone,
                       char* description);

 protected:
  JobTaskStore(MMDebug& debug, int taskKind) : EngineBase(debug), m_taskKind(taskKind) {}

  // Writes the task of USERID about the entity ENTITYTYPE/ENTITYID with
  // the JSON object ARGUMENTS (and the schedule kept, if any), after BEFORE
  // (when given) passed inside the same call: it returns 0, or the error
  // code it kept with fail().  The new task's id, or 0 on failure (logged,
  // kept as the MMS2BaseError).
  long long addJobTask(const char* tag, int entityType, int entityId, unsigned long userId,
                       const std::string& arguments, const std::function<int()>& before = nullptr);

 private:
  int m_taskKind;
  std::optional<mm::jobs::ScheduleContent> m_schedule;
  long long m_owner = 0;
};

namespace mm::jobs {

using JobScheduleCheck = bool (*)(const ScheduleViewSetItem& item);

// Tests only: every later setScheduleInfo of a job class, on any thread,
// asks CHECK whether it takes the item (null: every item is taken).
// Returns the check it replaces.
JobScheduleCheck setJobScheduleCheckForTest(JobScheduleCheck check);

}  // namespace mm::jobs
