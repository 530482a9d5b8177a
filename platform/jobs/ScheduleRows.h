// Rows of Schedules as the schedule manager and the media movement engine
// write them: one rule for what a schedule row holds, so that the schedule
// view reads every schedule alike.
//
//   type        kScheduleType (1): a schedule the view lists
//   kind and taskType   the type of the task the schedule runs
//   status      0 (kScheduleDeleted, -2, once deleted); flags and templateId 0
//   description the schedule's description
//   arguments   JSON: "schedule" the 21 words of the console's item,
//               "timeZone" {"value1", "value2", "name"}, "description", and
//               "taskId" once a task row is attached
//
// Thread-safety: plain functions.
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/jobs/ScheduleRecords.h"

namespace mm::jobs {

inline constexpr int kScheduleType = 1;
inline constexpr int kScheduleDeleted = -2;

// What a schedule holds besides its owner, entity and task.
struct ScheduleContent {
  ScheduleViewSetItem item;
  TimeZoneItem zone;
  std::string description;
};

// The arguments text of a schedule row; TASKID above 0 is written as "taskId".
std::string scheduleArguments(const ScheduleContent& content, long long taskId = 0);

// One statement with its bound values.
struct ScheduleStatement {
  std::string sql;
  std::vector<mm::db::SqlValue> params;
};

// Inserts a schedule row for a task of TASKTYPE (0: none yet), made for
// OWNER about the entity ENTITYTYPE/ENTITYID (0, 0: none), at NOW.
ScheduleStatement insertSchedule(int taskType, long long owner, int entityType, long long entityId,
                                 const ScheduleContent& content, long long now);

}  // namespace mm::jobs
