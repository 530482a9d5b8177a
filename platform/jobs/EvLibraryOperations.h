// EvLibraryOperations: library operation tasks handed to the task service
// (JobTaskStore.h: one Tasks row of kind kTaskKind about the library of its
// first entry, with a Schedules row when a schedule was set first).  The
// task's arguments hold its entries (LibraryOperationParams, every member
// by name, in order), the job context and the user.
//
//   addTaskToDB(entry, jobContext, user)    a task of one entry
//   addTaskToDB(entries, jobContext, user)  a task of one entry per drive
// Each returns the new task's id (above 0), or 0 on failure (logged; none
// for a null entry or an empty list).
//
// Ownership: an object owns its log.  Thread-safety: an object belongs to
// one thread at a time.  Not copyable.
#pragma once

#include <vector>

#include "platform/jobs/JobTaskStore.h"
#include "platform/jobs/LibraryOperationParams.h"

class EvLibraryOperations : private EngineLog, public JobTaskStore {
 public:
  static constexpr int kTaskKind = 4024;  // Tasks.kind of library operations
  EvLibraryOperations() : EngineLog("EvLibraryOperations"), JobTaskStore(debug, kTaskKind) {}
  long long addTaskToDB(const LibraryOperationParams* entry, long long jobContext, unsigned long userId);
  long long addTaskToDB(const std::vector<LibraryOperationParams>& entries, long long jobContext,
                        unsigned long userId);
};
