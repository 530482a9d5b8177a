// EvMediaMovement: media movement tasks handed to the task service as the
// job classes hand theirs (platform/jobs/JobTaskStore.h): one row of Tasks
// per task (kind kTaskKind, state 0, arguments a JSON object of the call's
// arguments by name), and, when a schedule was set on the object first, one
// row of Schedules for it whose id the task's arguments name as
// "scheduleId".
//
//   setScheduleInfo(request, schedule, timeZone, description)  keeps the
//     schedule for the next addTaskToDB; false (nothing kept) without a
//     schedule.  A null time zone or description counts as empty.
//   addTaskToDB(policy, value2, value3, sequence, user)  the task that runs
//     policy POLICY (Tasks.entityType 21, entityId POLICY; the schedule row
//     too); 0 when no such policy.
//   addTaskToDB(19 arguments)  an export of media through media movement
//     (entity 0), arguments named after their meaning.
// Each returns the new task id (above 0), or 0 on failure (logged, and kept
// as the MMS2BaseError).  The rows are written together, as one engine call
// without a transaction of the caller's (EngineBase.h); the schedule is used
// once (setScheduleInfo: JobTaskStore).  Ownership: the MMDebug given must
// outlive the object.
// Thread-safety: an object belongs to one thread at a time.
#pragma once

#include <vector>

#include "platform/jobs/JobTaskStore.h"

class EvMediaMovement : public JobTaskStore {
 public:
  explicit EvMediaMovement(MMDebug& debug) : JobTaskStore(debug, kTaskKind) {}

  long long addTaskToDB(int policyId, int value2, int value3, long long sequenceNumber, unsigned long userId);

  long long addTaskToDB(unsigned long destinationLocationId, unsigned long exportLocationId,
                        const std::vector<unsigned long>& mediaIds, unsigned long value4, unsigned long value5,
                        unsigned long value6, unsigned long exportFlag, long long sequenceNumber,
                        unsigned long userId, unsigned long containerId, const char* containerPattern,
                        unsigned long containerCapacity, unsigned long operation, unsigned long sourceLocationId,
                        const char* destinationName, unsigned long value16, unsigned long value17,
                        unsigned long value18, const char* text19);

  // Tasks.kind and Schedules.kind of media movement tasks (the job type).
  static constexpr int kTaskKind = 14;
  static constexpr int kEntityPolicy = 21;
};
